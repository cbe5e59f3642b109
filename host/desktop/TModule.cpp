#include "TModule.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include "engine/GxError.h"
#include "TBitmaps.h"
#include "TDesktopView.h"
#include "engine/THostRequests.h"
#include "gx_common.h"

namespace {
const QColor kTitleColor(0, 50, 83);

QStringList splitNames(const char *names)
{
    return QString::fromUtf8(names ? names : "").split('|');
}
} // namespace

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

void TModuleColor::paintEvent(QPaintEvent *)
{
    if (!Fill.isValid())
        return; // no colour: the panel shows through
    QPainter p(this);
    p.fillRect(rect(), Fill);
}

TModule::TModule(TDesktopView *owner, const QString &fileName, const QString &id)
    : QFrame(owner->Canvas()), desktop_(owner), fileName_(fileName), id_(id)
{
    setVisible(false);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMouseTracking(true); // ports show their status when the mouse comes over them
    portFont_ = QFont("Arial");
    portFont_.setPointSize(7);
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
    title_ = new QLabel(this);
    QFont f("Sans Serif");
    f.setPointSize(8);
    f.setBold(true);
    title_->setFont(f);
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, kTitleColor);
    title_->setPalette(pal);
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title_->setText(QString::fromUtf8(r.Name ? r.Name : ""));
    title_->installEventFilter(this);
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
    title_->move(1, titleTop);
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

    if (HasSceneSupport()) {
        sceneButton_ = new QLabel(this);
        sceneButton_->setPixmap(GxBitmap("usedforsceneup"));
        sceneButton_->adjustSize();
        sceneButton_->setCursor(Qt::PointingHandCursor);
        sceneButton_->setToolTip("Use for scene");
        sceneButton_->move(0, height - sceneButton_->height() - 1);
        sceneButton_->installEventFilter(this);
    }
    colorStrip_ = new TModuleColor(this);
    colorStrip_->setGeometry(1, 1, 10, 5);
    colorStrip_->installEventFilter(this);
    if (r.HasSettings) {
        settingsIcon_ = new QLabel(this);
        settingsIcon_->setPixmap(GxBitmap("settings"));
        settingsIcon_->adjustSize();
        settingsIcon_->setCursor(Qt::PointingHandCursor);
        settingsIcon_->move(0, 1);
        settingsIcon_->installEventFilter(this);
    }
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
    delete title_;
    delete sceneButton_;
    delete colorStrip_;
    delete settingsIcon_;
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

void TModule::SetTitle(const QString &title)
{
    title_->setText(title);
}

void TModule::Rename(const QString &newTitle)
{
    SetTitle(newTitle.isEmpty() ? DefaultName() : newTitle);
    Layout();
}

void TModule::Layout()
{
    const int n = std::max(InputCount(), OutputCount());
    int width = Record()->Width < 0 ? 0 : Record()->Width;
    width = std::max(width, n * 24 + 9);
    const int t = title_->fontMetrics().horizontalAdvance(title_->text());
    width = std::max(width, static_cast<int>(std::ceil(t / 8.0)) * 8 + 16);
    setFixedWidth(width);
    title_->setGeometry(1, title_->y(), width - 2, title_->sizeHint().height());
    const int outputs = OutputCount();
    for (int i = 1; i <= outputs; ++i)
        outputs_[i - 1]->move(24 * (i - 1) + width - 24 * outputs - 1, outputs_[i - 1]->y());
    if (sceneButton_)
        sceneButton_->move(width - sceneButton_->width() - 1, sceneButton_->y());
    colorStrip_->setGeometry(1, 1, width - 2, 5);
    if (settingsIcon_) {
        settingsIcon_->move(width - 11, 1);
        settingsIcon_->raise();
    }
    update();
}

void TModule::SetColor(int32_t bgr)
{
    color_ = bgr;
    colorStrip_->Fill = ColorFromBgr(bgr);
    colorStrip_->update();
}

void TModule::SetSelected(bool on)
{
    if (selected_ == on)
        return;
    selected_ = on;
    setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    desktop_->SelectionChanged(this);
}

void TModule::SetHidden(bool on)
{
    hidden_ = on;
    ApplyVisibility();
}

void TModule::ApplyVisibility()
{
    setVisible(!hidden_ || desktop_->ShowHiddenModules());
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, hidden_ ? QColor(Qt::gray) : kTitleColor);
    title_->setPalette(pal);
}

void TModule::SetUsedForScene(bool on)
{
    usedForScene_ = on;
    if (sceneButton_)
        sceneButton_->setPixmap(GxBitmap(on ? "usedforscenedown" : "usedforsceneup"));
}

void TModule::ApplyLock(bool locked)
{
    locked_ = locked;
    title_->setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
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

TConnector *TModule::PortUnder(QWidget *child, const QPoint &at) const
{
    for (QWidget *w = child; w && w != this; w = w->parentWidget())
        if (w == colorStrip_ || w == settingsIcon_ || w == sceneButton_)
            return nullptr;
    return PortAt(at);
}

void TModule::UpdatePort(const QRect &r)
{
    if (isVisible() && desktop_->PanelSeen(geometry()))
        update(r);
}

void TModule::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setFont(portFont_);
    const QRect dirty = e->rect();
    for (const TInput *in : inputs_)
        if (dirty.intersects(in->Rect()))
            in->Paint(p);
    for (const TOutput *out : outputs_)
        if (dirty.intersects(out->Rect()))
            out->Paint(p);
}

bool TModule::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(e);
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

void TModule::mousePressEvent(QMouseEvent *e)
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
    desktop_->ModuleMousePress(this, e);
}

void TModule::mouseMoveEvent(QMouseEvent *e)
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
    desktop_->ModuleMouseMove(this, e);
}

void TModule::mouseReleaseEvent(QMouseEvent *e)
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
        desktop_->ModuleMouseRelease(this, e);
}

bool TModule::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
        return QFrame::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    if (watched == colorStrip_ || watched == title_) {
        // Both count as the panel: a press moves the module; the desktop tells a
        // click on the title (rename) from a drag.
        QWidget *w = static_cast<QWidget *>(watched);
        QMouseEvent mapped(t, w->mapTo(this, me->position()), me->globalPosition(), me->button(), me->buttons(),
                           me->modifiers());
        if (t == QEvent::MouseButtonPress)
            mousePressEvent(&mapped);
        else if (t == QEvent::MouseMove)
            mouseMoveEvent(&mapped);
        else
            mouseReleaseEvent(&mapped);
        return true;
    } else if (watched == settingsIcon_ && t == QEvent::MouseButtonRelease) {
        desktop_->OpenSettings(this);
        return true;
    } else if (watched == sceneButton_ && t == QEvent::MouseButtonPress) {
        desktop_->ToggleSceneFlag(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
