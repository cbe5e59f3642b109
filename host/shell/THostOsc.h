// The host's own OSC commands, so a tablet can run the show:
//   /glimmerax/scene/next          the next scene
//   /glimmerax/scene/recall N      recall scene N (1 = the first)
//   /glimmerax/program/select N    switch to program N (1 = the first)
//   /glimmerax/pause 0|1           pause off or on
// N and 0|1 as an int or a float (TouchOSC sends floats). Off unless the
// Configuration's port or --osc PORT names a port. liblo's thread receives;
// each command runs on the main thread between passes.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TShowSession;

class THostOsc : public QObject {
public:
    // pause: the run's Pause command (the window's, so its signs follow);
    // none: the session's clock pauses.
    explicit THostOsc(TShowSession &session, std::function<void(bool)> pause = {});
    ~THostOsc() override;

    // Listens on port (1..65535); 0 stops. False, after reporting it, when
    // the port cannot be had.
    bool Listen(int port);
    int Port() const { return port_; }
    // Commands run so far (for tests and the status line).
    int Served() const { return served_; }

    // On the main thread: one command with its number (NaN when none came).
    void Run(const QString &path, double number);

    struct TServer; // liblo's server thread and the way back to this object

private:
    TShowSession &session_;
    std::function<void(bool)> pause_;
    std::unique_ptr<TServer> server_;
    int port_ = 0;
    int served_ = 0;
};

// The port a run uses: --osc PORT when given, else the Configuration's (0 = off).
int HostOscPort(int commandLinePort, int configuredPort);
