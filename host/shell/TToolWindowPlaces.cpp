#include "TToolWindowPlaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "TGlimmeraxSettings.h"

namespace {
const char *kName = "gxToolWindowName";
const char *kSlot = "gxToolWindowSlot";
const char *kPlacedAt = "gxToolWindowPlacedAt";
constexpr int kSlotStep = 350; // a manager window and its frame
constexpr int kMaxSlotsDown = 3;

QRect menuBarOf(QWidget *main)
{
    auto *window = qobject_cast<QMainWindow *>(main);
    QMenuBar *bar = window ? window->menuBar() : nullptr;
    if (!bar || !bar->isVisible())
        return QRect();
    return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

// Keeps a rectangle below the menu bar where it would cover part of it.
QRect offMenuBar(QRect r, const QRect &menuBar)
{
    if (!menuBar.isNull() && r.intersects(menuBar))
        r.moveTop(menuBar.bottom() + 1);
    return r;
}

QRect onScreen(QRect r, const QRect &screen)
{
    r.setWidth(std::min(r.width(), screen.width()));
    r.setHeight(std::min(r.height(), screen.height()));
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}
} // namespace

TToolWindowPlaces::TToolWindowPlaces(QWidget *mainWindow) : QObject(mainWindow), main_(mainWindow)
{
    main_->installEventFilter(this);
}

void TToolWindowPlaces::Manage(QWidget *tool, const QString &name, int slot)
{
    tool->setProperty(kName, name);
    tool->setProperty(kSlot, slot);
    tool->installEventFilter(this);
    tools_.emplace_back(tool);
    if (tool->isVisible())
        place(tool);
}

QRect TToolWindowPlaces::Beside(const QRect &main, const QRect &menuBar, const QSize &size, const QRect &screen,
                                int slot)
{
    QRect r(QPoint(0, 0), size);
    const int top = main.top() + (slot % kMaxSlotsDown) * kSlotStep;
    if (main.right() + size.width() < screen.right())
        r.moveTopLeft(QPoint(main.right() + 1, top));
    else if (main.left() - size.width() >= screen.left())
        r.moveTopLeft(QPoint(main.left() - size.width(), top));
    else
        r.moveTopLeft(QPoint(main.right() + 1 - size.width(), top)); // over the main window's right part
    // Below the screen's bottom it rises; a window that would then lie on
    // the menu bar goes under it.
    r = onScreen(r, screen);
    return onScreen(offMenuBar(r, menuBar), screen);
}

QRect TToolWindowPlaces::Fit(QRect place, const QRect &menuBar, const QRect &screen)
{
    return offMenuBar(onScreen(place, screen), menuBar);
}

void TToolWindowPlaces::place(QWidget *tool)
{
    QScreen *screen = main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect menuBar = menuBarOf(main_);
    const QString name = tool->property(kName).toString();
    const TGlimmeraxSettings *s = GxSettings();
    if (s && s->ToolWindowPlaces.count(name)) {
        // The place is the client area's: the window manager adds its frame
        // around it, so a window comes back where it was, run after run.
        const QMargins frame = FrameMargins(tool);
        const QRect client(s->ToolWindowPlaces.at(name).topLeft(), tool->size());
        const QRect fitted = Fit(client.marginsAdded(frame), menuBar, area).marginsRemoved(frame);
        tool->setGeometry(QRect(fitted.topLeft(), tool->size()));
    } else {
        const QSize frameExtra = tool->frameGeometry().size() - tool->size();
        tool->move(Beside(main_->frameGeometry(), menuBar, tool->size() + frameExtra, area,
                          tool->property(kSlot).toInt()).topLeft());
    }
    tool->setProperty(kPlacedAt, tool->geometry().topLeft());
}

QMargins TToolWindowPlaces::FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void TToolWindowPlaces::RestoreMain(const QSize &size)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    const TGlimmeraxSettings *s = GxSettings();
    if (!s || !s->MainWindowPlace.isValid()) {
        main_->resize(size);
        if (primary)
            main_->move(primary->availableGeometry().center() - main_->rect().center());
        return;
    }
    QRect place = s->MainWindowPlace;
    QScreen *screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = primary;
    if (screen)
        place = onScreen(place, screen->availableGeometry());
    main_->setGeometry(place);
    if (s->MainWindowMaximized)
        main_->setWindowState(main_->windowState() | Qt::WindowMaximized);
}

void TToolWindowPlaces::RememberMain()
{
    TGlimmeraxSettings *s = GxSettings();
    if (!s)
        return;
    const bool maximized = main_->isMaximized();
    // Maximised, the place to come back to is the size it had before.
    const QRect normal = maximized ? main_->normalGeometry() : main_->geometry();
    if (normal.isValid())
        s->MainWindowPlace = normal;
    s->MainWindowMaximized = maximized;
}

void TToolWindowPlaces::remember(QWidget *tool)
{
    // Only a place the user chose: where the window was put is not one.
    if (tool->geometry().topLeft() == tool->property(kPlacedAt).toPoint())
        return;
    if (TGlimmeraxSettings *s = GxSettings())
        s->ToolWindowPlaces[tool->property(kName).toString()] = tool->geometry();
    tool->setProperty(kPlacedAt, tool->geometry().topLeft());
}

bool TToolWindowPlaces::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == main_) {
        // A window where it was put (not moved since) is put again: beside the
        // main window, or at the place the user chose, which stays as it is.
        if (event->type() == QEvent::Show || event->type() == QEvent::Move)
            for (const QPointer<QWidget> &tool : tools_)
                if (tool && tool->isVisible() && tool->geometry().topLeft() == tool->property(kPlacedAt).toPoint())
                    place(tool);
        return QObject::eventFilter(watched, event);
    }
    auto *tool = qobject_cast<QWidget *>(watched);
    if (tool && tool->isWindow()) {
        if (event->type() == QEvent::Show && !event->spontaneous())
            place(tool);
        else if ((event->type() == QEvent::Move && event->spontaneous()) || event->type() == QEvent::Hide)
            remember(tool); // the user (the window system) moved it, or it closes
    }
    return QObject::eventFilter(watched, event);
}
