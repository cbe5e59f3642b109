// TPortFaces: the faces ports show (outline, fill, number), each painted once
// into a small image and then copied: a port repaint is one blit instead of two
// fills and a glyph run. The kept faces are few in practice (two fills per kind
// of port, the numbers of one scale); past a bound, faces are painted directly,
// so the colour shades mode costs no more than before.
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <unordered_map>

class QPainter;
class TPortNumbers;

class TPortFaces {
public:
    // A face as TConnector shows it, at `square` (the painter's coordinates; a
    // port's size): a one-pixel outline (red or black), the fill inside, and the
    // number (-1: none) centred in `pen` in the port font of its digits.
    void Draw(QPainter &p, TPortNumbers &numbers, const QRect &square, bool redOutline, const QColor &fill,
              const QColor &pen, int number);
    // How many faces are kept.
    int Kept() const { return static_cast<int>(faces_.size()); }

    static constexpr int MaxKept = 4096;

private:
    static void paint(QPainter &p, TPortNumbers &numbers, const QRect &square, bool redOutline,
                      const QColor &fill, const QColor &pen, int number);
    std::unordered_map<uint64_t, QImage> faces_;
};
