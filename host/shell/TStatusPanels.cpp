/*
 * Builds the status bar and keeps its panels and signs in step with the window. Build() must come
 * first, and after the menus exist, since it sets the status bar action's check mark. Before that
 * SetText() and ShowError() do nothing, while the sign and zoom updates need the labels to be
 * there. Panels are addressed by index 0 to 4, and SetText() and Text() ignore other numbers.
 */
#include "TStatusPanels.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <QStatusBar>

#include "TDmxStatus.h"
#include "TGlimmeraxSettings.h"
#include "TMainMenus.h"
#include "TformGlimmerax.h"
#include "desktop/TDesktopScroller.h"
#include "desktop/TDesktopZoom.h"
#include "gx_platform.h"

namespace {
// "LOCKED" after a padlock drawn by hand: no font needs to hold a lock glyph.
class TLockSign : public QLabel {
public:
    explicit TLockSign(QWidget *parent) : QLabel("LOCKED", parent) { setIndent(0); }

protected:
    // The label paints its background and text first, then the padlock goes into the left padding.
    // At a height of 20, h is 14 and the body runs from x = 6 to 17.2, inside the 22 pixels the
    // style sheet keeps free; a larger padlock needs more padding.
    void paintEvent(QPaintEvent *e) override
    {
        QLabel::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(foregroundRole());
        const qreal h = std::min<qreal>(height() - 6, 14);
        const QRectF body(6, (height() - h) / 2 + h * 0.42, h * 0.8, h * 0.58);
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        const qreal shackle = body.width() * 0.62;
        // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at half the rectangle's height, 0.07 h above the body (-0.42 h + 0.35 h), and the
        // two short lines close that gap.
        p.drawArc(QRectF(body.center().x() - shackle / 2, body.top() - h * 0.42, shackle, h * 0.7), 0, 180 * 16);
        p.drawLine(QPointF(body.center().x() - shackle / 2, body.top() - h * 0.07),
                   QPointF(body.center().x() - shackle / 2, body.top()));
        p.drawLine(QPointF(body.center().x() + shackle / 2, body.top() - h * 0.07),
                   QPointF(body.center().x() + shackle / 2, body.top()));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(body, 1.5, 1.5);
    }
};
} // namespace

void TStatusPanels::Build()
{
    QStatusBar *bar = w_.statusBar();
    // The first width is not used: panel 0 stretches over the room the others leave.
    const int widths[5] = {0, 55, 40, 170, 125};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            bar->addWidget(panels_[i], 1);
        } else {
            panels_[i]->setFixedWidth(widths[i]);
            if (i <= 2)
                panels_[i]->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(panels_[i]);
        }
    }
    // The state signs sit left of the fixed panels (index 1: after panel 0,
    // the only normal widget) and show only while on.
    pausedSign_ = new QLabel("PAUSED", bar);
    pausedSign_->setObjectName("pausedSign");
    pausedSign_->setAlignment(Qt::AlignCenter);
    pausedSign_->setStyleSheet("QLabel { background: #c62828; color: white; font-weight: bold; padding: 0 6px; }");
    lockSign_ = new TLockSign(bar);
    lockSign_->setObjectName("lockSign");
    lockSign_->setAlignment(Qt::AlignCenter);
    // Room on the left for the padlock.
    lockSign_->setStyleSheet("QLabel { background: #1565c0; color: white; font-weight: bold; padding: 0 6px 0 22px; }");
    lockSign_->setToolTip("The desktop is locked against editing (Tools > Lock, F12)");
    zoomSign_ = new QLabel(bar);
    zoomSign_->setObjectName("zoomSign");
    zoomSign_->setAlignment(Qt::AlignCenter);
    zoomSign_->setToolTip("The desktop's zoom (View > Actual Size, Ctrl+0, shows it at 100 %)");
    // Each insertion at index 1 pushes the earlier ones to the right, so the order on screen is
    // paused, lock, zoom.
    bar->insertPermanentWidget(1, zoomSign_);
    bar->insertPermanentWidget(1, lockSign_);
    bar->insertPermanentWidget(1, pausedSign_);
    pausedSign_->hide();
    lockSign_->hide();
    zoomSign_->hide();
    AddDmxStatusPanel(bar, &w_);
    const bool on = !GxSettings() || GxSettings()->StatusBar;
    w_.mainMenus_->StatusBarAction()->setChecked(on);
    SetVisible(on);
}

// Keeps the menu's check mark equal to the bar, whoever asks. The stored setting is left alone, so
// ShowError() changes it itself.
void TStatusPanels::SetVisible(bool on)
{
    w_.statusBar()->setVisible(on);
    w_.mainMenus_->StatusBarAction()->setChecked(on);
}

QString TStatusPanels::Text(int panel) const
{
    return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

void TStatusPanels::ShowError(const QString &text)
{
    if (!panels_[0])
        return; // during start-up, before the status bar is built
    if (!w_.statusBar()->isVisible()) {
        if (GxSettings())
            GxSettings()->StatusBar = true;
        SetVisible(true);
    }
    panels_[0]->setText(text);
}

// Pause is read from the menu action and the lock from the session, so both must hold their new
// state before this is called.
void TStatusPanels::UpdateStateSigns()
{
    // The signs follow the Pause command (F10).
    const bool paused = w_.mainMenus_->PauseAction()->isChecked();
    pausedSign_->setVisible(paused);
    lockSign_->setVisible(w_.Session().Locked());
    w_.desktop_->Scroller().SetBanner(paused ? QString("PAUSED \u2014 the lights are frozen (F10 resumes)")
                                             : QString());
    w_.updateTitle();
}

void TStatusPanels::SetText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 5 && panels_[panel])
        panels_[panel]->setText(text);
}

// The text is set even at actual size, where the sign is merely hidden.
void TStatusPanels::ShowZoom(int percent)
{
    zoomSign_->setText(QString("Zoom %1 %").arg(percent));
    zoomSign_->setVisible(percent != TDesktopZoom::ActualSize);
}

void TStatusPanels::UpdateScrollLockPanel()
{
    panels_[1]->setText(GxKeyToggled(GX_VK_SCROLL) ? "SCROLL" : "");
}
