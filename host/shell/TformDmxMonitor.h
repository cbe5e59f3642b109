// "DMX Monitor" (Tools): the 512 levels of a chosen universe as olad has them,
// as bars with numbers, live. The bridge reports the universe to the monitor's
// receiver once asked (and asked again every two seconds, for a bridge that
// started later).
#pragma once

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QSpinBox;

namespace gx::mailbox {
class TReceiver;
}

class TformDmxMonitor : public QWidget {
    Q_OBJECT
public:
    explicit TformDmxMonitor(QWidget *parent);
    ~TformDmxMonitor() override;

    unsigned Universe() const { return universe_; }
    void SetUniverse(unsigned universe);
    const std::array<uint8_t, 512> &Levels() const { return levels_; }

private:
    void ask();

    std::unique_ptr<gx::mailbox::TReceiver> receiver_;
    QSpinBox *universeBox_;
    QWidget *bars_;
    QTimer ask_;
    unsigned universe_ = 1;
    std::array<uint8_t, 512> levels_{};
    bool dirty_ = false;
    QTimer repaint_;
};
