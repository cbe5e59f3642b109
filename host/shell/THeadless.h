// Running a show without a screen: the show session alone, with no main
// window, menus or manager windows; the companion programs as with a window;
// SIGINT and SIGTERM stop the show cleanly, and a live status line shows that
// it runs.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

class TCompanions;
class TStopSignals;
class TShowSession;

class THeadless : public QObject {
    Q_OBJECT
public:
    // appDir: the program's folder.
    explicit THeadless(const QString &appDir);
    ~THeadless() override;

    TShowSession &Session() const { return *session_; }
    // Opens the desktop of the command line (a new one when empty) and says
    // what runs; answers false, after saying why, when it did not load whole.
    bool Open(const QString &desktopFile);

private:
    void statusLine();

    QString appDir_;
    std::unique_ptr<TShowSession> session_;
    std::unique_ptr<TCompanions> companions_;
    TStopSignals *signals_ = nullptr;
    QTimer status_;
    uint64_t lastPasses_ = 0;
    bool tty_ = false;
};
