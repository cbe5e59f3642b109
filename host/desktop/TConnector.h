// Ports of a module: TInput and TOutput, both TConnector. A port is a 17 x 17
// square on its module's panel that shows the data flow (fill colour and a
// number) and is the handle for making and removing wires. Ports are no widgets:
// the panel paints them and passes them the mouse.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

#include "engine/TPatch.h"

class QPainter;
class TModule;
class TDesktopView;
class TOutput;
class TPortFaces;
class TPortNumbers;

class TConnector {
public:
    static constexpr int Size = 17;

    TConnector(TModule *owner, int index, const QString &hint);
    virtual ~TConnector() = default;
    TConnector(const TConnector &) = delete;
    TConnector &operator=(const TConnector &) = delete;

    TModule *Module() const { return module_; }
    TDesktopView *Desktop() const;
    int Index() const { return index_; }
    // The last value the pass showed on this port (the patch keeps it).
    uint16_t Value() const;
    virtual bool IsInput() const = 0;

    // Place on the panel (panel coordinates).
    QPoint pos() const { return pos_; }
    int x() const { return pos_.x(); }
    int y() const { return pos_.y(); }
    void move(int x, int y) { pos_ = QPoint(x, y); }
    QRect Rect() const { return QRect(pos_, QSize(Size, Size)); }
    // The port's centre, in panel coordinates (where a dragged wire starts).
    QPoint WirePoint() const { return pos_ + QPoint(9, 9); }
    // Where a wire meets this port, in panel coordinates: in line with the port,
    // on the panel's border on the port's outer side (inputs sit in the top row
    // and are entered from above, outputs in the bottom row and left below), so
    // the wire's end and arrowhead stay visible next to the panel.
    QPoint WireEnd() const;
    const QString &Hint() const { return hint_; }

    // New value from the pass; repaints as the graphics interval allows.
    void SetValue(uint16_t v);
    // Idle fill, no number.
    void ResetDisplay();
    void SetOutlineRed(bool red);
    bool OutlineRed() const { return red_; }
    // The number shown, as text ("" for none).
    QString Text() const { return number_ < 0 ? QString() : QString::number(number_); }
    QColor FillColor() const { return fill_; }

    virtual void Disconnect() = 0;
    virtual void Highlight() = 0;
    virtual void Unhighlight() = 0;
    virtual void ShowStatus();

    // Draws the face (through the desktop's kept faces); the painter is in
    // panel coordinates. The number is in the port font of its digits (PortFonts).
    void Paint(QPainter &p, TPortFaces &faces, TPortNumbers &numbers) const;
    // Whether the face changed since the panel last asked; asking clears it.
    bool TakeFaceChange()
    {
        const bool changed = faceChanged_;
        faceChanged_ = false;
        return changed;
    }

    // The mouse, as the panel passes it on (panel coordinates).
    void MousePress(Qt::MouseButton button);
    void MouseMove(const QPoint &panelPos);
    void MouseRelease(Qt::MouseButton button, const QPoint &panelPos);
    void MouseEnter();

    // Display text of a value in a scale (512, 256, 128, 100; other: none).
    static QString ScaleText(uint16_t v, int scale);
    // The same as a number; -1 for no text.
    static int ScaleNumber(uint16_t v, int scale);

    QColor IdleColor{Qt::gray};
    QColor ActiveColor{Qt::white};

private:
    void showValue();
    void repaint();

    TModule *module_;
    int index_;
    QString hint_;
    QPoint pos_;
    uint16_t value_ = 0;
    int number_ = -1; // the number shown; -1 = none
    QColor fill_;
    bool red_ = false;
    bool faceChanged_ = false;
    uint64_t lastPaint_ = 0;
    bool dragging_ = false;
};

class TInput : public TConnector {
public:
    TInput(TModule *owner, int index, const QString &hint);
    bool IsInput() const override { return true; }
    // The output wired to this input, or null.
    TOutput *Source() const;
    void Disconnect() override;
    void Highlight() override;
    void Unhighlight() override;
};

class TOutput : public TConnector {
public:
    TOutput(TModule *owner, int index, const QString &hint);
    bool IsInput() const override { return false; }
    bool Connected() const { return wire().Wired(); }
    TModule *Target() const;
    int TargetInput() const { return wire().Port; }
    TInput *TargetPort() const;

    // Wires this output to input `input` (1-based) of target; drops an old wire.
    void Connect(TModule *target, int input);
    void Disconnect() override;
    void Highlight() override;
    void Unhighlight() override;

private:
    const TPortRef &wire() const;
};
