/*
 * Wraps one QSerialPort so that bytes flow one way: each readyRead drains the port and passes what
 * it held to the receiver given at construction. Open goes through Close first, so one object can
 * serve several devices in turn.
 */
#include "mouse_port.h"

#include <QSerialPort>

struct TMousePort::TImpl {
    QSerialPort port;
};

TMousePort::TMousePort(TReceiver receiver) : impl_(std::make_unique<TImpl>())
{
    // The port is also the connection's context, so the lambda goes with it and never runs on a
    // freed impl_.
    QObject::connect(&impl_->port, &QSerialPort::readyRead, &impl_->port, [this, receiver] {
        const QByteArray bytes = impl_->port.readAll();
        if (!bytes.isEmpty())
            receiver(bytes.toStdString());
    });
}

TMousePort::~TMousePort()
{
    Close();
}

void TMousePort::Open(const std::string &device)
{
    Close();
    if (device.empty())
        return;
    impl_->port.setPortName(QString::fromStdString(device));
    if (!impl_->port.open(QIODevice::ReadOnly))
        return;
    // Each setting on its own: one the device refuses leaves the others.
    impl_->port.setBaudRate(QSerialPort::Baud1200);
    impl_->port.setDataBits(QSerialPort::Data7);
    impl_->port.setParity(QSerialPort::NoParity);
    impl_->port.setStopBits(QSerialPort::OneStop);
    // Qt lets RTS be set by hand only while hardware flow control is off.
    impl_->port.setFlowControl(QSerialPort::NoFlowControl);
    // The mouse takes its power from the modem control lines.
    impl_->port.setDataTerminalReady(true);
    impl_->port.setRequestToSend(true);
    impl_->port.clearError();
}

void TMousePort::Close()
{
    if (impl_->port.isOpen())
        impl_->port.close();
}

bool TMousePort::IsOpen() const
{
    return impl_->port.isOpen();
}
