// The remote page's network side: one TCP port that answers GET / with the page
// (compiled in) and takes WebSocket connections on /ws. Only JSON messages of an
// authenticated client reach the show; before the PIN a client can only send
// the PIN. Limits keep a hostile peer from stalling the show or growing memory:
// connection count, request and message size, messages per second, bytes
// queued for a slow reader, and a wrong PIN slows further tries.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <vector>

class QWebSocket;
class QWebSocketServer;
struct TRemoteSettings;

class TRemoteServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 32;     // page loads and WebSockets together
    static constexpr int MaxRequestBytes = 8192;  // an HTTP request's head
    static constexpr int MaxMessageBytes = 4096;  // one WebSocket message
    static constexpr int MaxMessagesPerSecond = 100;
    static constexpr qint64 MaxQueuedBytes = 256 * 1024; // unread by a slow client
    static constexpr int FreeWrongPins = 5;

    // pinMatches: the stored PIN's check (the server never sees the PIN itself).
    explicit TRemoteServer(std::function<bool(const QString &)> pinMatches, QObject *parent = nullptr);
    ~TRemoteServer() override;

    // Answers false, with the reason in Error(), when the port cannot be had.
    bool Listen(const QHostAddress &address, quint16 port);
    quint16 Port() const;
    QString Error() const { return error_; }

    // A command of an authenticated client; answer() sends to that client alone.
    std::function<void(const QJsonObject &, const std::function<void(const QByteArray &)> &answer)> Command;
    // What a client gets right after its PIN was accepted (the whole state).
    std::function<QByteArray()> Welcome;
    // Sends to every authenticated client.
    void Broadcast(const QByteArray &message);
    int AuthenticatedCount() const;
    int ConnectionCount();

private:
    struct TClient {
        QWebSocket *socket = nullptr;
        bool authenticated = false;
        bool dropping = false;
        QElapsedTimer window; // the current second of the rate limit
        int messagesInWindow = 0;
    };
    class TLimitedServer;

    void incoming(QTcpSocket *socket);
    void readRequest(QTcpSocket *socket);
    void newWebSocket();
    void message(QWebSocket *socket, const QString &text);
    void send(TClient &client, const QByteArray &message);
    TClient *clientOf(QWebSocket *socket);
    void tryPin(TClient &client, const QString &pin);
    void forget(QTcpSocket *socket);

    std::function<bool(const QString &)> pinMatches_;
    TLimitedServer *tcp_ = nullptr;
    QWebSocketServer *ws_ = nullptr;
    std::vector<TClient> clients_;
    std::vector<QPointer<QTcpSocket>> handedOver_; // in the WebSocket handshake
    std::vector<QPointer<QTcpSocket>> live_; // every connection accepted and not yet freed
    int wrongPins_ = 0;
    QElapsedTimer lockedSince_;
    qint64 lockMs_ = 0;
    QString error_;
};
