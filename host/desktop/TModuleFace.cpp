#include "TModuleFace.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "Bitmaps.h"
#include "TDesktopView.h"
#include "TModule.h"
#include "TModuleMouse.h"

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
} // namespace

// Shows the panel's title, scene button, colour strip and settings icon above the
// module's own widgets where those overlap them; its mask is the parts, and it
// passes every event to the panel.
class TModuleChrome : public QWidget {
public:
    TModuleChrome(TModule *module, TModuleMouse &mouse) : QWidget(module), module_(module), mouse_(mouse)
    {
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        module_->Face().PaintParts(p, e->region());
    }
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: return module_->event(e);
        case QEvent::MouseButtonPress: mouse_.Press(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseButtonRelease: mouse_.Release(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseButtonDblClick: mouse_.DoubleClick(static_cast<QMouseEvent *>(e)); return true;
        case QEvent::MouseMove: mouse_.Move(static_cast<QMouseEvent *>(e)); return true;
        default: return QWidget::event(e);
        }
    }

private:
    TModule *module_;
    TModuleMouse &mouse_;
};

TModuleFace::TModuleFace(TModule &module, TModuleMouse &mouse) : module_(module), mouse_(mouse) {}

void TModuleFace::Build(int titleTop, int panelHeight)
{
    QFont f("Sans Serif");
    f.setPointSize(8);
    f.setBold(true);
    titleFont_ = f.resolve(module_.font());
    titleRect_.moveTo(1, titleTop);
    hasSceneButton_ = module_.HasSceneSupport();
    if (hasSceneButton_)
        sceneButtonTop_ = panelHeight - GxBitmap("usedforsceneup").height() - 1;
    hasSettingsIcon_ = module_.Record()->HasSettings != 0;
}

void TModuleFace::FitTitle(int panelWidth, int titleHeight)
{
    titleRect_ = QRect(1, titleRect_.y(), panelWidth - 2, titleHeight);
}

QRect TModuleFace::ColorStripRect() const
{
    return QRect(1, 1, module_.width() - 2, 5);
}

QRect TModuleFace::SettingsIconRect() const
{
    return hasSettingsIcon_ ? QRect(QPoint(module_.width() - 11, 1), GxBitmap("settings").size()) : QRect();
}

QRect TModuleFace::SceneButtonRect() const
{
    if (!hasSceneButton_)
        return QRect();
    const QSize size = GxBitmap("usedforsceneup").size();
    return QRect(QPoint(module_.width() - size.width() - 1, sceneButtonTop_), size);
}

TModuleFace::Part TModuleFace::PartAt(const QPoint &at) const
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

TConnector *TModuleFace::PortUnder(const QPoint &at) const
{
    const Part part = PartAt(at);
    if (part == Part::ColorStrip || part == Part::SettingsIcon || part == Part::SceneButton)
        return nullptr;
    return module_.Ports().At(at);
}

void TModuleFace::Paint(QPainter &p, const QRegion &dirty) const
{
    // The region, not its bounding box: only the parts asked for are painted
    // (a pass's repaint is one rectangle around the changed ports; the title
    // it may hold is copied from its kept image).
    const QBrush &background = module_.palette().brush(module_.backgroundRole());
    const QRect inside = module_.rect().adjusted(1, 1, -1, -1);
    const TModulePorts &ports = module_.Ports();
    bool bevel = false;
    for (const QRect &r : dirty) {
        bevel = bevel || !inside.contains(r);
        // A port's square is covered by its face: the common repaint fills nothing.
        if (!ports.Cover(r))
            p.fillRect(r, background);
    }
    // The raised one-pixel bevel a panel frame draws, without the frame's trip
    // through the style; only when the repaint reaches it. Selection shows as
    // the desktop's band around the panel.
    if (bevel)
        qDrawShadePanel(&p, module_.rect(), module_.palette(), false, 1);
    TDesktopView *desktop = module_.Desktop();
    ports.Paint(p, dirty, desktop->PortFaces(), desktop->PortNumbers());
    if (!chrome_)
        PaintParts(p, dirty);
}

void TModuleFace::PaintParts(QPainter &p, const QRegion &dirty) const
{
    // The parts lie above the ports.
    const QString &title = module_.PatchModule().Title;
    const QPalette &palette = module_.palette();
    if (!title.isEmpty() && dirty.intersects(titleRect_)) {
        const QColor pen = module_.Hidden() ? QColor(Qt::gray) : titleColorOn(palette);
        const QBrush &background = palette.brush(module_.backgroundRole());
        // Kept as an image where it lies on the plain panel; over ports or the
        // module's own widgets (the chrome child) it is drawn as text.
        if (!chrome_ && background.style() == Qt::SolidPattern && !module_.Ports().Touch(titleRect_)) {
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
        p.drawPixmap(SceneButtonRect().topLeft(),
                     GxBitmap(module_.UsedForScene() ? "usedforscenedown" : "usedforsceneup"));
    const QColor strip = ColorFromBgr(module_.Color());
    if (strip.isValid() && dirty.intersects(ColorStripRect())) // no colour: the panel shows through
        p.fillRect(ColorStripRect(), strip);
    if (hasSettingsIcon_ && dirty.intersects(SettingsIconRect()))
        p.drawPixmap(SettingsIconRect().topLeft(), GxBitmap("settings"));
}

void TModuleFace::UpdatePart(const QRect &r)
{
    if (chrome_)
        chrome_->update(r);
    else
        module_.update(r);
}

QRegion TModuleFace::partsRegion() const
{
    QRegion region = QRegion(titleRect_) + ColorStripRect();
    if (hasSettingsIcon_)
        region += SettingsIconRect();
    if (hasSceneButton_)
        region += SceneButtonRect();
    return region;
}

void TModuleFace::PlaceParts()
{
    const QRegion parts = partsRegion();
    if (!chrome_) {
        bool covered = false;
        for (QObject *child : module_.children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && parts.intersects(w->geometry()))
                covered = true;
        if (!covered)
            return;
        chrome_ = new TModuleChrome(&module_, mouse_);
    }
    chrome_->setGeometry(module_.rect());
    chrome_->setMask(parts);
    chrome_->raise();
    chrome_->show();
    chrome_->update();
}
