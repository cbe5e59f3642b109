// One scene of the current program: a stored state of the modules that take part
// in scenes, each module's own scene text by its id, with a fade time and an
// optional automatic advance.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

struct TScene {
    static constexpr int32_t NotStarted = std::numeric_limits<int32_t>::max();

    QString Name = QStringLiteral("Scene");
    int32_t FadeTime = 0;
    int32_t AdvanceAfter = -1;        // ms; -1 = never
    int32_t AdvanceLeft = NotStarted; // countdown, not stored
    QStringList ModuleIds;
    QStringList ModuleTexts;          // parallel to ModuleIds

    // The position of a module's entry in ModuleIds (the first, when an id is
    // there twice), or -1. A recall asks once per module, so the entries are
    // indexed, once per scene and again only after ModuleIds changed.
    int EntryOf(const QString &id) const;
    // How often the index was built (tests).
    int IndexBuilds() const { return indexBuilds_; }

private:
    // A shared copy of the ids indexed: a change to ModuleIds detaches it from
    // this copy, so a different data pointer means the index is out of date.
    mutable QStringList indexedIds_;
    mutable QHash<QString, int> index_;
    mutable int indexBuilds_ = 0;
};
