/*
 * Keeps a strip chart in an off-screen image that is written one column at a time and wraps at the
 * right edge. AddColumn changes pixels and requests a repaint, and paintEvent merely copies the
 * image.
 */
#include "THistoryGraph.h"

#include <QPainter>

namespace {
constexpr int kWidth = 769;
constexpr int kHeight = 43;

// Scales 0..5119 to 0..40 pixels, truncating: 2560 gives 20.
int Height(int v)
{
    return int(double(v) / 5119.0 * 40.0);
}
} // namespace

THistoryGraph::THistoryGraph(QWidget *parent)
    : QWidget(parent)
    , image_(kWidth, kHeight, QImage::Format_RGB32)
{
    setObjectName("paintBoxHistory");
    setFixedSize(kWidth, kHeight);
    Clear();
}

void THistoryGraph::Clear()
{
    image_.fill(palette().color(QPalette::Button));
    column_ = 0;
    update();
}

void THistoryGraph::AddColumn(int threshold, int level, bool beat)
{
    const QColor face = palette().color(QPalette::Button);
    const int x = column_;
    const int green = Height(threshold), red = Height(level);
    for (int y = 40 - green; y < 40; ++y)
        image_.setPixelColor(x, y, Qt::green);
    // Red goes over green, so green stays visible just where the threshold exceeds the level.
    for (int y = 40 - red; y < 40; ++y)
        image_.setPixelColor(x, y, Qt::red);
    for (int y = 0; y < 40 - std::max(green, red); ++y)
        image_.setPixelColor(x, y, face);
    for (int y = 40; y < kHeight; ++y)
        image_.setPixelColor(x, y, beat ? Qt::black : face);
    column_ = x + 1;
    if (column_ >= width())
        column_ = 0;
    else
        for (int y = 0; y < kHeight; ++y)
            image_.setPixelColor(column_, y, Qt::blue);
    // Two pixels wide to cover the new column and the cursor beside it.
    update(x, 0, 2, kHeight);
}

void THistoryGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}
