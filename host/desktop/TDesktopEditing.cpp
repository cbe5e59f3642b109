// The editing side of the desktop: order, layers, colour, rubber band, carrying
// placed and pasted modules, and key messages.
#include <QInputDialog>
#include <QPointer>
#include <QRubberBand>

#include <algorithm>

#include "TDesktopView.h"
#include "TModule.h"
#include "engine/TMessages.h"

std::vector<TModule *> TDesktopView::SelectedModules() const
{
    std::vector<TModule *> selected;
    for (TModule *m : modules_)
        if (m->Selected())
            selected.push_back(m);
    return selected;
}

void TDesktopView::BringToFront()
{
    const std::vector<TModule *> selected = SelectedModules();
    for (TModule *m : selected) {
        std::erase(modules_, m);
        modules_.push_back(m);
        m->raise();
    }
    syncOrder();
    Canvas()->update();
    if (!selected.empty())
        NoteEdit();
}

void TDesktopView::SendToBack()
{
    // Each selected module met moves to the start, so several end up reversed.
    const std::vector<TModule *> walk = modules_;
    bool moved = false;
    for (TModule *m : walk)
        if (m->Selected()) {
            std::erase(modules_, m);
            modules_.insert(modules_.begin(), m);
            m->lower();
            moved = true;
        }
    syncOrder();
    Canvas()->update();
    if (moved)
        NoteEdit();
}

void TDesktopView::Reorder(const std::vector<TModule *> &modules)
{
    if (modules.size() != modules_.size())
        return;
    modules_ = modules;
    for (TModule *m : modules_)
        m->raise();
    syncOrder();
    Canvas()->update();
}

void TDesktopView::SetSelectedHidden(bool hidden)
{
    bool changed = false;
    for (TModule *m : modules_)
        if (m->Selected() && m->Hidden() != hidden) {
            m->SetHidden(hidden);
            changed = true;
        }
    Canvas()->update();
    if (changed)
        NoteEdit(); // one edit for the whole selection
}

int32_t TDesktopView::SelectedColor() const
{
    for (TModule *m : modules_)
        if (m->Selected() && m->Color() != TModule::clBtnFace)
            return m->Color();
    return TModule::clBtnFace;
}

void TDesktopView::SetSelectedColor(int32_t bgr)
{
    bool changed = false;
    for (TModule *m : modules_)
        if (m->Selected()) {
            m->SetColor(bgr);
            changed = true;
        }
    if (changed)
        NoteEdit();
}

void TDesktopView::BeginBand(const QPoint &at, bool addToSelection)
{
    if (!addToSelection)
        SelectAll(false);
    bandAnchor_ = at;
    if (!band_)
        band_ = new QRubberBand(QRubberBand::Rectangle, Canvas());
    band_->setGeometry(QRect(at, QSize()));
    band_->show();
}

void TDesktopView::MoveBand(const QPoint &at)
{
    if (!BandActive())
        return;
    band_->setGeometry(QRect(bandAnchor_, at).normalized());
    band_->raise();
}

void TDesktopView::EndBand(const QPoint &at)
{
    if (!BandActive())
        return;
    const QPoint anchor = bandAnchor_;
    bandAnchor_ = QPoint(kNoPoint, kNoPoint);
    band_->hide();
    const int left = std::min(anchor.x(), at.x()), right = std::max(anchor.x(), at.x());
    const int top = std::min(anchor.y(), at.y()), bottom = std::max(anchor.y(), at.y());
    // Strict overlap on all four sides; hidden modules count even when not shown.
    for (TModule *m : modules_) {
        const QRect g = m->geometry();
        const int mRight = g.x() + g.width(), mBottom = g.y() + g.height();
        if (g.x() < right && mRight > left && g.y() < bottom && mBottom > top)
            m->SetSelected(true);
    }
}

void TDesktopView::StartCarry(TModule *lead, const QPoint &grabOffset)
{
    carried_ = lead;
    carryGrab_ = grabOffset;
    for (TModule *m : modules_)
        if (m == lead || m->Selected())
            m->hide();
    Canvas()->setFocus();
}

void TDesktopView::CarryTo(const QPoint &canvasPos)
{
    if (!carried_)
        return;
    QPoint delta = canvasPos - carryGrab_ - carried_->pos();
    QRect group = carried_->geometry();
    for (TModule *m : modules_)
        if (m->Selected())
            group = group.united(m->geometry());
    // The group's top-left corner stays inside the desktop.
    delta.setX(std::max(delta.x(), -group.left()));
    delta.setY(std::max(delta.y(), -group.top()));
    for (TModule *m : modules_)
        if (m == carried_ || m->Selected()) {
            m->move(m->pos() + delta);
            m->ApplyVisibility();
        }
    Canvas()->update();
}

void TDesktopView::DropCarry()
{
    if (!carried_)
        return;
    for (TModule *m : modules_)
        if (m == carried_ || m->Selected())
            m->ApplyVisibility();
    carried_ = nullptr;
    UpdateCanvasSize();
    Canvas()->update();
    NoteEdit(); // placed or pasted modules have landed
}

void TDesktopView::DispatchKey(int32_t virtualKey, int32_t keyData)
{
    // A module may change the desktop from its key handler (a request is only
    // recorded, but stay safe): walk a copy.
    const std::vector<TModule *> walk = modules_;
    for (TModule *m : walk)
        if (m->Ops().keyboard && IndexOf(m) >= 0)
            m->Ops().keyboard(m->Record(), virtualKey, keyData);
}

void TDesktopView::AskRename(TModule *m)
{
    if (!m || Locked())
        return;
    // The dialog runs its own event loop, in which a desktop request may free
    // the module: look again afterwards.
    QPointer<TModule> module(m);
    std::optional<QString> title;
    if (AskTitle) {
        title = AskTitle(m->Title());
    } else {
        if (!TMessages::Interactive())
            return;
        bool ok = false;
        // Parented outside the canvas: at a zoom a window of the canvas would be
        // drawn scaled inside the desktop.
        const QString text = QInputDialog::getText(this, "Module Title", "Please enter a new title for the selected module:",
                                                   QLineEdit::Normal, m->Title(), &ok);
        if (ok)
            title = text;
    }
    if (!title || !module)
        return;
    const QString before = module->Title();
    module->Rename(*title);
    if (module->Title() != before)
        NoteEdit();
}
