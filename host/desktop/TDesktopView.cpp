#include "TDesktopView.h"

#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QPointer>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "engine/GxError.h"
#include "TConnector.h"
#include "TDesktopZoom.h"
#include "TModule.h"
#include "TPortNumbers.h"
#include "TWireShape.h"
#include "engine/TViewOptions.h"
#include "engine/TMessages.h"

// The scrolled surface that holds the module panels and paints the wires.
class TDesktopCanvas : public QWidget {
public:
    explicit TDesktopCanvas(TDesktopView *view) : QWidget(nullptr), view_(view)
    {
        setMouseTracking(true);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (view_->updateCount_ > 0)
            return;
        QPainter p(this);
        // The part of the canvas inside the scroll area's viewport.
        const QRect seen = parentWidget() ? QRect(-pos(), parentWidget()->size()) : rect();
        view_->paintWires(p, e->rect() & seen);
        view_->paintSelection(p, e->rect());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const QPoint at = e->position().toPoint();
        if (view_->Carrying())
            view_->CarryTo(at);
        else if (view_->BandActive())
            view_->MoveBand(at);
        else
            view_->HoverWire(at);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (view_->Carrying()) {
            view_->DropCarry();
            return;
        }
        if (view_->Locked())
            return;
        if (e->button() == Qt::LeftButton)
            view_->BeginBand(e->position().toPoint(), e->modifiers() & Qt::ControlModifier);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (view_->Locked())
            return;
        if (e->button() == Qt::LeftButton)
            view_->EndBand(e->position().toPoint());
        else if (e->button() == Qt::RightButton && !view_->BandActive() && view_->Host())
            view_->Host()->DesktopPopup(e->position().toPoint());
    }

private:
    TDesktopView *view_;
};

TDesktopView::TDesktopView(QWidget *parent, TDesktopHost *host, bool nested)
    : QScrollArea(parent), host_(host), nested_(nested), canvas_(new TDesktopCanvas(this)),
      portNumbers_(std::make_unique<TPortNumbers>())
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(canvas_);
    canvas_->resize(777, 500);
    patch_.SetObserver(this);
    zoom_ = std::make_unique<TDesktopZoom>(*this, *canvas_);
    if (!nested)
        qApp->installEventFilter(this);
}

TDesktopView::~TDesktopView()
{
    freeModules();
}

void TDesktopView::freeModules()
{
    clearing_ = true;
    for (TModule *m : modules_)
        m->DisconnectAll();
    for (TModule *m : modules_)
        delete m;
    modules_.clear();
    clearing_ = false;
}

QWidget *TDesktopView::Canvas() const
{
    return canvas_;
}

bool TDesktopView::ShowHiddenModules() const
{
    const TViewOptions *s = GxViewOptions();
    return s && s->ShowHiddenModules;
}

TModule *TDesktopView::AddModule(int top, int left, bool visible, const QString &id, const QString &fileName)
{
    TClockHold hold(host_);
    if (TModule *same = FindByFileName(fileName); same && same->Kind() == mkDlop)
        throw EGlimmerax(QString("This desktop already contains a DLOP of type \"%1\".\r\nIt is not possible "
                                 "to add multiple DLOPs of the same type to a desktop.")
                             .arg(fileName)
                             .toStdString());
    auto *m = new TModule(this, fileName, id);
    m->move(left, top);
    m->setVisible(visible);
    modules_.push_back(m);
    // A new panel is the canvas's last child, on top already: raising it again
    // would search every child, and sizing the canvas looks at every module, so
    // a load (between BeginUpdate and EndUpdate) sizes it once at its end.
    if (canvas_->children().isEmpty() || canvas_->children().constLast() != m)
        m->raise();
    if (updateCount_ == 0)
        UpdateCanvasSize();
    return m;
}

QString TDesktopView::NewModuleId() const
{
    for (;;) {
        const QString id = QString::number(QRandomGenerator::global()->bounded(99999999));
        if (!FindById(id))
            return id;
    }
}

TModule *TDesktopView::FindById(const QString &id) const
{
    for (TModule *m : modules_)
        if (m->Id() == id)
            return m;
    return nullptr;
}

TModule *TDesktopView::FindByFileName(const QString &fileName) const
{
    for (TModule *m : modules_)
        if (m->FileName() == fileName)
            return m;
    return nullptr;
}

int TDesktopView::IndexOf(const TModule *module) const
{
    for (size_t i = 0; i < modules_.size(); ++i)
        if (modules_[i] == module)
            return static_cast<int>(i);
    return -1;
}

void TDesktopView::DeleteModule(TModule *module, bool tellHost)
{
    const int at = IndexOf(module);
    if (at < 0) {
        TMessages::Show("Warning", "Fatal error while locating module!", TMessageIcon::Warning);
        return;
    }
    if (host_ && tellHost)
        host_->ModuleRemoving(module);
    if (moving_ == module)
        moving_ = nullptr;
    if (carried_ == module)
        DropCarry();
    module->DisconnectAll();
    modules_.erase(modules_.begin() + at);
    delete module;
    canvas_->update();
}

void TDesktopView::Clear()
{
    canvas_->hide();
    highlighted_ = nullptr;
    moving_ = nullptr;
    carried_ = nullptr;
    wireDragFrom_ = nullptr;
    freeModules();
    canvas_->show();
    UpdateCanvasSize();
}

void TDesktopView::BeginUpdate()
{
    ++updateCount_;
}

void TDesktopView::EndUpdate()
{
    if (updateCount_ > 0)
        --updateCount_;
    if (updateCount_ == 0) {
        UpdateCanvasSize();
        canvas_->update();
    }
}

QRect TDesktopView::SelectionBounds(bool *any) const
{
    QRect r;
    for (TModule *m : modules_)
        if (m->Selected())
            r = r.isNull() ? m->geometry() : r.united(m->geometry());
    if (any)
        *any = !r.isNull();
    return r;
}

TModule *TDesktopView::FirstSelected() const
{
    for (TModule *m : modules_)
        if (m->Selected())
            return m;
    return nullptr;
}

void TDesktopView::SelectAll(bool on)
{
    const bool showHidden = ShowHiddenModules();
    for (TModule *m : modules_)
        m->SetSelected(on && (!m->Hidden() || showHidden));
}

bool TDesktopView::WouldCloseCycle(const TModule *from, const TModule *to) const
{
    return patch_.WouldCloseCycle(from->Slot(), to->Slot());
}

bool TDesktopView::ConnectLoaded(TModule *from, int output, TModule *to, int input)
{
    TOutput *out = from->Output(output);
    if (!out || !to->Input(input))
        return false;
    if (WouldCloseCycle(from, to)) {
        std::fprintf(stderr,
                     "glimmerax: the wire from module %d (%s) output %d to module %d (%s) input %d would close "
                     "a loop and was not made\n",
                     IndexOf(from), qPrintable(from->FileName()), output, IndexOf(to), qPrintable(to->FileName()),
                     input);
        return false;
    }
    out->Connect(to, input);
    return true;
}

void TDesktopView::MakeWire(TOutput *output, TInput *input)
{
    if (!output || !input || output->Module() == input->Module())
        return;
    TClockHold hold(host_);
    patch_.ConnectBreakingCycles(output->Module()->Slot(), output->Index(), input->Module()->Slot(), input->Index());
    NoteEdit();
}

void TDesktopView::Pass()
{
    const bool top = !nested_;
    if (top && host_)
        host_->PassStarted();
    const TViewOptions *s = GxViewOptions();
    patch_.ShowDataFlow = top && s && s->VisualiseDataFlow;
    patch_.Pass();
    if (top && host_)
        host_->PassEnded();
}

void TDesktopView::PushOut(TModule *m, int input, int output, const TValueBlock &block)
{
    const TViewOptions *s = GxViewOptions();
    patch_.ShowDataFlow = !nested_ && s && s->VisualiseDataFlow;
    patch_.PushOut(m->Slot(), input, output, block);
}

TModule *TDesktopView::ModuleAt(TSlot slot) const
{
    return patch_.Contains(slot) ? static_cast<TModule *>(patch_.Module(slot).View) : nullptr;
}

void TDesktopView::syncOrder()
{
    std::vector<TSlot> order;
    order.reserve(modules_.size());
    for (const TModule *m : modules_)
        order.push_back(m->Slot());
    patch_.SetOrder(std::move(order));
}

void TDesktopView::OutputValue(TSlot module, int output, uint16_t v)
{
    TModule *m = ModuleAt(module);
    TOutput *out = m ? m->Output(output) : nullptr;
    if (!out)
        return;
    out->SetValue(v);
    if (TInput *in = out->TargetPort())
        in->SetValue(v);
}

void TDesktopView::WireChanged(TSlot from, int output, TSlot to, int input, bool made)
{
    TModule *source = ModuleAt(from);
    TModule *target = ModuleAt(to);
    TOutput *out = source ? source->Output(output) : nullptr;
    TInput *in = target ? target->Input(input) : nullptr;
    if (!made && out && highlighted_ == out) {
        out->SetOutlineRed(false);
        if (in)
            in->SetOutlineRed(false);
        highlighted_ = nullptr;
        canvas_->update();
    }
    if (out)
        out->ResetDisplay();
    if (in)
        in->ResetDisplay();
    WiresChanged();
}

void TDesktopView::NoteEdit()
{
    if (host_)
        host_->DesktopEdited();
}

void TDesktopView::SetHighlightedOutput(TOutput *output)
{
    highlighted_ = output;
    if (output) {
        output->SetOutlineRed(true);
        if (TInput *in = output->TargetPort())
            in->SetOutlineRed(true);
    }
    canvas_->update();
}

void TDesktopView::EndHighlight()
{
    if (!highlighted_)
        return;
    highlighted_->SetOutlineRed(false);
    if (TInput *in = highlighted_->TargetPort())
        in->SetOutlineRed(false);
    highlighted_ = nullptr;
    canvas_->update();
}

void TDesktopView::ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName)
{
    if (host_)
        host_->ShowPortStatus(port, portName, moduleName);
}

void TDesktopView::WiresChanged()
{
    if (!clearing_ && updateCount_ == 0)
        canvas_->update();
}

bool TDesktopView::WireEnds(const TOutput *out, QPointF &from, QPointF &to) const
{
    const TModule *m = out->Module();
    const TModule *t = out->Target();
    if (!t || (!ShowHiddenModules() && (m->Hidden() || t->Hidden())))
        return false;
    from = m->pos() + out->WireEnd();
    to = t->pos() + out->TargetPort()->WireEnd();
    return true;
}

void TDesktopView::forEachShownWire(const std::function<void(TOutput *, const QColor &)> &visit) const
{
    const TViewOptions *s = GxViewOptions();
    if (!s || s->PaintUnpoweredLines)
        for (const TModule *m : modules_)
            for (int o = 1; o <= m->OutputCount(); ++o)
                visit(m->Output(o), QColor(128, 128, 128));
    if (s && s->PaintPoweredLines) {
        std::unordered_set<const TModule *> drawn;
        std::function<void(const TModule *)> tree = [&](const TModule *m) {
            if (!drawn.insert(m).second)
                return;
            for (int o = 1; o <= m->OutputCount(); ++o) {
                TOutput *out = m->Output(o);
                visit(out, QColor(0, 0, 255));
                if (out->Target())
                    tree(out->Target());
            }
        };
        for (const TModule *m : modules_)
            if (m->InputCount() == 0 && m->OutputCount() > 0)
                tree(m);
    }
}

void TDesktopView::paintWires(QPainter &p, const QRect &dirty) const
{
    auto drawWire = [&](const TOutput *out, const QColor &colour) {
        QPointF from, to;
        if (!WireEnds(out, from, to) || !WireShape::Bounds(from, to).intersects(dirty))
            return; // stroking a curve costs: only those in the repainted part
        // Two one-pixel polylines side by side: the raster engine's fast path,
        // where a wider pen would go through the general stroker.
        QPolygonF line = WireShape::Polyline(from, to);
        p.setPen(QPen(colour, 1));
        p.drawPolyline(line);
        line.translate(1, 0);
        p.drawPolyline(line);
        p.drawLines(WireShape::ArrowRows(to));
    };
    forEachShownWire(drawWire);
    if (highlighted_)
        drawWire(highlighted_, QColor(255, 0, 0));
    if (wireDragFrom_) {
        // The wire to be: the same curve, from an output down to the cursor or
        // from the cursor down into an input.
        const QPointF port = wireDragFrom_->Module()->pos() + wireDragFrom_->WireEnd();
        const QPointF cursor = wireDragTo_;
        p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
        p.drawPolyline(wireDragFrom_->IsInput() ? WireShape::Polyline(cursor, port)
                                                : WireShape::Polyline(port, cursor));
    }
}

TOutput *TDesktopView::WireAt(const QPoint &canvasPos) const
{
    TOutput *found = nullptr;
    forEachShownWire([&](TOutput *out, const QColor &) {
        QPointF from, to;
        if (WireEnds(out, from, to) && WireShape::Near(from, to, canvasPos))
            found = out; // the last one painted lies on top
    });
    return found;
}

void TDesktopView::HoverWire(const QPoint &canvasPos)
{
    TOutput *wire = Locked() ? nullptr : WireAt(canvasPos);
    if (wire) {
        wire->Highlight();
        wire->ShowStatus();
        return;
    }
    EndHighlight();
    ShowPortStatus(QString(), QString(), QString());
}

TConnector *TDesktopView::connectorAt(const QPoint &canvasPos) const
{
    for (QWidget *p = canvas_->childAt(canvasPos); p && p != canvas_; p = p->parentWidget())
        if (auto *m = qobject_cast<TModule *>(p))
            return m->PortUnder(m->mapFrom(canvas_, canvasPos));
    return nullptr;
}

void TDesktopView::BeginWireDrag(TConnector *from)
{
    wireDragFrom_ = from;
    wireDragTo_ = from->Module()->pos() + from->WireEnd();
}

void TDesktopView::MoveWireDrag(const QPoint &canvasPos)
{
    if (!wireDragFrom_)
        return;
    wireDragTo_ = canvasPos;
    canvas_->update();
}

void TDesktopView::EndWireDrag(TConnector *from, const QPoint &canvasPos)
{
    wireDragFrom_ = nullptr;
    canvas_->update();
    TConnector *to = connectorAt(canvasPos);
    // Accepted: one input and one output of two different modules.
    if (!to || to == from || to->IsInput() == from->IsInput() || to->Module() == from->Module())
        return;
    auto *out = static_cast<TOutput *>(from->IsInput() ? to : from);
    auto *in = static_cast<TInput *>(from->IsInput() ? from : to);
    MakeWire(out, in);
}

void TDesktopView::ModuleMousePress(TModule *m, QMouseEvent *e)
{
    if (Carrying()) {
        DropCarry();
        return;
    }
    if (Locked())
        return;
    if (e->button() == Qt::LeftButton) {
        if (e->modifiers() & Qt::ControlModifier) {
            m->SetSelected(!m->Selected());
            return;
        }
        // A plain press selects the module alone, unless it belongs to the
        // selection: then the group moves with it, and a click without a move
        // leaves it selected alone.
        pressInGroup_ = m->Selected();
        if (!m->Selected()) {
            SelectAll(false);
            m->SetSelected(true);
        }
        moving_ = m;
        grabOffset_ = e->position().toPoint();
        pressAt_ = e->globalPosition().toPoint();
        pressOnTitle_ = m->TitleRect().contains(grabOffset_);
        moveStart_ = m->pos();
    }
}

void TDesktopView::ModuleMouseMove(TModule *m, QMouseEvent *e)
{
    EndHighlight();
    ShowPortStatus(QString(), QString(), QString());
    if (Carrying()) {
        CarryTo(m->mapTo(canvas_, e->position().toPoint()));
        return;
    }
    if (moving_ != m || !(e->buttons() & Qt::LeftButton))
        return;
    QPoint target = m->mapTo(canvas_, e->position().toPoint()) - grabOffset_;
    // The group's top-left corner stays inside the desktop.
    bool any = false;
    QRect group = SelectionBounds(&any);
    if (!m->Selected() || !any)
        group = m->geometry();
    QPoint delta = target - m->pos();
    delta.setX(std::max(delta.x(), -group.left()));
    delta.setY(std::max(delta.y(), -group.top()));
    if (delta.isNull())
        return;
    for (TModule *other : modules_)
        if (other == m || (m->Selected() && other->Selected()))
            other->move(other->pos() + delta);
    canvas_->update();
}

void TDesktopView::ModuleMouseRelease(TModule *m, QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && moving_ == m) {
        moving_ = nullptr;
        UpdateCanvasSize();
        if (m->pos() != moveStart_) {
            NoteEdit();
            return;
        }
        const bool click = (e->globalPosition().toPoint() - pressAt_).manhattanLength()
                           < QApplication::startDragDistance();
        if (!click)
            return;
        if (pressInGroup_)
            for (TModule *other : modules_)
                if (other != m)
                    other->SetSelected(false);
        if (pressOnTitle_ && m->TitleRect().contains(e->position().toPoint())) {
            // Asked once the mouse is done: the dialog runs its own event loop.
            QTimer::singleShot(0, this, [this, module = QPointer<TModule>(m)] {
                if (module)
                    AskRename(module);
            });
        }
    } else if (e->button() == Qt::RightButton && !Locked()) {
        if (!m->Selected()) {
            SelectAll(false);
            m->SetSelected(true);
        }
        if (host_)
            host_->ModuleContextMenu(m);
    }
}

void TDesktopView::SelectionChanged(TModule *m)
{
    if (!clearing_ && updateCount_ == 0)
        canvas_->update(m->geometry().adjusted(-kOutline, -kOutline, kOutline, kOutline));
}

void TDesktopView::paintSelection(QPainter &p, const QRect &dirty) const
{
    // A band just outside each selected panel, bright with a dark edge, so that
    // it reads on a light and on a dark desktop alike. The opaque panel covers
    // the inside.
    for (const TModule *m : modules_) {
        if (!m->Selected() || !m->isVisible())
            continue;
        const QRect outer = m->geometry().adjusted(-kOutline, -kOutline, kOutline, kOutline);
        if (!dirty.intersects(outer))
            continue;
        p.fillRect(outer, QColor(20, 20, 20));
        p.fillRect(outer.adjusted(1, 1, -1, -1), QColor(255, 140, 0));
    }
}

void TDesktopView::OpenSettings(TModule *m)
{
    if (host_)
        host_->OpenSettings(m);
}

void TDesktopView::ToggleSceneFlag(TModule *m)
{
    if (!m->Selected()) {
        m->SetUsedForScene(!m->UsedForScene());
        return;
    }
    const bool next = !m->UsedForScene();
    for (TModule *other : modules_)
        if (other->Selected() && other->HasSceneSupport())
            other->SetUsedForScene(next);
}

void TDesktopView::ModuleDestroying(TModule *m)
{
    // Nothing that outlives this call may still point at the module or its ports.
    if (highlighted_ && (highlighted_->Module() == m || highlighted_->Target() == m))
        highlighted_ = nullptr;
    if (moving_ == m)
        moving_ = nullptr;
    if (carried_ == m)
        carried_ = nullptr;
    if (wireDragFrom_ && wireDragFrom_->Module() == m)
        wireDragFrom_ = nullptr;
    if (host_)
        host_->ModuleDestroying(m);
}

void TDesktopView::ResetAllPortDisplays()
{
    for (TModule *m : modules_) {
        for (int i = 1; i <= m->InputCount(); ++i)
            m->Input(i)->ResetDisplay();
        for (int o = 1; o <= m->OutputCount(); ++o)
            m->Output(o)->ResetDisplay();
    }
}

void TDesktopView::ApplyVisibility()
{
    const bool showHidden = ShowHiddenModules();
    for (TModule *m : modules_) {
        m->ApplyVisibility();
        if (m->Hidden() && !showHidden)
            m->SetSelected(false);
    }
    canvas_->update();
}

void TDesktopView::ApplyLock(bool locked)
{
    for (TModule *m : modules_)
        m->ApplyLock(locked);
}

void TDesktopView::UpdateCanvasSize()
{
    // Fill the visible area, and grow past it only where modules lie, so that a
    // scroll bar appears only when there is something to scroll to.
    // At a zoom the screen's room holds that much more or less of the canvas.
    ++canvasSizings_;
    const QSize area = maximumViewportSize();
    QRect used(0, 0, 1, 1);
    for (TModule *m : modules_)
        used = used.united(m->geometry().adjusted(0, 0, 20, 20));
    const double zoom = zoom_->Factor();
    const int usedW = static_cast<int>(std::ceil((used.right() + 1) * zoom));
    const int usedH = static_cast<int>(std::ceil((used.bottom() + 1) * zoom));
    const int barW = verticalScrollBar()->sizeHint().width();
    const int barH = horizontalScrollBar()->sizeHint().height();
    bool needH = usedW > area.width();
    bool needV = usedH > area.height();
    if (needH && !needV)
        needV = usedH > area.height() - barH;
    if (needV && !needH)
        needH = usedW > area.width() - barW;
    canvas_->resize(std::max(used.right() + 1, static_cast<int>((area.width() - (needV ? barW : 0)) / zoom)),
                    std::max(used.bottom() + 1, static_cast<int>((area.height() - (needH ? barH : 0)) / zoom)));
    zoom_->FitView();
}

bool TDesktopView::PanelSeen(const QRect &canvasRect) const
{
    return zoom_->SeenCanvasRect().intersects(canvasRect);
}

QRect TDesktopView::SeenCanvasRect() const
{
    return zoom_->SeenCanvasRect();
}

int TDesktopView::Zoom() const
{
    return zoom_->Percent();
}

void TDesktopView::SetZoom(int percent)
{
    SetZoomAt(percent, viewport()->rect().center());
}

void TDesktopView::SetZoomAt(int percent, const QPoint &anchor)
{
    percent = std::clamp(percent, TDesktopZoom::MinPercent, TDesktopZoom::MaxPercent);
    if (percent == zoom_->Percent())
        return;
    const QPointF at = zoom_->ToCanvas(anchor);
    zoom_->SetPercent(percent);
    UpdateCanvasSize();
    zoom_->ScrollTo(at, anchor);
    if (banner_)
        banner_->raise(); // above the scaled view that took the canvas's place
    if (host_)
        host_->ZoomChanged(percent);
}

QPoint TDesktopView::CanvasFromGlobal(const QPoint &globalPos) const
{
    return zoom_->ToCanvas(viewport()->mapFromGlobal(globalPos)).toPoint();
}

QPoint TDesktopView::GlobalFromCanvas(const QPoint &canvasPos) const
{
    return viewport()->mapToGlobal(zoom_->FromCanvas(canvasPos));
}

void TDesktopView::ScrollToShow(TModule *m)
{
    if (!zoom_->Zoomed()) {
        ensureWidgetVisible(m);
        return;
    }
    // The scroll area sees the scaled view, not the module.
    const double zoom = zoom_->Factor();
    const QRect r = m->geometry();
    const QPoint middle = (QPointF(r.center()) * zoom).toPoint();
    ensureVisible(middle.x(), middle.y(), static_cast<int>(r.width() * zoom / 2) + 50,
                  static_cast<int>(r.height() * zoom / 2) + 50);
}

bool TDesktopView::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::Wheel || !watched->isWidgetType())
        return QScrollArea::eventFilter(watched, e);
    auto *wheel = static_cast<QWheelEvent *>(e);
    auto *target = static_cast<QWidget *>(watched);
    if (!(wheel->modifiers() & Qt::ControlModifier) || !(isAncestorOf(target) || canvas_->isAncestorOf(target)))
        return QScrollArea::eventFilter(watched, e);
    // One step per notch; a fine-grained wheel adds up to one.
    wheelZoom_ += wheel->angleDelta().y();
    int percent = Zoom();
    for (; wheelZoom_ >= 120; wheelZoom_ -= 120)
        percent = TDesktopZoom::StepIn(percent);
    for (; wheelZoom_ <= -120; wheelZoom_ += 120)
        percent = TDesktopZoom::StepOut(percent);
    SetZoomAt(percent, viewport()->mapFromGlobal(wheel->globalPosition().toPoint()));
    return true;
}

void TDesktopView::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    UpdateCanvasSize();
    if (banner_)
        banner_->setGeometry(0, 0, viewport()->width(), banner_->sizeHint().height());
}

void TDesktopView::SetBanner(const QString &text)
{
    if (text.isEmpty()) {
        if (banner_)
            banner_->hide();
        return;
    }
    if (!banner_) {
        // On the viewport, above the canvas: it stays put while the desktop scrolls.
        banner_ = new QLabel(viewport());
        banner_->setAlignment(Qt::AlignCenter);
        banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
        banner_->setStyleSheet("QLabel { background: rgba(198, 40, 40, 215); color: white; font-weight: bold;"
                               " font-size: 14pt; padding: 4px; }");
    }
    banner_->setText(text);
    banner_->setGeometry(0, 0, viewport()->width(), banner_->sizeHint().height());
    banner_->show();
    banner_->raise();
}

QString TDesktopView::BannerText() const
{
    return banner_ && !banner_->isHidden() ? banner_->text() : QString();
}
