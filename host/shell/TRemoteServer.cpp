/*
 * Serves plain HTTP and WebSockets from one listening port. An accepted socket goes through
 * incoming to readRequest, which either answers and closes it or hands it to ws_, whose finished
 * handshakes arrive in newWebSocket and become entries of clients_. Text messages then pass the
 * rate limit, the JSON check and the PIN check in message before Command sees them. live_ counts
 * sockets for the connection limit, while handedOver_ holds those in a handshake until they are
 * matched to their WebSocket. The PIN lock is shared by all clients.
 */
#include "TRemoteServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <unistd.h>

// Refuses a connection beyond the limit before any byte of it is read.
class TRemoteServer::TLimitedServer : public QTcpServer {
public:
    explicit TLimitedServer(TRemoteServer *owner) : QTcpServer(owner), owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The descriptor has no socket object yet, so it must be closed by hand or it would leak.
        if (owner_->ConnectionCount() >= MaxConnections) {
            ::close(static_cast<int>(descriptor));
            return;
        }
        auto *socket = new QTcpSocket(owner_);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The socket is passed on directly and never queued with addPendingConnection, so
        // QTcpServer's own newConnection handling plays no part.
        owner_->incoming(socket);
    }

private:
    TRemoteServer *owner_;
};

namespace {
QByteArray page()
{
    QFile f(":/remote/index.html");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray response(const char *status, const QByteArray &type, const QByteArray &body)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
           "connect-src 'self' ws:; img-src data:\r\nConnection: close\r\n\r\n" +
           body;
}

// The value of a header line (lower-case name) in a request head, else empty.
QByteArray header(const QList<QByteArray> &lines, const QByteArray &name)
{
    // The name must be given in lower case, and the first matching line wins. Only the first colon
    // splits a line, so a Host value keeps its port.
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

TRemoteServer::TRemoteServer(std::function<bool(const QString &)> pinMatches, QObject *parent)
    : QObject(parent), pinMatches_(std::move(pinMatches))
{
    tcp_ = new TLimitedServer(this);
    // Never listens itself: it gets its sockets from readRequest through handleConnection.
    ws_ = new QWebSocketServer("Glimmerax", QWebSocketServer::NonSecureMode, this);
    ws_->setHandshakeTimeout(std::chrono::milliseconds(5000));
    connect(ws_, &QWebSocketServer::newConnection, this, &TRemoteServer::newWebSocket);
}

TRemoteServer::~TRemoteServer()
{
    // The sockets are children, freed by QObject's destructor after clients_ is gone; a
    // disconnected signal at that point would run a lambda that touches the destroyed vector.
    for (TClient &c : clients_)
        c.socket->disconnect(this);
}

bool TRemoteServer::Listen(const QHostAddress &address, quint16 port)
{
    if (tcp_->listen(address, port))
        return true;
    error_ = tcp_->errorString();
    return false;
}

quint16 TRemoteServer::Port() const { return tcp_->serverPort(); }

void TRemoteServer::incoming(QTcpSocket *socket)
{
    // Counted while it lives, whoever frees it (the WebSocket server's upgrade
    // drops the socket's signal connections, so no signal counts it down).
    live_.push_back(socket);

    // One byte over the limit lets readRequest tell a head that is too long from one that just
    // fills the limit: without its blank line, 8192 bytes still wait and 8193 abort.
    socket->setReadBufferSize(MaxRequestBytes + 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // The receiver is the socket itself, so the later socket->disconnect(this) leaves this
    // connection in place and an answered socket is still freed.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A request must arrive whole within a few seconds (no slow-loris hold).
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(5000, this, [this, guard] {
        // A handed-over socket is left alone here; readRequest starts a separate timer for it.
        if (guard && !guard->property("gxHandedOver").toBool()) {
            guard->abort();
            guard->deleteLater();
        }
    });
}

void TRemoteServer::readRequest(QTcpSocket *socket)
{
    // Runs on each readyRead, so the bytes are only peeked at: a partial head stays for the next
    // call, and a WebSocket request stays whole for ws_ to read.
    const QByteArray head = socket->peek(MaxRequestBytes + 1);
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > MaxRequestBytes) {
            socket->abort();
            socket->deleteLater();
        }
        return; // the rest of the head is on its way
    }
    // Splitting at the line feed leaves a carriage return on each line, which the trimmed calls
    // remove. value() gives an empty entry for a missing word, so a short request line ends in an
    // error answer and not in a bad index.
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray method = request.value(0), path = request.value(1);
    const bool upgrade = header(lines, "upgrade").toLower() == "websocket";
    if (upgrade && method == "GET" && path == "/ws") {
        // A page of another site in the phone's browser must not reach the show.
        const QByteArray origin = header(lines, "origin");
        // The Origin's authority is host and port without the scheme, the same form as the Host
        // header. A request without an Origin, as from a program that is no browser, passes.
        if (!origin.isEmpty() && QUrl(QString::fromLatin1(origin)).authority() != QString::fromLatin1(header(lines, "host"))) {
            socket->write(response("403 Forbidden", "text/plain", "forbidden\n"));
            socket->disconnectFromHost();
            return;
        }
        // From here the WebSocket server reads the socket; it stays ours to free:
        // with its WebSocket, or after the handshake's time when none came of it.
        socket->disconnect(this);
        socket->setProperty("gxHandedOver", true);
        // Zero lifts the limit, which was meant for a request's head, not for WebSocket traffic.
        socket->setReadBufferSize(0);
        handedOver_.push_back(socket);
        QPointer<QTcpSocket> guard(socket);
        // One second longer than the handshake timeout of ws_, so that one acts first. Once
        // newWebSocket has taken the socket out of handedOver_, this does nothing.
        QTimer::singleShot(6000, this, [this, guard] {
            if (guard && std::find(handedOver_.begin(), handedOver_.end(), guard) != handedOver_.end()) {
                forget(guard);
                guard->abort();
                guard->deleteLater();
            }
        });
        ws_->handleConnection(socket);
        return;
    }
    socket->read(end + 4);
    socket->disconnect(this);
    if (method == "GET" && (path == "/" || path == "/index.html"))
        socket->write(response("200 OK", "text/html; charset=utf-8", page()));
    else if (method == "GET" || method == "HEAD")
        socket->write(response("404 Not Found", "text/plain", "not found\n"));
    else
        socket->write(response("405 Method Not Allowed", "text/plain", "not allowed\n"));
    // Closes only after the queued answer has been written.
    socket->disconnectFromHost();
}

void TRemoteServer::newWebSocket()
{
    while (ws_->hasPendingConnections()) {
        QWebSocket *socket = ws_->nextPendingConnection();
        if (!socket)
            continue;
        socket->setParent(this);
        // Its TCP socket: the one handed over from the same peer port.
        QPointer<QTcpSocket> tcp;
        for (const QPointer<QTcpSocket> &t : handedOver_)
            if (t && t->peerPort() == socket->peerPort() && t->peerAddress() == socket->peerAddress())
                tcp = t;
        // Off the list before any exit from the loop body, so the timer set in readRequest no
        // longer aborts this connection.
        forget(tcp);
        // Deleting the WebSocket is thus enough to free the pair, both on the early exit below and
        // after a normal disconnect.
        connect(socket, &QObject::destroyed, this, [tcp] {
            if (tcp)
                tcp->deleteLater();
        });
        if (socket->state() != QAbstractSocket::ConnectedState || !tcp ||
            tcp->state() != QAbstractSocket::ConnectedState) {
            // The peer went during the handshake: no disconnected signal will come.
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        TClient c;
        c.socket = socket;
        c.window.start();
        clients_.push_back(c);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { message(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        // Erasing moves the entries of clients_, so a TClient pointer or reference must not be
        // kept across a return to the event loop; look it up again with clientOf.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                          [socket](const TClient &c) { return c.socket == socket; }),
                           clients_.end());
            socket->deleteLater();
        });
    }
}

void TRemoteServer::forget(QTcpSocket *socket)
{
    handedOver_.erase(std::remove_if(handedOver_.begin(), handedOver_.end(),
                                     [socket](const QPointer<QTcpSocket> &t) { return !t || t == socket; }),
                      handedOver_.end());
}

TRemoteServer::TClient *TRemoteServer::clientOf(QWebSocket *socket)
{
    for (TClient &c : clients_)
        if (c.socket == socket)
            return &c;
    return nullptr;
}

void TRemoteServer::message(QWebSocket *socket, const QString &text)
{
    TClient *c = clientOf(socket);
    if (!c)
        return;
    // The window restarts with the first message that comes a second or more after its start.
    // Within one window the 100th message is handled and the 101st closes the connection.
    if (c->window.elapsed() >= 1000) {
        c->window.restart();
        c->messagesInWindow = 0;
    }
    // Counted before parsing, so unreadable messages and PIN tries use up the allowance too.
    if (++c->messagesInWindow > MaxMessagesPerSecond) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, "too many messages");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        send(*c, R"({"error":"not understood"})");
        return;
    }
    const QJsonObject o = doc.object();
    // Looked at before authentication, and such a message never reaches Command, whatever else it
    // holds.
    if (o.contains("pin")) {
        tryPin(*c, o.value("pin").toString());
        return;
    }
    if (!c->authenticated) {
        send(*c, R"({"auth":"needed"})");
        return;
    }
    if (Command) {
        // The answer may come after the client has left, so the callback holds a guarded pointer
        // and looks the client up anew; an answer to a client that is gone is dropped.
        QPointer<QWebSocket> target(socket);
        Command(o, [this, target](const QByteArray &answer) {
            if (TClient *tc = target ? clientOf(target) : nullptr)
                send(*tc, answer);
        });
    }
}

void TRemoteServer::tryPin(TClient &client, const QString &pin)
{
    // While the lock runs, even the right PIN is not checked and the count does not rise; the
    // client is told the milliseconds left.
    if (lockMs_ > 0 && lockedSince_.elapsed() < lockMs_) {
        send(client, QByteArray(R"({"auth":"wait","ms":)") + QByteArray::number(lockMs_ - lockedSince_.elapsed()) + "}");
        return;
    }
    // The length test comes first, so an overlong text costs no key derivation. 64 is also the
    // most the Configuration's PIN field takes. Without a pinMatches_ no PIN is accepted.
    if (pin.size() > 64 || !pinMatches_ || !pinMatches_(pin)) {
        ++wrongPins_;
        if (wrongPins_ >= FreeWrongPins) {
            // 1 s after the fifth wrong PIN, doubling to a minute, for every client.
            lockMs_ = std::min<qint64>(60000, qint64(1000) << std::min(wrongPins_ - FreeWrongPins, 6));
            lockedSince_.restart();
        }
        send(client, R"({"auth":"wrong"})");
        return;
    }
    wrongPins_ = 0;
    lockMs_ = 0;
    client.authenticated = true;
    // Sent before the welcome, so the client knows it is accepted when the state arrives.
    send(client, R"({"auth":"ok"})");
    if (Welcome) {
        const QByteArray welcome = Welcome();
        if (!welcome.isEmpty())
            send(client, welcome);
    }
}

void TRemoteServer::send(TClient &client, const QByteArray &message)
{
    if (client.dropping)
        return;
    // Tested before the new message is added, so the queue can pass the limit by one message.
    if (client.socket->bytesToWrite() > MaxQueuedBytes) {
        // A client that does not read loses its connection, not the show its memory
        // (after this call: the list of clients stays as the caller sees it).
        client.dropping = true;
        QWebSocket *socket = client.socket;
        // The socket is the timer's context, so the call is dropped if the socket is deleted
        // first.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
        return;
    }
    client.socket->sendTextMessage(QString::fromUtf8(message));
}

void TRemoteServer::Broadcast(const QByteArray &message)
{
    // send may abort a client, which leaves the list at once: walk a copy.
    std::vector<QWebSocket *> sockets;
    for (const TClient &c : clients_)
        if (c.authenticated)
            sockets.push_back(c.socket);
    // clientOf only compares the pointers, so a socket that has left clients_ is skipped without
    // being touched.
    for (QWebSocket *s : sockets)
        if (TClient *c = clientOf(s))
            send(*c, message);
}

int TRemoteServer::ConnectionCount()
{
    // Freed sockets leave null pointers behind, which are swept out only here, so live_ must not
    // be counted without this step.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const QPointer<QTcpSocket> &s) { return s.isNull(); }),
                live_.end());
    return static_cast<int>(live_.size());
}

int TRemoteServer::AuthenticatedCount() const
{
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const TClient &c) { return c.authenticated; }));
}
