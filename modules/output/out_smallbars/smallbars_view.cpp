// MiniSpectrum's graph: a 128 by 64 paint box at 2, 32 on the module's panel.
#include <QPainter>
#include <QPointer>

#include "paint_box.h"
#include "smallbars.h"

namespace {

class SmallbarsBox : public gx::PaintBox {
public:
    SmallbarsBox(QWidget *parent, const TDetails *d)
        : gx::PaintBox(parent, 2, 32, kSmallbarsWidth, kSmallbarsHeight), d_(d)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gx::PaintSpectrum(p, this, d_->picture);
    }

private:
    const TDetails *d_;
};

} // namespace

struct SmallbarsView {
    QPointer<SmallbarsBox> box; // the panel may take it along before destroy
};

void CreateSmallbarsView(TDetails *d, void *hostWindow)
{
    if (auto *parent = static_cast<QWidget *>(hostWindow))
        d->view = new SmallbarsView{new SmallbarsBox(parent, d)};
}

void FreeSmallbarsView(TDetails *d)
{
    if (!d->view)
        return;
    delete d->view->box.data();
    delete d->view;
    d->view = nullptr;
}

void RepaintSmallbarsView(TDetails *d)
{
    if (d->view && d->view->box)
        d->view->box->update();
}
