// The remote page's settings: on/off, port, PIN and the interface it listens on.
// Kept under their own names beside the other settings; the PIN is kept as a
// salted PBKDF2 digest, so the settings file never holds it in clear (a PIN a
// script wrote in clear is replaced by its digest the first time it is read).
#pragma once

#include <QByteArray>
#include <QString>

struct TRemoteSettings {
    bool RemoteControl = false;
    int RemotePort = 9300; // OLA's web page has 9090
    // "" = every interface, else one address ("127.0.0.1", "192.168.1.20").
    QString RemoteInterface;
    // The stored form of the PIN: "pbkdf2-sha256$iterations$salt$digest" (hex).
    QString RemotePin;

    static constexpr int MinPinLength = 4;

    static TRemoteSettings Read();
    void Write() const;
    bool HasPin() const { return !RemotePin.isEmpty(); }
    // Replaces the PIN (digits or text, at least MinPinLength characters).
    void SetPin(const QString &pin);
    // Whether pin is the stored PIN; the digests are compared in constant time.
    bool PinMatches(const QString &pin) const;

    static QString DigestOf(const QString &pin, const QByteArray &salt, int iterations);
};
