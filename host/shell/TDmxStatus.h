// The DMX state for the status bar: whether the bridge runs, whether it has
// olad, how many universes it sends and how many frames a second. The bridge
// reports four times a second to a receiver of this object's own; a bridge
// that ends, or stops reporting, is seen within a second.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QStatusBar;
class QWidget;

namespace gx::mailbox {
class TReceiver;
}

class TDmxStatus : public QObject {
    Q_OBJECT
public:
    explicit TDmxStatus(QObject *parent = nullptr);
    ~TDmxStatus() override;

    struct TState {
        bool bridge = false;
        bool olad = false;
        int universes = 0;
        int framesPerSecond = 0;
        bool operator==(const TState &) const = default;
    };
    const TState &State() const { return state_; }
    // "DMX: ..." as the status bar shows it.
    QString Text() const;
    static QString TextOf(const TState &state);

signals:
    void Changed(const QString &text);
    // Only when the bridge or olad came or went (not for the frame rate).
    void LinkChanged(const QString &text);

private:
    void look();
    void set(const TState &state);

    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
    QTimer look_;
    qint64 lastReport_ = -1; // ms of the monotonic clock
    TState reported_;
    TState state_;
};

// A panel in bar, at the right end, that shows the DMX state (owner keeps it).
TDmxStatus *AddDmxStatusPanel(QStatusBar *bar, QObject *owner);
