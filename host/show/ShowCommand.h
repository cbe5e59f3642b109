// Runs a command of the show windows: an error it raises is shown like any other
// error (status panel 0 of the main window), never thrown through Qt.
#pragma once

#include <functional>

void RunShowCommand(const std::function<void()> &command);
