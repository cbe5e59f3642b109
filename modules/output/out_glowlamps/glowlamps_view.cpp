// MultiRGBLight's lamps: a 560 by 56 paint box at 13, 34 on the module's panel;
// lamp j (0-based) is a circle over x = 72 j to 72 j + 56.
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "glowlamps.h"
#include "paint_box.h"

namespace {

constexpr int kLampSize = 56;
constexpr int kLampPitch = 72;

QRect LampRect(int lamp)
{
    return QRect(kLampPitch * lamp, 0, kLampSize, kLampSize);
}

class GlowlampsBox : public QWidget {
public:
    GlowlampsBox(QWidget *parent, const TDetails *d) : QWidget(parent), d_(d)
    {
        setGeometry(13, 34, 560, kLampSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        show();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int j = 0; j < kLampCount; ++j) {
            if (!event->rect().intersects(LampRect(j)))
                continue;
            const QColor colour = gx::QColourOf(d_->colours[static_cast<std::size_t>(j)]);
            p.setPen(colour);
            p.setBrush(colour);
            p.drawEllipse(QRectF(LampRect(j)).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    const TDetails *d_;
};

} // namespace

struct GlowlampsView {
    QPointer<GlowlampsBox> box; // the panel may take it along before destroy
};

void CreateGlowlampsView(TDetails *d, void *hostWindow)
{
    if (auto *parent = static_cast<QWidget *>(hostWindow))
        d->view = new GlowlampsView{new GlowlampsBox(parent, d)};
}

void FreeGlowlampsView(TDetails *d)
{
    if (!d->view)
        return;
    delete d->view->box.data();
    delete d->view;
    d->view = nullptr;
}

void RepaintLamp(TDetails *d, int lamp)
{
    if (d->view && d->view->box)
        d->view->box->update(LampRect(lamp));
}
