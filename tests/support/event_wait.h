// Runs the Qt event loop until a condition holds or the deadline passes.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace gxtest {

inline bool WaitFor(const std::function<bool()> &pred, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace gxtest
