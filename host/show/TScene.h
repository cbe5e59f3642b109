// One scene of the current program: a stored state of the modules that take part
// in scenes, each module's own scene text by its id, with a fade time and an
// optional automatic advance.
#pragma once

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
};
