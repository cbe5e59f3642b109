// The remote page's server as a phone reaches it: the input is what one TCP
// connection sends (an HTTP request, or a WebSocket upgrade and its frames),
// written to a real server on loopback. The server must answer or close,
// never crash, and hand the show a command only after the right PIN.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "shell/TRemoteServer.h"

namespace {
[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Runs the event loop until the server has closed, or has sent nothing for a
// while after the last byte went out, or the time is up.
void RunUntilQuiet(QTcpSocket &client, QByteArray &received)
{
    QElapsedTimer total;
    total.start();
    qint64 lastChange = 0;
    while (total.elapsed() - lastChange < 10 && total.elapsed() < 500) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(2);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (client.bytesToWrite() > 0 || client.bytesAvailable() > 0)
            lastChange = total.elapsed();
        received += client.readAll();
        if (client.state() != QAbstractSocket::ConnectedState)
            break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool pinAccepted = false;
    TRemoteServer server([&pinAccepted](const QString &pin) {
        const bool right = pin == QLatin1String("2468");
        pinAccepted = pinAccepted || right; // one client: once in, it stays in
        return right;
    });
    server.Welcome = [] { return QByteArray(R"({"welcome":true})"); };
    server.Command = [&pinAccepted](const QJsonObject &, const std::function<void(const QByteArray &)> &answer) {
        if (!pinAccepted)
            Fail("a command reached the show without the PIN");
        answer(R"({"ok":true})");
    };
    if (!server.Listen(QHostAddress::LocalHost, 0))
        Fail("the server cannot listen on loopback");

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.Port());
    if (!client.waitForConnected(2000))
        Fail("no connection to the server");
    // As a browser does: the request's head, then (after the answer) the rest.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype head = bytes.indexOf("\r\n\r\n");
    const qsizetype first = head < 0 ? bytes.size() : head + 4;
    QByteArray received;
    client.write(bytes.left(first));
    RunUntilQuiet(client, received);
    if (first < bytes.size() && client.state() == QAbstractSocket::ConnectedState) {
        client.write(bytes.mid(first));
        RunUntilQuiet(client, received);
    }
    client.abort();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
