/*
 * Keeps a desktop's module panels in step with its patch. One ordered list sets the stacking, and
 * syncOrder hands the same order to the patch. A new panel registers itself with the patch from
 * its constructor; a removed one is unwired, taken off the list and freed, and its destructor
 * calls back into ModuleDestroying so that the mouse, the waiting port frames and the host let go
 * of it. BeginUpdate and EndUpdate bracket bulk changes, so that the canvas is sized once at their
 * end.
 */
#include "TDesktopView.h"

#include <QApplication>
#include <QRandomGenerator>

#include "TDesktopCanvas.h"
#include "TDesktopMouse.h"
#include "TDesktopPatchWatch.h"
#include "TDesktopScroller.h"
#include "TDesktopSelection.h"
#include "TDesktopWiring.h"
#include "TModule.h"
#include "TPortFaces.h"
#include "TPortFrames.h"
#include "TPortNumbers.h"
#include "TWirePainter.h"
#include "engine/GxError.h"
#include "engine/TMessages.h"
#include "engine/TViewOptions.h"

TDesktopView::TDesktopView(QWidget *parent, TDesktopHost *host, bool nested)
    : QScrollArea(parent), host_(host), nested_(nested), canvas_(new TDesktopCanvas(this)),
      portNumbers_(std::make_unique<TPortNumbers>()), portFrames_(std::make_unique<TPortFrames>()),
      portFaces_(std::make_unique<TPortFaces>())
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(canvas_);
    canvas_->resize(777, 500);
    wires_ = std::make_unique<TWirePainter>(*this);
    mouse_ = std::make_unique<TDesktopMouse>(*this);
    selection_ = std::make_unique<TDesktopSelection>(*this);
    patchWatch_ = std::make_unique<TDesktopPatchWatch>(*this);
    patch_.SetObserver(patchWatch_.get());
    scroller_ = std::make_unique<TDesktopScroller>(*this, *canvas_);
    wiring_ = std::make_unique<TDesktopWiring>(*this);
    // The filter sees the events of the whole application, so a nested desktop must not add a
    // second one.
    if (!nested)
        qApp->installEventFilter(scroller_.get());
}

TDesktopView::~TDesktopView()
{
    // The panels are children of the canvas, which Qt would free only after this class's members
    // are gone. Their destructors still use the patch, the mouse and the port frames, so they must
    // go here.
    freeModules();
}

void TDesktopView::freeModules()
{
    // Makes quiet() true, which holds back repaints while the wires and panels go.
    clearing_ = true;
    // Two loops, so that the wires are cut while both of their ends still exist.
    for (TModule *m : modules_)
        m->DisconnectAll();
    for (TModule *m : modules_)
        delete m;
    modules_.clear();
    clearing_ = false;
}

bool TDesktopView::ShowHiddenModules() const
{
    const TViewOptions *s = GxViewOptions();
    return s && s->ShowHiddenModules;
}

TModule *TDesktopView::AddModule(int top, int left, bool visible, const QString &id, const QString &fileName)
{
    // Holds the clock until return, also when one of the throws below leaves the method.
    TClockHold hold(host_);
    if (TModule *same = FindByFileName(fileName); same && same->Kind() == mkDlop)
        throw EGlimmerax(QString("This desktop already contains a DLOP of type \"%1\".\r\nIt is not possible "
                                 "to add multiple DLOPs of the same type to a desktop.")
                             .arg(fileName)
                             .toStdString());
    // The constructor can throw; the list is touched only afterwards, so a failed module leaves it
    // as it was.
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
        scroller_->UpdateCanvasSize();
    if (modules_.size() == 1)
        canvas_->update(); // the start hint goes
    return m;
}

QString TDesktopView::NewModuleId() const
{
    for (;;) {
        // Gives 0 to 99999998 as decimal text, drawn again while a module of this desktop has that
        // id.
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
    // Compares pointers only, so null or a module of another desktop ends in the warning.
    const int at = IndexOf(module);
    if (at < 0) {
        TMessages::Show("Warning", "Fatal error while locating module!", TMessageIcon::Warning);
        return;
    }
    // The host hears of it while the module is still listed and wired. Clear skips this call, as
    // the scenes need to forget only modules removed by a command.
    if (host_ && tellHost)
        host_->ModuleRemoving(module);
    mouse_->Removing(module);
    module->DisconnectAll();
    // Off the list before the delete, so that what the destructor calls cannot find it there.
    modules_.erase(modules_.begin() + at);
    delete module;
    canvas_->update();
}

void TDesktopView::Reorder(const std::vector<TModule *> &modules)
{
    // Only the length is checked: the caller must pass the same modules, each once. Raising them
    // in turn leaves the last one on top.
    if (modules.size() != modules_.size())
        return;
    modules_ = modules;
    for (TModule *m : modules_)
        m->raise();
    syncOrder();
    canvas_->update();
}

void TDesktopView::Clear()
{
    // Hidden, the canvas does not repaint for each panel that goes.
    canvas_->hide();
    mouse_->Reset();
    freeModules();
    canvas_->show();
    scroller_->UpdateCanvasSize();
}

void TDesktopView::BeginUpdate()
{
    ++updateCount_;
}

void TDesktopView::EndUpdate()
{
    // Calls nest, and only the outermost one sizes and repaints. A call too many keeps the count
    // at 0 but still does both.
    if (updateCount_ > 0)
        --updateCount_;
    if (updateCount_ == 0) {
        scroller_->UpdateCanvasSize();
        canvas_->update();
    }
}

void TDesktopView::Pass()
{
    const bool top = !nested_;
    if (top && host_)
        host_->PassStarted();
    const TViewOptions *s = GxViewOptions();
    // Set anew before each pass, so a changed view option takes effect with the next one.
    patch_.ShowDataFlow = top && shown_ && s && s->VisualiseDataFlow;
    patch_.Pass();
    if (top && host_)
        host_->PassEnded();
}

TModule *TDesktopView::ModuleAt(TSlot slot) const
{
    // The cast holds because the TModule constructor gives the patch its own pointer as View. A
    // slot the patch does not contain gives null.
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

void TDesktopView::NoteEdit()
{
    if (host_)
        host_->DesktopEdited();
}

void TDesktopView::ModuleDestroying(TModule *m)
{
    // Nothing that outlives this call may still point at the module or its ports.
    mouse_->Forget(m);
    portFrames_->Forget(m);
    if (host_)
        host_->ModuleDestroying(m);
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

void TDesktopView::resizeEvent(QResizeEvent *e)
{
    // Qt adjusts the scroll area first, so the scroller works from the new geometry.
    QScrollArea::resizeEvent(e);
    scroller_->Resized();
}
