#include "TModule.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <qdrawutil.h>

#include <cmath>

#include "engine/GxError.h"
#include "Bitmaps.h"
#include "TDesktopMouse.h"
#include "TDesktopScroller.h"
#include "TDesktopSelection.h"
#include "TDesktopView.h"
#include "TPortFaces.h"
#include "TPortFrames.h"
#include "TPortNumbers.h"
#include "TTitleFace.h"
#include "engine/THostRequests.h"
#include "gx_common.h"

namespace {
const QColor kTitleColor(0, 50, 83);
// On a dark panel the classic dark blue cannot be read: a light blue of the
// same hue takes its place.
QColor titleColorOn(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(140, 195, 240) : kTitleColor;
}
// The title sits at the top of its box, centred, as a label lays out plain text.
constexpr int kTitleFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextForceLeftToRight;

QStringList splitNames(const char *names)
{
    return QString::fromUtf8(names ? names : "").split('|');
}
} // namespace

// Shows the panel's title, scene button, colour strip and settings icon above the
// module's own widgets where those overlap them; its mask is the parts, and it
// passes every event to the panel.
class TModuleChrome : public QWidget {
public:
    explicit TModuleChrome(TModule *module) : QWidget(module), module_(module) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        module_->paintChrome(p, e->region());
    }
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: return module_->event(e);
        case QEvent::MouseButtonPress: module_->mousePressEvent(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseButtonRelease: module_->mouseReleaseEvent(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseButtonDblClick: module_->mouseDoubleClickEvent(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseMove: module_->mouseMoveEvent(static_cast<QMouseEvent *>(e)); return true;
        default: return QWidget::event(e);
        }
    }

private:
    TModule *module_;
};

QColor ColorFromBgr(int32_t bgr)
{
    if (bgr == TModule::clBtnFace)
        return QColor();
    const uint32_t v = static_cast<uint32_t>(bgr);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int32_t BgrFromColor(const QColor &c)
{
    if (!c.isValid())
        return TModule::clBtnFace;
    return static_cast<int32_t>((static_cast<uint32_t>(c.blue()) << 16)
                                | (static_cast<uint32_t>(c.green()) << 8) | c.red());
}

TModule::TModule(TDesktopView *owner, const QString &fileName, const QString &id)
    : QFrame(owner->Canvas()), desktop_(owner), fileName_(fileName)
{
    setVisible(false);
    // The face fills every pixel it repaints: Qt's own background fill, with a
    // painter of its own, would only be painted over.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true); // ports show their status when the mouse comes over them
    const TExternal *entry = GxRegistry().Find(fileName);
    if (!entry)
        throw EGlimmerax(QString("This desktop depends on the \"%1\" extension. Please\r\nmake sure it is "
                                 "available, restart the program and try again.")
                             .arg(fileName)
                             .toStdString());
    TModuleOps ops;
    TModuleRecord *record = createRecord(*entry, ops);
    TPatch &patch = desktop_->Patch();
    slot_ = patch.Add(entry->Kind, record, ops, std::clamp(record->InputCount, 0, MaxPorts),
                      std::clamp(record->OutputCount, 0, MaxPorts), this);
    patch.Module(slot_).Id = id;
    patch.Module(slot_).RunsEveryPass = entry->Kind == mkPlugin && entry->IsInputModule();
    // A component's nested desktop runs at the component's place in the pass.
    if (entry->Kind == mkComponent && record->Data)
        patch.Module(slot_).Nested = &static_cast<TDesktopView *>(record->Data)->Patch();
    fillHostCallbacks();
    buildPanel();
}

const TPatchModule &TModule::PatchModule() const
{
    return desktop_->Patch().Module(slot_);
}

TModuleRecord *TModule::createRecord(const TExternal &entry, TModuleOps &ops)
{
    TModuleRecord *record = nullptr;
    if (entry.Kind == mkPlugin) {
        ops = entry.Ops;
        if (!ops.complete())
            throw EGlimmerax(QString("The module library \"%1\" cannot be used.").arg(fileName_).toStdString());
        record = ops.create(static_cast<QWidget *>(this));
    } else {
        TModuleAdapter *adapter = ModuleAdapter(entry.Kind);
        if (!adapter)
            throw EGlimmerax(
                QString("Modules like \"%1\" are not supported by this version.").arg(fileName_).toStdString());
        record = adapter->Create(*this, entry, ops);
    }
    if (!record)
        throw EGlimmerax(QString("The module \"%1\" could not be created.").arg(fileName_).toStdString());
    return record;
}

void TModule::fillHostCallbacks()
{
    TModuleRecord *record = Record();
    record->LoadDesktop = &THostRequests::LoadDesktopCallback;
    if (THostServices *s = record->Services) {
        s->Present = 1;
        s->NextScene = &THostRequests::NextSceneCallback;
        s->NextProgram = &THostRequests::NextProgramCallback;
        s->SetFadeTime = &THostRequests::SetFadeTimeCallback;
        if (s->SelectProgram)
            *s->SelectProgram = &THostRequests::SelectProgramCallback;
    }
}

void TModule::buildPanel()
{
    const TModuleRecord &r = *Record();
    QFont f("Sans Serif");
    f.setPointSize(8);
    f.setBold(true);
    titleFont_ = f.resolve(font());
    desktop_->Patch().Module(slot_).Title = QString::fromUtf8(r.Name ? r.Name : "");
    int titleTop = r.TitleTop < 0 ? 8 : r.TitleTop;

    const int inputCount = std::clamp(r.InputCount, 0, MaxPorts);
    const int outputCount = std::clamp(r.OutputCount, 0, MaxPorts);
    if (inputCount > 0) {
        if (r.TitleTop == -1)
            titleTop += 24;
        const QStringList names = splitNames(r.InputNames);
        const int top = r.InputsTop < 0 ? 8 : r.InputsTop;
        for (int i = 1; i <= inputCount; ++i) {
            auto *in = new TInput(this, i, names.value(i - 1));
            in->move(8 + 24 * (i - 1), top);
            inputs_.push_back(in);
        }
    }
    titleRect_.moveTo(1, titleTop);
    int height = titleTop + 24;
    if (outputCount > 0) {
        const QStringList names = splitNames(r.OutputNames);
        const int top = r.OutputsTop < 0 ? titleTop + 24 : r.OutputsTop;
        for (int i = 1; i <= outputCount; ++i) {
            auto *out = new TOutput(this, i, names.value(i - 1));
            out->move(0, top);
            outputs_.push_back(out);
        }
        height = top + 24;
    }
    if (height < r.MinHeight)
        height = r.MinHeight;
    setFixedHeight(height);

    hasSceneButton_ = HasSceneSupport();
    if (hasSceneButton_)
        sceneButtonTop_ = height - GxBitmap("usedforsceneup").height() - 1;
    hasSettingsIcon_ = r.HasSettings != 0;
    ApplyLock(desktop_->Locked());
    Layout();
}

TModule::~TModule()
{
    desktop_->ModuleDestroying(this);
    desktop_->Patch().DisconnectAll(slot_);
    hoveredPort_ = pressedPort_ = nullptr;
    for (TInput *in : inputs_)
        delete in;
    for (TOutput *out : outputs_)
        delete out;
    inputs_.clear();
    outputs_.clear();
    desktop_->Patch().Remove(slot_); // destroys the record
}

TInput *TModule::Input(int i) const
{
    return i >= 1 && i <= InputCount() ? inputs_[i - 1] : nullptr;
}

TOutput *TModule::Output(int i) const
{
    return i >= 1 && i <= OutputCount() ? outputs_[i - 1] : nullptr;
}

void TModule::DisconnectAll()
{
    desktop_->Patch().DisconnectAll(slot_);
}

QString TModule::DefaultName() const
{
    const TModuleRecord *r = Record();
    return QString::fromUtf8(r && r->Name ? r->Name : "");
}

void TModule::move(int left, int top)
{
    TPatchModule &m = desktop_->Patch().Module(slot_);
    m.Left = left;
    m.Top = top;
    QFrame::move(left, top);
}

void TModule::SetTitle(const QString &title)
{
    desktop_->Patch().Module(slot_).Title = title;
    updateChrome(titleRect_);
}

void TModule::Rename(const QString &newTitle)
{
    SetTitle(newTitle.isEmpty() ? DefaultName() : newTitle);
    Layout();
}

void TModule::Layout()
{
    const int n = std::max(InputCount(), OutputCount());
    const int widthBefore = this->width();
    int width = Record()->Width < 0 ? 0 : Record()->Width;
    width = std::max(width, n * 24 + 9);
    const QFontMetrics metrics(titleFont_);
    const QString &title = PatchModule().Title;
    const int t = metrics.horizontalAdvance(title);
    width = std::max(width, static_cast<int>(std::ceil(t / 8.0)) * 8 + 16);
    setFixedWidth(width);
    // As tall as a label of the title asks to be.
    const int titleHeight = metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignTop, title).height();
    titleRect_ = QRect(1, titleRect_.y(), width - 2, titleHeight);
    const int outputs = OutputCount();
    for (int i = 1; i <= outputs; ++i)
        outputs_[i - 1]->move(24 * (i - 1) + width - 24 * outputs - 1, outputs_[i - 1]->y());
    placeChrome();
    update();
    // The ports moved with the new width: the wires and the selection band
    // around the panel are drawn by the canvas, which must draw them anew.
    if (width != widthBefore && isVisible())
        desktop_->Canvas()->update();
}

void TModule::SetColor(int32_t bgr)
{
    color_ = bgr;
    updateChrome(ColorStripRect());
}

void TModule::SetSelected(bool on)
{
    if (selected_ == on)
        return;
    selected_ = on;
    desktop_->Selection().SelectionChanged(this);
}

void TModule::SetHidden(bool on)
{
    hidden_ = on;
    ApplyVisibility();
}

void TModule::ApplyVisibility()
{
    setVisible(!hidden_ || desktop_->ShowHiddenModules());
    updateChrome(titleRect_); // a hidden module's title is grey
}

void TModule::SetUsedForScene(bool on)
{
    usedForScene_ = on;
    if (hasSceneButton_)
        updateChrome(SceneButtonRect());
}

void TModule::ApplyLock(bool locked)
{
    locked_ = locked;
    if (underMouse())
        // Through the desktop: at a zoom Qt's own mapping misses the scale.
        setCursorFor(partAt(mapFrom(desktop_->Canvas(), desktop_->Scroller().CanvasFromGlobal(QCursor::pos()))));
}

std::string TModule::SaveSettings() const
{
    std::string buffer(GX_TEXT_BUFFER + 1, '\0');
    const int32_t n = Ops().save(Record(), buffer.data(), GX_TEXT_BUFFER);
    buffer.resize(static_cast<size_t>(std::clamp(n, 0, GX_TEXT_BUFFER)));
    return buffer;
}

TConnector *TModule::PortAt(const QPoint &at) const
{
    for (TInput *in : inputs_)
        if (in->Rect().contains(at))
            return in;
    for (TOutput *out : outputs_)
        if (out->Rect().contains(at))
            return out;
    return nullptr;
}

TConnector *TModule::PortUnder(const QPoint &at) const
{
    const Part part = partAt(at);
    if (part == Part::ColorStrip || part == Part::SettingsIcon || part == Part::SceneButton)
        return nullptr;
    return PortAt(at);
}

QRect TModule::SettingsIconRect() const
{
    return hasSettingsIcon_ ? QRect(QPoint(width() - 11, 1), GxBitmap("settings").size()) : QRect();
}

QRect TModule::SceneButtonRect() const
{
    if (!hasSceneButton_)
        return QRect();
    const QSize size = GxBitmap("usedforsceneup").size();
    return QRect(QPoint(width() - size.width() - 1, sceneButtonTop_), size);
}

TModule::Part TModule::partAt(const QPoint &at) const
{
    if (SettingsIconRect().contains(at))
        return Part::SettingsIcon;
    if (ColorStripRect().contains(at))
        return Part::ColorStrip;
    if (SceneButtonRect().contains(at))
        return Part::SceneButton;
    if (titleRect_.contains(at))
        return Part::Title;
    return Part::Face;
}

bool TModule::titleRenames() const
{
    return !locked_ && !desktop_->Locked();
}

void TModule::setCursorFor(Part part)
{
    if (part == Part::SettingsIcon || part == Part::SceneButton || (part == Part::Title && titleRenames()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TModule::PortFaceChanged()
{
    // A hidden panel paints its whole face when it is shown.
    if (portsQueued_ || !isVisible())
        return;
    portsQueued_ = true;
    desktop_->PortFrames().Queue(this);
}

void TModule::FlushPorts()
{
    portsQueued_ = false;
    const bool seen = isVisible() && desktop_->Scroller().PanelSeen(geometry());
    // One rectangle around the changed ports: every separate rectangle of a
    // window's repaint costs Qt more than the pixels between them.
    QRect changed;
    for (TInput *in : inputs_)
        if (in->TakeFaceChange())
            changed |= in->Rect();
    for (TOutput *out : outputs_)
        if (out->TakeFaceChange())
            changed |= out->Rect();
    if (seen && !changed.isEmpty())
        update(changed);
}

void TModule::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // The region, not its bounding box: only the parts asked for are painted
    // (a pass's repaint is one rectangle around the changed ports; the title
    // it may hold is copied from its kept image).
    const QRegion &dirty = e->region();
    const QBrush &background = palette().brush(backgroundRole());
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    bool bevel = false;
    for (const QRect &r : dirty) {
        bevel = bevel || !inside.contains(r);
        // A port's square is covered by its face: the common repaint fills nothing.
        if (!portCovers(r))
            p.fillRect(r, background);
    }
    // The raised one-pixel bevel a panel frame draws, without the frame's trip
    // through the style; only when the repaint reaches it. Selection shows as
    // the desktop's band around the panel.
    if (bevel)
        qDrawShadePanel(&p, rect(), palette(), false, 1);
    TPortNumbers &numbers = desktop_->PortNumbers();
    TPortFaces &faces = desktop_->PortFaces();
    for (const TInput *in : inputs_)
        if (dirty.intersects(in->Rect()))
            in->Paint(p, faces, numbers);
    for (const TOutput *out : outputs_)
        if (dirty.intersects(out->Rect()))
            out->Paint(p, faces, numbers);
    if (!chrome_)
        paintChrome(p, dirty);
}

bool TModule::portTouches(const QRect &r) const
{
    for (const TInput *in : inputs_)
        if (in->Rect().intersects(r))
            return true;
    for (const TOutput *out : outputs_)
        if (out->Rect().intersects(r))
            return true;
    return false;
}

bool TModule::portCovers(const QRect &r) const
{
    for (const TInput *in : inputs_)
        if (in->Rect().contains(r))
            return true;
    for (const TOutput *out : outputs_)
        if (out->Rect().contains(r))
            return true;
    return false;
}

void TModule::paintChrome(QPainter &p, const QRegion &dirty) const
{
    // The parts lie above the ports.
    const QString &title = PatchModule().Title;
    if (!title.isEmpty() && dirty.intersects(titleRect_)) {
        const QColor pen = hidden_ ? QColor(Qt::gray) : titleColorOn(palette());
        const QBrush &background = palette().brush(backgroundRole());
        // Kept as an image where it lies on the plain panel; over ports or the
        // module's own widgets (the chrome child) it is drawn as text.
        if (!chrome_ && background.style() == Qt::SolidPattern && !portTouches(titleRect_)) {
            titleFace_.Draw(p, titleRect_, kTitleFlags, titleFont_, pen, background.color(), title);
        } else {
            p.save();
            p.setFont(titleFont_);
            p.setPen(pen);
            p.drawText(titleRect_, kTitleFlags, title);
            p.restore();
        }
    }
    if (hasSceneButton_ && dirty.intersects(SceneButtonRect()))
        p.drawPixmap(SceneButtonRect().topLeft(), GxBitmap(usedForScene_ ? "usedforscenedown" : "usedforsceneup"));
    const QColor strip = ColorFromBgr(color_);
    if (strip.isValid() && dirty.intersects(ColorStripRect())) // no colour: the panel shows through
        p.fillRect(ColorStripRect(), strip);
    if (hasSettingsIcon_ && dirty.intersects(SettingsIconRect()))
        p.drawPixmap(SettingsIconRect().topLeft(), GxBitmap("settings"));
}

void TModule::updateChrome(const QRect &r)
{
    if (chrome_)
        chrome_->update(r);
    else
        update(r);
}

QRegion TModule::chromeRegion() const
{
    QRegion region = QRegion(titleRect_) + ColorStripRect();
    if (hasSettingsIcon_)
        region += SettingsIconRect();
    if (hasSceneButton_)
        region += SceneButtonRect();
    return region;
}

void TModule::placeChrome()
{
    const QRegion parts = chromeRegion();
    if (!chrome_) {
        bool covered = false;
        for (QObject *child : children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && parts.intersects(w->geometry()))
                covered = true;
        if (!covered)
            return;
        chrome_ = new TModuleChrome(this);
    }
    chrome_->setGeometry(rect());
    chrome_->setMask(parts);
    chrome_->raise();
    chrome_->show();
    chrome_->update();
}

bool TModule::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(e);
        if (partAt(help->pos()) == Part::SceneButton) {
            QToolTip::showText(help->globalPos(), "Use for scene", this, SceneButtonRect());
            return true;
        }
        if (const TConnector *port = PortAt(help->pos())) {
            if (port->Hint().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), port->Hint(), this, port->Rect());
            return true;
        }
    }
    return QFrame::event(e);
}

void TModule::leaveEvent(QEvent *e)
{
    hoveredPort_ = nullptr;
    QFrame::leaveEvent(e);
}

// The parts behave as the small widgets they replace: the scene button takes the
// press, an unlocked title takes press and release (a left click renames), the
// settings icon takes the release (it opens the settings); everything else reaches
// the face. The part a press landed on keeps the mouse until every button is up,
// and the parts see no moves without a button.
void TModule::mousePressEvent(QMouseEvent *e)
{
    grabbedBy_ = partAt(e->position().toPoint());
    if (grabbedBy_ == Part::SceneButton) {
        desktop_->Selection().ToggleSceneFlag(this);
        return;
    }
    // A press on the title moves the module like the rest of the face; the
    // desktop tells a click there (rename) from a drag.
    facePress(e);
}

void TModule::mouseDoubleClickEvent(QMouseEvent *e)
{
    grabbedBy_ = partAt(e->position().toPoint());
    facePress(e); // no part takes a double click: a press of the face
}

void TModule::mouseMoveEvent(QMouseEvent *e)
{
    const bool buttons = e->buttons() != Qt::NoButton;
    const Part part = buttons && grabbedBy_ != Part::None ? grabbedBy_ : partAt(e->position().toPoint());
    if (!buttons) {
        setCursorFor(part);
        if (part != Part::Face)
            return;
    }
    faceMove(e);
}

void TModule::mouseReleaseEvent(QMouseEvent *e)
{
    const Part part = grabbedBy_ != Part::None ? grabbedBy_ : partAt(e->position().toPoint());
    if (e->buttons() == Qt::NoButton)
        grabbedBy_ = Part::None;
    if (part == Part::SettingsIcon) {
        if (desktop_->Host())
            desktop_->Host()->OpenSettings(this);
        return;
    }
    faceRelease(e);
}

void TModule::facePress(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (TConnector *port = PortAt(at)) {
        pressedPort_ = port;
        pressedPanel_ = false;
        port->MousePress(e->button());
        return;
    }
    pressedPort_ = nullptr;
    pressedPanel_ = true;
    desktop_->Mouse().ModuleMousePress(this, e);
}

void TModule::faceMove(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    if (pressedPort_ && e->buttons() != Qt::NoButton) {
        pressedPort_->MouseMove(at);
        return;
    }
    if (e->buttons() == Qt::NoButton) {
        if (TConnector *port = PortAt(at)) {
            if (port != hoveredPort_) {
                hoveredPort_ = port;
                port->MouseEnter();
            }
            return;
        }
        hoveredPort_ = nullptr;
    }
    desktop_->Mouse().ModuleMouseMove(this, e);
}

void TModule::faceRelease(QMouseEvent *e)
{
    // The release belongs to what the press landed on, as with a mouse grab.
    TConnector *port = pressedPort_;
    if (!port && !pressedPanel_)
        port = PortAt(e->position().toPoint());
    if (e->buttons() == Qt::NoButton) {
        pressedPort_ = nullptr;
        pressedPanel_ = false;
    }
    if (port)
        port->MouseRelease(e->button(), e->position().toPoint());
    else
        desktop_->Mouse().ModuleMouseRelease(this, e);
}
