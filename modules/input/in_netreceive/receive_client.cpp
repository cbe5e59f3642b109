// NetworkClient's TCP client on Qt Network, driven by the main thread's event
// loop: connectToHost looks names up in the background, and reads take only
// what has arrived.
#include "receive_client.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTcpSocket>

struct TReceiveClient::Impl {
    Handlers handlers;
    QTcpSocket *socket = nullptr;

    void Create()
    {
        socket = new QTcpSocket;
        // Bounds what one read hands over, and so what a flooding server can
        // make us hold before the queue limit is checked.
        socket->setReadBufferSize(static_cast<qint64>(kReadChunk));
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { Read(); });
        QObject::connect(socket, &QTcpSocket::stateChanged, socket,
                         [this](QAbstractSocket::SocketState state) {
                             if (state == QAbstractSocket::ConnectedState ||
                                 state == QAbstractSocket::UnconnectedState)
                                 handlers.connectedOrLost();
                         });
    }

    void Read()
    {
        const QByteArray bytes = socket->read(static_cast<qint64>(kReadChunk));
        if (!bytes.isEmpty())
            handlers.received(reinterpret_cast<const unsigned char *>(bytes.constData()),
                              static_cast<size_t>(bytes.size()));
    }
};

TReceiveClient::TReceiveClient(Handlers handlers) : impl_(std::make_unique<Impl>())
{
    impl_->handlers = std::move(handlers);
}

TReceiveClient::~TReceiveClient()
{
    if (impl_->socket) {
        impl_->socket->disconnect();
        impl_->socket->abort();
        delete impl_->socket;
    }
}

void TReceiveClient::Connect(const std::string &host, uint16_t port)
{
    // Sockets need the application's event loop; without one there is nothing to connect with.
    if (!QCoreApplication::instance())
        return;
    if (!impl_->socket)
        impl_->Create();
    impl_->socket->abort();
    impl_->socket->connectToHost(QString::fromStdString(host), port);
}

void TReceiveClient::Close()
{
    if (impl_->socket)
        impl_->socket->abort();
}

bool TReceiveClient::IsClosed() const
{
    return !impl_->socket || impl_->socket->state() == QAbstractSocket::UnconnectedState;
}

bool TReceiveClient::IsConnected() const
{
    return impl_->socket && impl_->socket->state() == QAbstractSocket::ConnectedState;
}

void SoundQueueOverflow()
{
    // The platform's bell; its pitch and length are the desktop's own.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}
