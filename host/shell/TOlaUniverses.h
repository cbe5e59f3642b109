// OLA's universes and their patched ports, asked of the running olad on a
// thread of its own (libola has its own loop), so the Configuration's DMX page
// shows where each universe goes (an Art-Net node, an sACN stream, a USB
// interface) without OLA's web page.
#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <thread>

class TOlaUniverses : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;

    explicit TOlaUniverses(QObject *parent = nullptr);
    ~TOlaUniverses() override; // waits for an answer still coming (kTimeoutMs at most)

    // Asks olad on this machine's port; Fetched follows on this object's thread.
    // A fetch asked while one runs is not made.
    void Fetch(uint16_t port);
    bool Busy() const { return busy_; }

signals:
    // One line per universe ("Universe 3 "name": out: ...; in: ..."), or why not.
    void Fetched(const QStringList &lines, const QString &error);

private:
    std::thread thread_;
    std::atomic<bool> busy_{false};
};

// olad's port as the bridge's settings give it (OlaPort, 9010 by default).
uint16_t BridgeOlaPort();
