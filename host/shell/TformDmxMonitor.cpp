/*
 * Mirrors one universe's levels in an array that three parties share: the receiver's callback
 * writes it, the bar widget paints from it, and SetUniverse clears it. The callback does not
 * paint; it only sets a dirty flag, and a 40 ms timer turns the flag into a repaint. A second
 * timer repeats the request to the bridge.
 */
#include "TformDmxMonitor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"

namespace bridge = gx::dmxbridge;

namespace {
constexpr int kColumns = 32;
constexpr int kRows = 16;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 34;
constexpr int kAskMs = 2000;
// The picture follows the levels at most this often.
constexpr int kRepaintMs = 40;

// The 512 bars, painted from the monitor's levels.
class TBars : public QWidget {
public:
    TBars(QWidget *parent, const std::array<uint8_t, 512> &levels) : QWidget(parent), levels_(levels)
    {
        // One pixel more each way, because drawRect puts a cell's right and bottom lines one pixel
        // beyond its width and height.
        setFixedSize(kColumns * kCellWidth + 1, kRows * kCellHeight + 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        QFont f = font();
        f.setPointSize(7);
        p.setFont(f);
        for (int c = 0; c < 512; ++c) {
            const QRect cell((c % kColumns) * kCellWidth, (c / kColumns) * kCellHeight, kCellWidth, kCellHeight);
            // The 14 pixels kept back leave room for the number, so a full bar is 20 high: level
            // 255 gives 20, 128 gives 10, and integer division draws nothing below 13.
            const int bar = levels_[static_cast<size_t>(c)] * (kCellHeight - 14) / 255;
            p.fillRect(cell.left() + 2, cell.bottom() - bar, kCellWidth - 4, bar, QColor(0, 160, 0));
            p.setPen(QColor(90, 90, 90));
            p.drawRect(cell);
            p.setPen(Qt::white);
            p.drawText(QRect(cell.left(), cell.top() + 1, kCellWidth, 12), Qt::AlignCenter,
                       QString::number(levels_[static_cast<size_t>(c)]));
        }
    }

private:
    // A reference to the form's own array, not a copy, so update() is enough to show new levels.
    const std::array<uint8_t, 512> &levels_;
};
} // namespace

TformDmxMonitor::TformDmxMonitor(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("formDmxMonitor");
    setWindowTitle("DMX Monitor");
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel("Universe:", this));
    universeBox_ = new QSpinBox(this);
    universeBox_->setRange(1, static_cast<int>(bridge::kMaxUniverse));
    universeBox_->setValue(1);
    top->addWidget(universeBox_);
    top->addStretch(1);
    layout->addLayout(top);
    bars_ = new TBars(this, levels_);
    layout->addWidget(bars_);
    connect(universeBox_, &QSpinBox::valueChanged, this, [this](int u) { SetUniverse(static_cast<unsigned>(u)); });

    std::string error;
    // The process id in the title keeps the receivers of two running hosts apart.
    receiver_ = gx::mailbox::TReceiver::Create(
        bridge::kUniverseInputClass, "Glimmerax DMX Monitor " + std::to_string(QCoreApplication::applicationPid()),
        [this](const gx::mailbox::TMessage &m) {
            // A report for the universe shown before can still arrive after a switch; without this
            // test it would land among the new levels.
            if (m.name != bridge::kUniverseChannelMessage || bridge::UniverseOf(m.lParam) != universe_)
                return;
            levels_[static_cast<size_t>(bridge::WideChannelOf(m.lParam))] =
                static_cast<uint8_t>(bridge::LevelOf(m.lParam));
            // A burst of 512 channel reports so costs one repaint rather than 512.
            dirty_ = true;
        },
        &error);
    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (dirty_)
            bars_->update();
        dirty_ = false;
    });
    repaint_.start();
    connect(&ask_, &QTimer::timeout, this, [this] { ask(); });
    ask_.start(kAskMs);
    // The timer first fires after two seconds, so the first request goes out by hand.
    ask();
}

TformDmxMonitor::~TformDmxMonitor() = default;

void TformDmxMonitor::SetUniverse(unsigned universe)
{
    // This also ends the recursion: setValue below emits valueChanged, which calls back here with
    // universe_ already set.
    if (universe == universe_)
        return;
    universe_ = universe;
    if (universeBox_->value() != static_cast<int>(universe))
        universeBox_->setValue(static_cast<int>(universe));
    // Channels at 0 are not reported, so the old universe's levels would stay on screen if they
    // were not cleared.
    levels_.fill(0);
    bars_->update();
    ask();
}

// The bridge tells a universe asked again every channel that is not 0.
void TformDmxMonitor::ask()
{
    gx::mailbox::PostTo(bridge::kBridgeClass, bridge::kBridgeTitle,
                        {bridge::kListenMessage, 0, static_cast<int64_t>(universe_)});
}
