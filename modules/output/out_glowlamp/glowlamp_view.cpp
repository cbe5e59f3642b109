// RGBLight's lamp: a 56 by 56 paint box at 13, 34 on the module's panel, filled
// by a circle in the lamp's colour.
#include <QPainter>
#include <QPointer>

#include "glowlamp.h"
#include "paint_box.h"

namespace {

class GlowlampBox : public QWidget {
public:
    GlowlampBox(QWidget *parent, const TDetails *d) : QWidget(parent), d_(d)
    {
        setGeometry(13, 34, 56, 56);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = gx::QColourOf(d_->colour);
        p.setPen(colour);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0.5, 0.5, 55, 55));
    }

private:
    const TDetails *d_;
};

} // namespace

struct GlowlampView {
    QPointer<GlowlampBox> box; // the panel may take it along before destroy
};

void CreateGlowlampView(TDetails *d, void *hostWindow)
{
    if (auto *parent = static_cast<QWidget *>(hostWindow))
        d->view = new GlowlampView{new GlowlampBox(parent, d)};
}

void FreeGlowlampView(TDetails *d)
{
    if (!d->view)
        return;
    delete d->view->box.data();
    delete d->view;
    d->view = nullptr;
}

void RepaintGlowlampView(TDetails *d)
{
    if (d->view && d->view->box)
        d->view->box->update();
}
