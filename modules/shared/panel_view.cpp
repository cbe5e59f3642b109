/*
 * Puts one child widget on a panel and has the owner's paint function draw it. Changed only
 * schedules a repaint; Qt later calls paintEvent, which passes on the painter, the box and the
 * dirty rectangle.
 */
#include "panel_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace gx {

namespace {

class TBox : public QWidget {
public:
    TBox(QWidget *parent, TBoxPlace place, TPanelView::TPaint paint, bool opaque)
        : QWidget(parent), paint_(std::move(paint))
    {
        setGeometry(place.left, place.top, place.width, place.height);
        if (opaque)
            setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a panel that is already visible stays hidden until shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        if (paint_)
            paint_(p, *this, event->rect());
    }

private:
    TPanelView::TPaint paint_;
};

} // namespace

// Guarded: the panel deletes its children with itself, which may come before
// the module's destroy.
struct TPanelView::THolder {
    QPointer<TBox> box;
};

TPanelView::~TPanelView()
{
    Remove();
}

void TPanelView::Place(void *parent, TBoxPlace place, TPaint paint, bool opaque)
{
    // Runs even when parent is null, so that call just takes the old box off.
    Remove();
    if (auto *panel = static_cast<QWidget *>(parent))
        holder_ = new THolder{new TBox(panel, place, std::move(paint), opaque)};
}

void TPanelView::Remove()
{
    if (!holder_)
        return;
    delete holder_->box.data();
    delete holder_;
    holder_ = nullptr;
}

bool TPanelView::Placed() const
{
    return holder_ && holder_->box;
}

void TPanelView::Changed()
{
    if (Placed())
        holder_->box->update();
}

void TPanelView::Changed(TBoxPlace part)
{
    // Parts pending together can reach the paint function as one bounding rectangle: {0, 0, 5, 5}
    // and {20, 0, 5, 5} as 25 x 5.
    if (Placed())
        holder_->box->update(part.left, part.top, part.width, part.height);
}

} // namespace gx
