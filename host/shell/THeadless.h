// Running a show without a screen: SIGINT and SIGTERM close the main window
// cleanly, and a live status line shows that the show runs.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

class TformGlimmerax;

class THeadless : public QObject {
    Q_OBJECT
public:
    explicit THeadless(TformGlimmerax *window);
    ~THeadless() override;

private:
    void statusLine();

    TformGlimmerax *window_;
    QSocketNotifier *notifier_ = nullptr;
    QTimer status_;
    uint64_t lastPasses_ = 0;
    bool tty_ = false;
};
