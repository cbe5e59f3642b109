/*
 * Takes OSC messages over UDP and turns them into show commands. liblo's thread calls Handler,
 * which reduces a message to its path and one number and queues a call to Run; Run, on the thread
 * of the THostOsc object, matches the path and acts on the session. Listen replaces server_ as a
 * whole, and the destructor ends it through Listen(0).
 */
#include "THostOsc.h"

#include <QMetaObject>
#include <QPointer>

#include <lo/lo.h>

#include <cmath>

#include "engine/TProcessingClock.h"
#include "show/TProgramStore.h"
#include "show/TSceneList.h"
#include "show/TShowSession.h"

namespace {

int Handler(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *self);
// Leaves liblo's errors unprinted; a failed start shows in Listen as a null thread.
void ServerError(int, const char *, const char *) {}

} // namespace

struct THostOsc::TServer {
    lo_server_thread thread = nullptr;
    // The object on the main thread; gone with it, so a late message is dropped.
    QPointer<THostOsc> owner;
    ~TServer()
    {
        if (thread) {
            lo_server_thread_stop(thread);
            lo_server_thread_free(thread);
        }
    }
};

namespace {

int Handler(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *self)
{
    auto *server = static_cast<THostOsc::TServer *>(self);
    // NaN marks a message without a usable number, such as one with no argument or a string first;
    // later arguments are ignored.
    double number = NAN;
    if (argc >= 1 && types) {
        switch (types[0]) {
        case LO_INT32: number = argv[0]->i; break;
        case LO_INT64: number = static_cast<double>(argv[0]->h); break;
        case LO_FLOAT: number = argv[0]->f; break;
        case LO_DOUBLE: number = argv[0]->d; break;
        case LO_TRUE: number = 1; break;
        case LO_FALSE: number = 0; break;
        default: break;
        }
    }
    const QString command = QString::fromUtf8(path);
    QPointer<THostOsc> owner = server->owner;
    if (owner)
        QMetaObject::invokeMethod(
            owner, [owner, command, number] { if (owner) owner->Run(command, number); }, Qt::QueuedConnection);
    return 0;
}

} // namespace

THostOsc::THostOsc(TShowSession &session, std::function<void(bool)> pause)
    : session_(session), pause_(std::move(pause))
{
}

THostOsc::~THostOsc()
{
    Listen(0);
}

bool THostOsc::Listen(int port)
{
    // The old server goes first, so its port can be taken again; after a refused port nothing
    // listens and Port() is 0.
    server_.reset();
    port_ = 0;
    if (port == 0)
        return true;
    if (port < 1 || port > 65535) {
        session_.ReportError(QStringLiteral("OSC commands: %1 is not a UDP port (1 to 65535)").arg(port));
        return false;
    }
    auto server = std::make_unique<TServer>();
    server->owner = this;
    server->thread = lo_server_thread_new_with_proto(QByteArray::number(port).constData(), LO_UDP, ServerError);
    if (!server->thread) {
        session_.ReportError(QStringLiteral("OSC commands: cannot listen on UDP port %1").arg(port));
        return false;
    }
    // Null path and types match every message, so Run sorts out unknown paths. The raw pointer
    // stays good, since moving the unique_ptr leaves the TServer where it is.
    lo_server_thread_add_method(server->thread, nullptr, nullptr, Handler, server.get());
    lo_server_thread_start(server->thread);
    server_ = std::move(server);
    port_ = port;
    return true;
}

void THostOsc::Run(const QString &path, double number)
{
    // A command queued before the shutdown can still arrive after it.
    if (session_.ShutDown())
        return;
    const bool hasNumber = !std::isnan(number);
    // Rounded to the nearest whole number: 1.6 recalls scene 2, and 0.4 on the pause path means
    // off.
    const int n = hasNumber ? static_cast<int>(std::lround(number)) : 0;
    bool ran = true;
    session_.RunCommand([&] {
        if (path == QLatin1String("/glimmerax/scene/next")) {
            session_.Store().NextScene();
        } else if (path == QLatin1String("/glimmerax/scene/recall") && hasNumber) {
            TSceneList &scenes = session_.Programs().Scenes();
            if (n >= 1 && n <= scenes.Count()) {
                scenes.Select(n - 1);
                scenes.Playback().RecallSelected();
            } else {
                ran = false;
            }
        } else if (path == QLatin1String("/glimmerax/program/select") && hasNumber && n >= 1) {
            session_.Store().SelectProgram(n - 1, true);
        } else if (path == QLatin1String("/glimmerax/pause") && hasNumber) {
            if (pause_)
                pause_(n != 0);
            else
                session_.Clock().SetPaused(n != 0);
        } else {
            ran = false; // not a command of ours: dropped
        }
    });
    served_ += ran ? 1 : 0;
}

int HostOscPort(int commandLinePort, int configuredPort)
{
    // Zero or less counts as not given: (0, 8000) answers 8000, (9000, 8000) answers 9000.
    return commandLinePort > 0 ? commandLinePort : configuredPort;
}
