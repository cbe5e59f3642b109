/*
 * Builds the panel of one module and ties it to its slot in the desktop's patch. The constructor
 * looks up the file name, has a plugin or an adapter create the record, enters that in the patch,
 * and then makes ports and face from the rows the record asks for. Title and position live in the
 * patch, while colour, selection and visibility flags live in the panel. Layout must follow a
 * change of title, since the width depends on it. The destructor undoes the steps with the record
 * last.
 */
#include "TModule.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "engine/GxError.h"
#include "TDesktopSelection.h"
#include "TDesktopView.h"
#include "engine/THostRequests.h"
#include "gx_common.h"

namespace {
// Gives a record or throws, so the caller needs no null check. A plugin brings its own operations,
// which must be complete before create is called; for other kinds the adapter fills in ops.
TModuleRecord *createRecord(TModule &module, const TExternal &entry, TModuleOps &ops)
{
    TModuleRecord *record = nullptr;
    if (entry.Kind == mkPlugin) {
        ops = entry.Ops;
        if (!ops.complete())
            throw EGlimmerax(QString("The module library \"%1\" cannot be used.").arg(module.FileName()).toStdString());
        record = ops.create(static_cast<QWidget *>(&module));
    } else {
        TModuleAdapter *adapter = ModuleAdapter(entry.Kind);
        if (!adapter)
            throw EGlimmerax(
                QString("Modules like \"%1\" are not supported by this version.").arg(module.FileName()).toStdString());
        record = adapter->Create(module, entry, ops);
    }
    if (!record)
        throw EGlimmerax(QString("The module \"%1\" could not be created.").arg(module.FileName()).toStdString());
    return record;
}

void fillHostCallbacks(TModuleRecord *record)
{
    record->LoadDesktop = &THostRequests::LoadDesktopCallback;
    // A record without services gets only the LoadDesktop callback.
    if (THostServices *s = record->Services) {
        s->Present = 1;
        s->NextScene = &THostRequests::NextSceneCallback;
        s->NextProgram = &THostRequests::NextProgramCallback;
        s->SetFadeTime = &THostRequests::SetFadeTimeCallback;
        // SelectProgram points to the place for the callback, so it is checked and then written
        // through.
        if (s->SelectProgram)
            *s->SelectProgram = &THostRequests::SelectProgramCallback;
    }
}

// The panel's rows: title, inputs, outputs, and its height.
struct TPanelRows {
    int titleTop, inputsTop, outputsTop, height;
};

// Negative positions ask for the default. With TitleTop and OutputsTop at -1, one input and one
// output, the title goes to 8 + 24 = 32, the outputs to 56, and the height is 80. Without ports
// the title stays at 8 and the height is 32, unless MinHeight is larger.
TPanelRows panelRows(const TModuleRecord &r)
{
    TPanelRows rows{};
    rows.titleTop = r.TitleTop < 0 ? 8 : r.TitleTop;
    // Only exactly -1 makes room for the inputs; other negative values leave the title at 8.
    if (std::clamp(r.InputCount, 0, TModule::MaxPorts) > 0 && r.TitleTop == -1)
        rows.titleTop += 24;
    rows.inputsTop = r.InputsTop < 0 ? 8 : r.InputsTop;
    rows.height = rows.titleTop + 24;
    rows.outputsTop = r.OutputsTop < 0 ? rows.titleTop + 24 : r.OutputsTop;
    if (std::clamp(r.OutputCount, 0, TModule::MaxPorts) > 0)
        rows.height = rows.outputsTop + 24;
    rows.height = std::max(rows.height, r.MinHeight);
    return rows;
}
} // namespace

// Red is in the lowest byte: 0xFF8000 gives blue 255, green 128, red 0. clBtnFace becomes an
// invalid colour, which BgrFromColor turns back into clBtnFace.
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
    : QFrame(owner->Canvas()), desktop_(owner), fileName_(fileName), mouse_(*this), ports_(*this, mouse_),
      face_(*this, mouse_)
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
    TModuleRecord *record = createRecord(*this, *entry, ops);
    TPatch &patch = desktop_->Patch();
    // The throws above come before this, so a module that fails to create takes no slot. The
    // counts are clamped as in panelRows, so ports and rows agree.
    slot_ = patch.Add(entry->Kind, record, ops, std::clamp(record->InputCount, 0, MaxPorts),
                      std::clamp(record->OutputCount, 0, MaxPorts), this);
    patch.Module(slot_).Id = id;
    patch.Module(slot_).RunsEveryPass = entry->Kind == mkPlugin && entry->IsInputModule();
    // A component's nested desktop runs at the component's place in the pass.
    if (entry->Kind == mkComponent && record->Data)
        patch.Module(slot_).Nested = &static_cast<TDesktopView *>(record->Data)->Patch();
    fillHostCallbacks(record);

    const TPanelRows rows = panelRows(*record);
    // Needed before Layout, which measures the title.
    patch.Module(slot_).Title = QString::fromUtf8(record->Name ? record->Name : "");
    ports_.Make(*record, rows.inputsTop, rows.outputsTop);
    setFixedHeight(rows.height);
    face_.Build(rows.titleTop, rows.height);
    ApplyLock(desktop_->Locked());
    Layout();
}

const TPatchModule &TModule::PatchModule() const
{
    return desktop_->Patch().Module(slot_);
}

TModule::~TModule()
{
    // First, while the slot, wires and ports still exist for those who must let go of them. The
    // record goes last, but before Qt frees the panel that a plugin received as its parent widget.
    desktop_->ModuleDestroying(this);
    desktop_->Patch().DisconnectAll(slot_);
    ports_.Clear();
    desktop_->Patch().Remove(slot_); // destroys the record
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

// Hides QWidget::move, which is not virtual: a call through a QWidget pointer would move the panel
// without updating the position in the patch.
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
    face_.UpdatePart(face_.TitleRect());
}

void TModule::Rename(const QString &newTitle)
{
    // An empty title brings back the name from the record.
    SetTitle(newTitle.isEmpty() ? DefaultName() : newTitle);
    Layout();
}

void TModule::Layout()
{
    const int n = std::max(InputCount(), OutputCount());
    const int widthBefore = this->width();
    int width = Record()->Width < 0 ? 0 : Record()->Width;
    // The widest need wins. Three ports need 3 * 24 + 9 = 81; a title 50 pixels wide is rounded up
    // to 56 and needs 56 + 16 = 72, so the panel is 81 wide unless the record asks for more.
    width = std::max(width, n * 24 + 9);
    const QFontMetrics metrics(face_.TitleFont());
    const QString &title = PatchModule().Title;
    const int t = metrics.horizontalAdvance(title);
    width = std::max(width, static_cast<int>(std::ceil(t / 8.0)) * 8 + 16);
    setFixedWidth(width);
    // As tall as a label of the title asks to be.
    const int titleHeight = metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignTop, title).height();
    face_.FitTitle(width, titleHeight);
    // The outputs are placed by the final width, so this comes after the title has had its say.
    ports_.PlaceOutputs(width);
    face_.PlaceParts();
    update();
    // The ports moved with the new width: the wires and the selection band
    // around the panel are drawn by the canvas, which must draw them anew.
    if (width != widthBefore && isVisible())
        desktop_->Canvas()->update();
}

void TModule::SetColor(int32_t bgr)
{
    color_ = bgr;
    face_.UpdatePart(face_.ColorStripRect());
}

void TModule::SetSelected(bool on)
{
    // Setting the same state again must not redraw the ring.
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
    // A hidden module stays on screen while hidden modules are shown, so hidden_ and the widget's
    // own visibility can differ.
    setVisible(!hidden_ || desktop_->ShowHiddenModules());
    face_.UpdatePart(face_.TitleRect()); // a hidden module's title is grey
}

void TModule::SetUsedForScene(bool on)
{
    usedForScene_ = on;
    if (face_.HasSceneButton())
        face_.UpdatePart(face_.SceneButtonRect());
}

std::string TModule::SaveSettings() const
{
    std::string buffer(GX_TEXT_BUFFER + 1, '\0');
    const int32_t n = Ops().save(Record(), buffer.data(), GX_TEXT_BUFFER);
    // The module reports how much it wrote. A negative count gives an empty string, and one beyond
    // the buffer is cut to its size.
    buffer.resize(static_cast<size_t>(std::clamp(n, 0, GX_TEXT_BUFFER)));
    return buffer;
}

bool TModule::event(QEvent *e)
{
    // What the mouse part takes does not reach QFrame; the rest is handled as usual.
    return mouse_.Take(e) || QFrame::event(e);
}

void TModule::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    // QFrame's own painting is not called, so the face must cover the whole region, as the opaque
    // attribute promises Qt.
    face_.Paint(p, e->region());
}
