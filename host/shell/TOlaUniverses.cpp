/*
 * Asks the local olad for its universes without holding up the caller. Fetch starts a worker
 * thread that runs Ask, which drives libola's select loop until an answer or the timeout ends it.
 * The lines or the error then come back through a queued call, so busy_ is cleared and Fetched
 * emitted on the object's own thread. busy_ keeps a second worker from starting, and thread_ must
 * be joined before it is replaced or destroyed.
 */
#include "TOlaUniverses.h"

#include <QMetaObject>
#include <QSettings>

#include <memory>
#include <string>
#include <vector>

// libola's headers still use std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <ola/Callback.h>
#include <ola/Logging.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#pragma GCC diagnostic pop

namespace {

QString PortsText(const char *way, const std::vector<std::string> &ports)
{
    if (ports.empty())
        return QString();
    QStringList names;
    for (const std::string &p : ports)
        names << QString::fromStdString(p);
    // One arg call puts both strings in, so a port description that contains "%2" is not itself
    // filled in.
    return QString("%1: %2").arg(way, names.join(", "));
}

// On the fetching thread: the lines, or the error.
void Ask(uint16_t port, QStringList *lines, QString *error)
{
    using namespace ola::network;
    ola::io::SelectServer ss;
    std::unique_ptr<TCPSocket> socket(TCPSocket::Connect(IPV4SocketAddress(IPV4Address::Loopback(), port)));
    if (!socket) {
        *error = QString("olad does not answer on port %1 (is it running?)").arg(port);
        return;
    }
    // Declared after the socket, so it is destroyed first, while the socket it uses still exists.
    ola::client::OlaClient client(socket.get());
    if (!client.Setup()) {
        *error = "olad's connection could not be set up";
        return;
    }
    ss.AddReadDescriptor(socket.get());
    bool answered = false;
    client.FetchUniverseList(ola::NewSingleCallback(
        +[](bool *answered, QStringList *lines, QString *error, ola::io::SelectServer *ss,
            const ola::client::Result &result, const std::vector<ola::client::OlaUniverse> &universes) {
            *answered = true;
            // Lets Run return once this callback is over; without it a fetch would last until the
            // timeout.
            ss->Terminate();
            if (!result.Success()) {
                *error = QString::fromStdString("olad refused the universe list: " + result.Error());
                return;
            }
            for (const auto &u : universes) {
                std::vector<std::string> outs, ins;
                for (const auto &p : u.OutputPorts())
                    outs.push_back(p.Description());
                for (const auto &p : u.InputPorts())
                    ins.push_back(p.Description());
                QStringList parts;
                for (const QString &s : {PortsText("out", outs), PortsText("in", ins)})
                    if (!s.isEmpty())
                        parts << s;
                if (parts.isEmpty())
                    parts << "no port patched";
                *lines << QString("Universe %1 \"%2\": %3")
                              .arg(u.Id())
                              .arg(QString::fromStdString(u.Name()), parts.join("; "));
            }
        },
        &answered, lines, error, &ss));
    // Ends Run when no answer comes, with answered still false.
    ss.RegisterSingleTimeout(TOlaUniverses::kTimeoutMs, ola::NewSingleCallback(&ss, &ola::io::SelectServer::Terminate));
    ss.Run();
    ss.RemoveReadDescriptor(socket.get());
    client.Stop();
    // A refusal has set answered, so its own message is kept.
    if (!answered && error->isEmpty())
        *error = "olad did not answer in time";
}

} // namespace

TOlaUniverses::TOlaUniverses(QObject *parent) : QObject(parent)
{
    ola::InitLogging(ola::OLA_LOG_FATAL, ola::OLA_LOG_STDERR);
}

TOlaUniverses::~TOlaUniverses()
{
    if (thread_.joinable())
        thread_.join();
}

void TOlaUniverses::Fetch(uint16_t port)
{
    if (busy_.exchange(true))
        return;
    // The last worker has posted its result but is still joinable, and assigning over a joinable
    // std::thread ends the program.
    if (thread_.joinable())
        thread_.join();
    thread_ = std::thread([this, port] {
        QStringList lines;
        QString error;
        Ask(port, &lines, &error);
        // The object waits for this thread in its destructor, so it is alive here.
        QMetaObject::invokeMethod(
            this,
            [this, lines, error] {
                // Cleared before the signal, so a slot directly connected to Fetched can call
                // Fetch again.
                busy_ = false;
                emit Fetched(lines, error);
            },
            Qt::QueuedConnection);
    });
}

uint16_t BridgeOlaPort()
{
    QSettings bridge("Glimmerax", "DmxBridge");
    bool ok = false;
    const uint port = bridge.value("OlaPort", 9010).toString().toUInt(&ok);
    // Text that is no number, a negative one, 0 and 70000 all fall back to 9010.
    return ok && port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : 9010;
}
