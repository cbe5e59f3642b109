#include "TApplicationEvents.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "TformGlimmerax.h"
#include "gx_platform.h"

TApplicationEvents::TApplicationEvents(TformGlimmerax *window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

TApplicationEvents::~TApplicationEvents()
{
    qApp->removeEventFilter(this);
}

int32_t TApplicationEvents::VirtualKey(const QKeyEvent &e)
{
    return GxVirtualKeyFromQt(e.key(), (e.modifiers() & Qt::KeypadModifier) != 0, e.nativeScanCode());
}

int32_t TApplicationEvents::KeyData(const QKeyEvent &e)
{
    const bool release = e.type() == QEvent::KeyRelease;
    // X11 key codes are evdev codes + 8, and evdev codes are the PC scan codes.
    const uint32_t native = e.nativeScanCode();
    const uint32_t scan = native >= 8 ? (native - 8) & 0xFF : 0;
    uint32_t data = 1 | (scan << 16);
    if (release || e.isAutoRepeat())
        data |= GX_KEYDATA_REPEAT;
    if (release)
        data |= GX_KEYDATA_RELEASE;
    return static_cast<int32_t>(data);
}

bool TApplicationEvents::IsEditField(const QObject *receiver)
{
    // At a zoom the desktop shows through a graphics view, which holds the
    // focus for the widgets embedded in it: ask about the one focused there.
    if (const auto *view = qobject_cast<const QGraphicsView *>(receiver); view && view->scene())
        if (const auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(view->scene()->focusItem());
            proxy && proxy->widget() && proxy->widget()->focusWidget())
            return IsEditField(proxy->widget()->focusWidget());
    if (qobject_cast<const QLineEdit *>(receiver) || qobject_cast<const QAbstractSpinBox *>(receiver) ||
        qobject_cast<const QTextEdit *>(receiver) || qobject_cast<const QPlainTextEdit *>(receiver))
        return true;
    // Module libraries name their key-capture edit TKeyEdit.
    for (const QMetaObject *m = receiver ? receiver->metaObject() : nullptr; m; m = m->superClass())
        if (qstrcmp(m->className(), "TKeyEdit") == 0)
            return true;
    return false;
}

bool TApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return keyEvent(watched, static_cast<QKeyEvent *>(event));
    case QEvent::ToolTip:
        if (!window_->TooltipsOn() && watched->isWidgetType() && window_->Desktop() &&
            window_->Desktop()->isAncestorOf(static_cast<QWidget *>(watched)))
            return true;
        break;
    case QEvent::ApplicationDeactivate:
        GxKeyReleaseAll(); // releases that happen elsewhere never reach us
        break;
    default:
        break;
    }
    return false;
}

bool TApplicationEvents::keyEvent(QObject *receiver, QKeyEvent *e)
{
    if (!receiver->isWidgetType())
        return false;
    // A key the focus widget ignores travels on to its parents: take it once.
    QWidget *focus = QApplication::focusWidget();
    if (focus ? receiver != focus : !static_cast<QWidget *>(receiver)->isWindow())
        return false;
    const bool release = e->type() == QEvent::KeyRelease;
    if (release && e->isAutoRepeat())
        return false; // repeats come as presses only
    const int32_t vk = VirtualKey(*e);
    if (vk == 0)
        return false;
    GxKeyEvent(vk, release, e->isAutoRepeat());
    window_->StatusPanels().UpdateScrollLockPanel();
    // Keys with Alt held, Alt itself and F10 are system keys: not for modules.
    const bool systemKey = vk == GX_VK_MENU || vk == GX_VK_F1 + 9 || (e->modifiers() & Qt::AltModifier);
    if (!systemKey && !IsEditField(receiver))
        window_->KeyMessage(vk, KeyData(*e));
    return false;
}
