/*
 * Changes the scenes held by the list it was made for. The user's commands work on the selected
 * scene or on all of them and call edited(), which ends the undo and calls Changed. Store is the
 * one command that opens an undo: it keeps a copy of the scene's former state and a pointer to the
 * scene, and that pointer must be dropped before the scene goes away. Moves swap only the owning
 * pointers, so the scenes keep their addresses.
 */
#include "TSceneEdits.h"

#include <algorithm>
#include <vector>

#include "NumberedName.h"
#include "TSceneList.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "gx_common.h"

namespace {
QString sceneText(TModule *m)
{
    if (!m->Ops().savescene)
        return QString();
    std::vector<char> buffer(GX_TEXT_BUFFER + 1, '\0');
    int32_t n = m->Ops().savescene(m->Record(), buffer.data(), GX_TEXT_BUFFER);
    // The module answers the text's length; clamped, a negative one gives an empty text and one
    // too large stops at the buffer's end.
    n = std::clamp<int32_t>(n, 0, GX_TEXT_BUFFER);
    return QString::fromUtf8(buffer.data(), n);
}
} // namespace

// Ids and texts are added in pairs, so equal positions belong together. Without a desktop the
// scene ends up with no entries.
void TSceneEdits::storeInto(TScene &scene)
{
    scene.FadeTime = list_.FadeTime();
    scene.ModuleIds.clear();
    scene.ModuleTexts.clear();
    if (!list_.desktop_)
        return;
    for (TModule *m : list_.desktop_->Modules()) {
        if (m->Id().trimmed().isEmpty() || !m->HasSceneSupport() || !m->UsedForScene())
            continue;
        scene.ModuleIds << m->Id();
        scene.ModuleTexts << sceneText(m);
    }
}

void TSceneEdits::edited()
{
    undoScene_ = nullptr;
    if (list_.Changed)
        list_.Changed();
}

void TSceneEdits::Add()
{
    edited();
    auto scene = std::make_unique<TScene>();
    QStringList taken;
    for (const auto &s : list_.scenes_)
        taken << s->Name;
    scene->Name = NumberedName(scene->Name, taken);
    scene->FadeTime = list_.FadeTime();
    storeInto(*scene);
    list_.scenes_.push_back(std::move(scene));
    list_.NamesChanged();
    list_.Select(list_.Count() - 1);
    list_.playback_.Recall(false);
}

void TSceneEdits::Store()
{
    const int at = list_.Selected();
    if (at < 0)
        return;
    TScene &scene = *list_.scenes_[at];
    const TScene before = scene;
    storeInto(scene);
    // edited() clears undoScene_, so the pointer is set after it; the other order would lose the
    // undo.
    edited();
    undoScene_ = &scene;
    undoBefore_ = before;
    list_.NamesChanged(); // the fade time beside the name
    if (list_.Tell) {
        const qsizetype n = scene.ModuleIds.size();
        list_.Tell(QString("Stored %1 module%2 in \"%3\", fade time %4 ms")
                       .arg(n)
                       .arg(n == 1 ? "" : "s")
                       .arg(scene.Name)
                       .arg(scene.FadeTime));
    }
}

bool TSceneEdits::UndoStore()
{
    if (!undoScene_)
        return false;
    TScene &scene = *undoScene_;
    // Only what storeInto changes is put back. edited() then clears undoScene_, so a second call
    // answers false.
    scene.FadeTime = undoBefore_.FadeTime;
    scene.ModuleIds = undoBefore_.ModuleIds;
    scene.ModuleTexts = undoBefore_.ModuleTexts;
    edited();
    list_.NamesChanged();
    return true;
}

void TSceneEdits::Rename()
{
    const int at = list_.Selected();
    if (at < 0)
        return;
    TScene *scene = list_.scenes_[at].get();
    const QString name = list_.AskText("Rename", "Please enter new scene name:", scene->Name);
    // The input box runs its own event loop, in which a program request may
    // replace the scenes.
    if (at >= list_.Count() || list_.scenes_[at].get() != scene)
        return;
    scene->Name = name;
    list_.NamesChanged();
    edited();
}

// Of three scenes, deleting position 2 selects 1; deleting a sole scene gives 0 - 1 = -1, no
// selection.
void TSceneEdits::Delete()
{
    const int at = list_.Selected();
    if (at < 0)
        return;
    list_.playback_.Forget();
    list_.scenes_.erase(list_.scenes_.begin() + at);
    // The entry that moved into the deleted one's place is selected, if any.
    list_.selected_ = at < list_.Count() ? at : list_.Count() - 1;
    list_.NamesChanged();
    edited();
}

void TSceneEdits::move(int step)
{
    const int at = list_.Selected();
    const int to = at + step;
    // With three scenes, moving 0 up gives -1 and moving 2 down gives 3; both do nothing.
    if (at < 0 || to < 0 || to >= list_.Count())
        return;
    list_.clockHold([&] {
        std::swap(list_.scenes_[at], list_.scenes_[to]);
        list_.NamesChanged();
        list_.Select(to);
    });
    edited();
}

void TSceneEdits::ApplyFadeToAll()
{
    for (auto &s : list_.scenes_)
        s->FadeTime = list_.FadeTime();
    if (!list_.scenes_.empty()) {
        edited();
        list_.NamesChanged();
    }
}

void TSceneEdits::Properties()
{
    const int at = list_.Selected();
    if (at < 0)
        return;
    TScene *scene = list_.scenes_[at].get();
    int32_t value = scene->AdvanceAfter;
    // The dialog works on a copy of the value. As in Rename, the scene may be gone when it closes,
    // so position and address are checked.
    if (!list_.AskAdvance(value) || at >= list_.Count() || list_.scenes_[at].get() != scene)
        return;
    scene->AdvanceAfter = value;
    scene->AdvanceLeft = TScene::NotStarted;
    edited();
}

// Scenes without an entry for the module gain none.
void TSceneEdits::ApplyModuleToAllScenes(TModule *module)
{
    if (!module || !module->HasSceneSupport())
        return;
    list_.clockHold([&] {
        const QString text = sceneText(module);
        for (auto &s : list_.scenes_)
            for (int k = 0; k < s->ModuleIds.size(); ++k)
                if (s->ModuleIds[k] == module->Id())
                    s->ModuleTexts[k] = text;
    });
    edited();
}

// Does not call Changed; TProgramStore::ModuleRemoving saves the program itself.
bool TSceneEdits::RemoveModule(const QString &id)
{
    bool removed = false;
    // The search starts over after each removal because positions shift: A, B, A loses position 0,
    // then position 1.
    for (auto &s : list_.scenes_)
        for (int k = s->ModuleIds.indexOf(id); k >= 0; k = s->ModuleIds.indexOf(id)) {
            s->ModuleIds.removeAt(k);
            s->ModuleTexts.removeAt(k);
            removed = true;
        }
    if (removed)
        undoScene_ = nullptr;
    return removed;
}
