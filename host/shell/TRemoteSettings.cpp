/*
 * Loads and stores the remote's settings and keeps the PIN as a salted PBKDF2 digest. Read, SetPin
 * and PinMatches share one text form, built by DigestOf, that carries the scheme, iteration count
 * and salt needed to check a PIN later. Read can also write: a PIN found in clear is replaced by
 * its digest at once.
 */
#include "TRemoteSettings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {
constexpr int kIterations = 1000; // a check takes about a millisecond of the main thread
const char *const kScheme = "pbkdf2-sha256";

bool stored(const QString &text) { return text.startsWith(QString(kScheme) + "$"); }

// Constant time in the content: every byte is looked at.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences gather in diff without an early exit, so the time does not tell where the first
    // one is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString TRemoteSettings::DigestOf(const QString &pin, const QByteArray &salt, int iterations)
{
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt,
                                                              iterations, 32);
    // A 16-byte salt gives 32 hex digits and the 32-byte key 64, so with 1000 iterations the text
    // is 116 characters long.
    return QString("%1$%2$%3$%4").arg(kScheme).arg(iterations).arg(QString::fromLatin1(salt.toHex()),
                                                                    QString::fromLatin1(key.toHex()));
}

TRemoteSettings TRemoteSettings::Read()
{
    QSettings q("Glimmerax", "Glimmerax");
    TRemoteSettings s;
    s.RemoteControl = q.value("RemoteControl", false).toBool();
    bool ok = false;
    const int port = q.value("RemotePort", s.RemotePort).toInt(&ok);
    // Anything else leaves the struct's default port.
    if (ok && port >= 1 && port <= 65535)
        s.RemotePort = port;
    s.RemoteInterface = q.value("RemoteInterface").toString().trimmed();
    const QString pin = q.value("RemotePin").toString();
    if (stored(pin)) {
        s.RemotePin = pin;
    } else if (!pin.isEmpty()) {
        s.SetPin(pin);
        q.setValue("RemotePin", s.RemotePin); // not left in clear
    }
    return s;
}

void TRemoteSettings::Write() const
{
    QSettings q("Glimmerax", "Glimmerax");
    q.setValue("RemoteControl", RemoteControl);
    q.setValue("RemotePort", RemotePort);
    q.setValue("RemoteInterface", RemoteInterface);
    q.setValue("RemotePin", RemotePin);
}

void TRemoteSettings::SetPin(const QString &pin)
{
    if (pin.isEmpty()) {
        RemotePin.clear();
        return;
    }
    QByteArray salt(16, '\0');
    // A fresh salt each time gives the same PIN a different digest, so digests cannot be compared
    // directly; use PinMatches.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    RemotePin = DigestOf(pin, salt, kIterations);
}

bool TRemoteSettings::PinMatches(const QString &pin) const
{
    // An empty RemotePin splits into one part, so no PIN matches it.
    const QStringList parts = RemotePin.split('$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound keeps a damaged setting from blocking the caller for long.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    // Uses the stored count, not kIterations, so digests made with another count still match.
    const QString digest = DigestOf(pin, salt, iterations);
    return sameBytes(digest.toLatin1(), RemotePin.toLatin1());
}
