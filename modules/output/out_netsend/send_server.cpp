// NetworkServer's TCP server on Qt Network, driven by the main thread's event
// loop. Nothing here waits: bytes go into each socket's buffer and leave when
// the event loop runs again after the pass.
#include "send_server.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "gx_common.h"

namespace {
// The kernel's share of a slow client's backlog, beside kMaxBacklog in Qt.
constexpr int kSocketSendBuffer = 64 * 1024;
} // namespace

struct TSendServer::Impl {
    std::function<std::string()> greeting;
    QTcpServer *server = nullptr; // owns the client sockets as its children
    std::vector<QTcpSocket *> clients;
    std::string pending;           // bytes of this pass, not yet handed to the clients
    QObject flushContext;          // cancels a queued flush when the server goes
    bool saidFull = false;         // each problem is reported once per server
    bool saidNoDescriptors = false;

    void Accept()
    {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            if (clients.size() >= static_cast<size_t>(kMaxClients)) {
                socket->abort();
                socket->deleteLater();
                if (!std::exchange(saidFull, true))
                    ReportError("Exception", "NetworkServer serves at most " + std::to_string(kMaxClients)
                                                 + " clients; further clients are refused.");
                continue;
            }
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketSendBuffer);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { Forget(socket); });
            QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, socket] { Forget(socket); });
            clients.push_back(socket);
            const std::string state = greeting();
            socket->write(state.data(), static_cast<qint64>(state.size()));
        }
    }

    // Inside the socket's own signals: delete later, with none of our handlers
    // left on it.
    void Forget(QTcpSocket *socket)
    {
        if (!Remove(socket))
            return;
        socket->disconnect();
        socket->deleteLater();
    }

    // Outside the socket's signals.
    void Drop(QTcpSocket *socket)
    {
        Remove(socket);
        socket->disconnect();
        socket->abort();
        delete socket;
    }

    // accept failed: Qt would try again at once, for ever, while no descriptor
    // is free.
    void AcceptFailed(QAbstractSocket::SocketError error)
    {
        if (error != QAbstractSocket::SocketResourceError)
            return;
        server->pauseAccepting();
        if (!std::exchange(saidNoDescriptors, true))
            ReportError("Exception", "NetworkServer cannot accept clients: the program has no file descriptors "
                                     "left. It goes on accepting when descriptors are free again.");
        QTimer::singleShot(kAcceptRetryMs, server, [this] { server->resumeAccepting(); });
    }

    bool Remove(QTcpSocket *socket)
    {
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            if (*it == socket) {
                clients.erase(it);
                if (server)
                    server->resumeAccepting(); // a descriptor is free again
                return true;
            }
        }
        return false;
    }

    void Flush()
    {
        if (pending.empty())
            return;
        const std::vector<QTcpSocket *> targets = clients;
        for (QTcpSocket *socket : targets) {
            if (static_cast<size_t>(socket->bytesToWrite()) + pending.size() > kMaxBacklog)
                Drop(socket); // it stopped reading
            else
                socket->write(pending.data(), static_cast<qint64>(pending.size()));
        }
        pending.clear();
    }

    void CloseAll()
    {
        while (!clients.empty())
            Drop(clients.back());
        pending.clear();
        delete server;
        server = nullptr;
    }
};

TSendServer::TSendServer(std::function<std::string()> greeting) : impl_(std::make_unique<Impl>())
{
    impl_->greeting = std::move(greeting);
}

TSendServer::~TSendServer()
{
    impl_->CloseAll();
}

bool TSendServer::Listen(const std::string &address, uint16_t port)
{
    Close();
    // Sockets need the application's event loop; without one there is nothing to listen with.
    if (!QCoreApplication::instance())
        return false;
    QHostAddress bind(QHostAddress::Any);
    if (!address.empty() && !bind.setAddress(QString::fromStdString(address)))
        return false;
    auto *server = new QTcpServer;
    if (!server->listen(bind, port)) {
        delete server;
        return false;
    }
    Impl *impl = impl_.get();
    QObject::connect(server, &QTcpServer::newConnection, server, [impl] { impl->Accept(); });
    QObject::connect(server, &QTcpServer::acceptError, server,
                     [impl](QAbstractSocket::SocketError error) { impl->AcceptFailed(error); });
    impl_->server = server;
    return true;
}

void TSendServer::Close()
{
    impl_->CloseAll();
}

bool TSendServer::IsListening() const
{
    return impl_->server && impl_->server->isListening();
}

int TSendServer::ClientCount() const
{
    return static_cast<int>(impl_->clients.size());
}

void TSendServer::Broadcast(const std::string &bytes)
{
    if (impl_->clients.empty())
        return;
    const bool scheduled = !impl_->pending.empty();
    impl_->pending += bytes;
    if (!scheduled) {
        Impl *impl = impl_.get();
        QMetaObject::invokeMethod(&impl_->flushContext, [impl] { impl->Flush(); }, Qt::QueuedConnection);
    }
}
