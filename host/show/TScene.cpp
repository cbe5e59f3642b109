/*
 * Looks a module id up in a hash that is rebuilt when ModuleIds has another data pointer or size;
 * the kept copy stops that address being reused.
 */
#include "TScene.h"

int TScene::EntryOf(const QString &id) const
{
    if (indexBuilds_ == 0 || indexedIds_.constData() != ModuleIds.constData() ||
        indexedIds_.size() != ModuleIds.size()) {
        indexedIds_ = ModuleIds;
        index_.clear();
        index_.reserve(ModuleIds.size());
        for (int k = ModuleIds.size() - 1; k >= 0; --k) // so the first of twins is kept
            index_.insert(ModuleIds.at(k), k);
        ++indexBuilds_;
    }
    return index_.value(id, -1);
}
