// Where the tool windows (Program Manager, Scene Manager, details windows)
// appear: where the user last put each of them (kept in the settings by the
// window's name), else beside the main window; never over its menu bar.
#pragma once

#include <QObject>
#include <QPointer>
#include <QMargins>
#include <QRect>

#include <vector>

class QWidget;

class TToolWindowPlaces : public QObject {
    Q_OBJECT
public:
    explicit TToolWindowPlaces(QWidget *mainWindow);

    // Places the window each time it is shown and keeps where the user puts it.
    // Until the user puts it somewhere, it stays beside the main window when
    // that is shown or moves (the managers open before the main window has its
    // place).
    // slot: its place in the column beside the main window (0 = top).
    void Manage(QWidget *tool, const QString &name, int slot);

    // A frame of `size` beside `main` (right, else left, else over its right
    // part) on `screen`, `slot` steps down; never over `menuBar`.
    static QRect Beside(const QRect &main, const QRect &menuBar, const QSize &size, const QRect &screen, int slot);
    // A stored place brought fully onto `screen` and off `menuBar`.
    static QRect Fit(QRect place, const QRect &menuBar, const QRect &screen);
    // The window manager's frame around the window's client area (none
    // before the window is first shown, or without a window manager).
    static QMargins FrameMargins(const QWidget *window);

    // The main window: where it was at the last exit (fully on a screen), else
    // `size` in the middle of the primary screen.
    void RestoreMain(const QSize &size);
    // Keeps the main window's place for the next start.
    void RememberMain();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *tool);
    void remember(QWidget *tool);

    QWidget *main_;
    std::vector<QPointer<QWidget>> tools_;
};
