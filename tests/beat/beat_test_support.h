// What the beat tests share: an event loop run until a condition holds, and
// environment variables set for one test and put back after it.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <utility>
#include <vector>

// Runs the event loop until pred holds or ms pass; answers pred.
inline bool WaitFor(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// Sets variables for its lifetime and restores what they were.
class TScopedEnvironment {
public:
    void Set(const char *name, const QByteArray &value)
    {
        saved_.push_back({name, qgetenv(name)});
        qputenv(name, value);
    }
    ~TScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second.isNull() ? qunsetenv(it->first) : qputenv(it->first, it->second);
    }

private:
    std::vector<std::pair<const char *, QByteArray>> saved_;
};
