// Meter's bar: a 16 by 103 paint box at 16, 32 on the module's panel, green from
// the bottom up to the level, button face above.
#include <QPainter>
#include <QPointer>

#include "gauge.h"
#include "paint_box.h"

namespace {

class GaugeBox : public gx::PaintBox {
public:
    GaugeBox(QWidget *parent, const TDetails *d) : gx::PaintBox(parent, 16, 32, 16, kGaugeRows), d_(d) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int top = kGaugeRows - d_->barRows;
        if (top > 0)
            p.fillRect(0, 0, width(), top, gx::ButtonFace(this));
        if (d_->barRows > 0)
            p.fillRect(0, top, width(), d_->barRows, gx::GreenColour());
    }

private:
    const TDetails *d_;
};

} // namespace

// Guarded: the panel may take the box with it before the module's destroy.
struct GaugeView {
    QPointer<GaugeBox> box;
};

void CreateGaugeView(TDetails *d, void *hostWindow)
{
    if (auto *parent = static_cast<QWidget *>(hostWindow))
        d->view = new GaugeView{new GaugeBox(parent, d)};
}

void FreeGaugeView(TDetails *d)
{
    if (!d->view)
        return;
    delete d->view->box.data();
    delete d->view;
    d->view = nullptr;
}

void RepaintGaugeView(TDetails *d)
{
    if (d->view && d->view->box)
        d->view->box->update();
}
