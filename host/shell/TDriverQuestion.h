// The start-up question about the port driver: asked once the main window is up,
// unless SmallPortQuery is on, when the driver is not running. On Linux that
// means a parallel port exists and ppdev is not loaded; a machine without any
// parallel port (or with the emulated one) is not asked.
#pragma once

#include <QString>

#include <functional>

struct TGlimmeraxSettingsValues;

namespace DriverQuestion {

inline const QString Text = QStringLiteral(
    "The SmallPort driver is required for using some modules, but it isn't running.\r\n\r\n"
    "Would you like to go to the configuration dialog to adjust its settings?");

// Whether the driver counts as not running.
bool DriverNotRunning();

// Asks (caption: the main window's) unless settings.SmallPortQuery is on or the
// driver runs. Yes turns SmallPortQuery on and calls openDriverPage. Answers
// whether the question was asked.
bool AskAtStart(TGlimmeraxSettingsValues &settings, const QString &caption,
                const std::function<void()> &openDriverPage);

} // namespace DriverQuestion
