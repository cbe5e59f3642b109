/*
 * Ports keep only what they display; the wiring and the flowing values live in the patch and are
 * looked up there on use. A new value passes the repaint interval, becomes a fill colour and a
 * number, and marks the face as changed only if one of them differs; the panel then collects that
 * mark and paints. Mouse events become wire drags, highlights and disconnections, with the drag
 * and the highlight held by the desktop's mouse object. An input has no highlight of its own and
 * passes the request to the output that feeds it.
 */
#include "TConnector.h"

#include <QPainter>

#include "TDesktopMouse.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "TPortFaces.h"
#include "TPortNumbers.h"
#include "gx_common.h"
#include "engine/TViewOptions.h"

TConnector::TConnector(TModule *owner, int index, const QString &hint) : module_(owner), index_(index), hint_(hint)
{
}

TDesktopView *TConnector::Desktop() const
{
    return module_->Desktop();
}

uint16_t TConnector::Value() const
{
    // Port numbers start at 1 and the patch's arrays at 0, hence the index less one.
    const TPatchModule &m = module_->PatchModule();
    return IsInput() ? m.InputValues[static_cast<size_t>(index_ - 1)]
                     : m.OutputValues[static_cast<size_t>(index_ - 1)];
}

int TConnector::ScaleNumber(uint16_t v, int scale)
{
    // Full scale is 5119, which gives 512, 255, 127 and 100 in the four scales. Adding 1 before
    // dividing lets the top value reach the round number: 5120 / 10 = 512.
    switch (scale) {
    case 512: return (v + 1) / 10;
    case 256: return v / 20;
    case 128: return v / 40;
    case 100: return static_cast<int>((v + 1) / 51.2);
    default: return -1;
    }
}

QString TConnector::ScaleText(uint16_t v, int scale)
{
    const int n = ScaleNumber(v, scale);
    return n < 0 ? QString() : QString::number(n);
}

QPoint TConnector::WireEnd() const
{
    return QPoint(pos_.x() + Size / 2, IsInput() ? 0 : module_->height());
}

void TConnector::SetValue(uint16_t v)
{
    value_ = v;
    const TViewOptions *s = GxViewOptions();
    const int interval = s ? s->IntervalGraphics : 1;
    // An interval of 1 shows each value at once. Otherwise a value that comes too soon is stored
    // but not drawn: with 40 and a last paint at 1000, one at 1040 is passed over and one at 1041
    // is shown.
    if (interval == 1) {
        showValue();
        return;
    }
    const uint64_t now = ClockMs();
    if (now - lastPaint_ > static_cast<uint64_t>(interval)) {
        lastPaint_ = now;
        showValue();
    }
}

void TConnector::showValue()
{
    const TViewOptions *s = GxViewOptions();
    const bool shades = s && s->VisualiseUsingAllPossibleShades;
    const int scale = s ? s->DisplayValues : 0;
    QColor fill;
    if (shades) {
        // Brightness follows the value: 2560 is half of full scale, so an input's yellow 255
        // becomes 127.
        const double k = value_ / 5119.0;
        fill = QColor(static_cast<int>(ActiveColor.red() * k) & 0xFF,
                      static_cast<int>(ActiveColor.green() * k) & 0xFF,
                      static_cast<int>(ActiveColor.blue() * k) & 0xFF);
    } else {
        fill = value_ != 0 ? ActiveColor : IdleColor;
    }
    const int number = ScaleNumber(value_, scale);
    if (fill == fill_ && number == number_)
        return; // nothing new to show: no repaint
    fill_ = fill;
    number_ = number;
    repaint();
}

void TConnector::repaint()
{
    // The mark is set before the panel is told, so a panel that asks at once already finds it.
    faceChanged_ = true;
    module_->Ports().FaceChanged();
}

void TConnector::ResetDisplay()
{
    // The constructors of both port kinds end with this call, after setting their colours, so the
    // module's Ports() must be usable before its ports are created.
    fill_ = IdleColor;
    number_ = -1;
    repaint();
}

void TConnector::SetOutlineRed(bool red)
{
    if (red_ != red) {
        red_ = red;
        repaint();
    }
}

namespace {
// Windows colour order 0x00BBGGRR, used to pick a readable number colour.
uint32_t bgrValue(const QColor &c)
{
    return (static_cast<uint32_t>(c.blue()) << 16) | (static_cast<uint32_t>(c.green()) << 8)
        | static_cast<uint32_t>(c.red());
}
} // namespace

void TConnector::Paint(QPainter &p, TPortFaces &faces, TPortNumbers &numbers) const
{
    const QColor fill = fill_.isValid() ? fill_ : IdleColor;
    // A fill that ranks below the idle colour is too dark for black digits and gets the idle
    // colour as pen. For an input, dim yellow (10, 10, 0) is 0x000A0A, below olive's 0x008080, so
    // its number is olive; full yellow is 0x00FFFF and gets black.
    const QColor pen = bgrValue(fill) < bgrValue(IdleColor) ? IdleColor : QColor(Qt::black);
    faces.Draw(p, numbers, Rect(), red_, fill, pen, number_);
}

void TConnector::MousePress(Qt::MouseButton button)
{
    TDesktopView *d = Desktop();
    // The lock is asked about last, so other buttons never reach the refusal.
    if (!d || button != Qt::LeftButton || d->Mouse().RefuseIfLocked())
        return;
    d->Mouse().EndHighlight();
    dragging_ = true;
    d->Mouse().BeginWireDrag(this);
}

void TConnector::MouseMove(const QPoint &panelPos)
{
    TDesktopView *d = Desktop();
    // Adding the module's position turns panel into desktop coordinates: (20, 8) on a module at
    // (100, 50) is (120, 58).
    if (dragging_ && d)
        d->Mouse().MoveWireDrag(module_->pos() + panelPos);
}

void TConnector::MouseRelease(Qt::MouseButton button, const QPoint &panelPos)
{
    TDesktopView *d = Desktop();
    if (!d)
        return;
    if (button == Qt::LeftButton && dragging_) {
        dragging_ = false;
        d->Mouse().EndWireDrag(this, module_->pos() + panelPos);
    } else if (button == Qt::RightButton && !d->Locked()) {
        const bool wired = IsInput() ? static_cast<TInput *>(this)->Source() != nullptr
                                     : static_cast<TOutput *>(this)->Connected();
        // The order matters: an input finds its highlighted output through the wire, which is gone
        // after Disconnect. For the same reason the wired state was read first; it keeps a click
        // on an unwired port from counting as an edit.
        Unhighlight();
        Disconnect();
        if (wired)
            d->NoteEdit();
    }
}

void TConnector::MouseEnter()
{
    TDesktopView *d = Desktop();
    // A locked desktop gives no highlight, but the port's status is still shown.
    if (d && !d->Locked())
        Highlight();
    ShowStatus();
}

void TConnector::ShowStatus()
{
    if (TDesktopView *d = Desktop(); d && d->Host())
        d->Host()->ShowPortStatus(IsInput() ? QString("in %1").arg(index_) : QString("out %1").arg(index_), hint_,
                          module_->DefaultName().trimmed());
}

// ---- TInput

TInput::TInput(TModule *owner, int index, const QString &hint) : TConnector(owner, index, hint)
{
    IdleColor = QColor(0x80, 0x80, 0x00); // olive
    ActiveColor = QColor(255, 255, 0);
    ResetDisplay();
}

TOutput *TInput::Source() const
{
    const TPortRef &source = Module()->PatchModule().Sources[static_cast<size_t>(Index() - 1)];
    // The patch stores a module slot and a port number, so the port object is looked up afresh on
    // each call; null covers both an unwired input and an empty slot.
    const TModule *m = source.Wired() ? Desktop()->ModuleAt(source.Module) : nullptr;
    return m ? m->Output(source.Port) : nullptr;
}

void TInput::Disconnect()
{
    Desktop()->Patch().DisconnectInput(Module()->Slot(), Index());
}

void TInput::Highlight()
{
    if (TOutput *source = Source())
        source->Highlight();
}

void TInput::Unhighlight()
{
    if (TOutput *source = Source())
        source->Unhighlight();
}

// ---- TOutput

TOutput::TOutput(TModule *owner, int index, const QString &hint) : TConnector(owner, index, hint)
{
    IdleColor = QColor(0x00, 0x80, 0x00); // green
    ActiveColor = QColor(0, 255, 0);
    ResetDisplay();
}

const TPortRef &TOutput::wire() const
{
    return Module()->PatchModule().Targets[static_cast<size_t>(Index() - 1)];
}

TModule *TOutput::Target() const
{
    const TPortRef &w = wire();
    return w.Wired() ? Desktop()->ModuleAt(w.Module) : nullptr;
}

TInput *TOutput::TargetPort() const
{
    const TModule *target = Target();
    return target ? target->Input(wire().Port) : nullptr;
}

void TOutput::Connect(TModule *target, int input)
{
    // A port that does not exist leaves the output unwired.
    if (!target || !Desktop()->Patch().Connect(Module()->Slot(), Index(), target->Slot(), input))
        Disconnect();
}

void TOutput::Disconnect()
{
    Desktop()->Patch().DisconnectOutput(Module()->Slot(), Index());
}

void TOutput::Highlight()
{
    TDesktopView *d = Desktop();
    // Entering the output already highlighted changes nothing. Otherwise the old highlight ends
    // first, even if this output is unwired or the option is off, so at most one remains.
    if (!d || d->Mouse().HighlightedOutput() == this)
        return;
    d->Mouse().EndHighlight();
    const TViewOptions *s = GxViewOptions();
    if (Connected() && s && s->PaintHighlightedLines)
        d->Mouse().SetHighlightedOutput(this);
}

void TOutput::Unhighlight()
{
    if (TDesktopView *d = Desktop())
        d->Mouse().EndHighlight();
}
