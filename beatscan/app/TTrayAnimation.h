// The tray icon's six drawn frames and its state: frame 0 = not shown, 1..6.
// Where the desktop has no tray the window minimises as a plain window.
#pragma once

#include <QIcon>
#include <QObject>

#include <array>

class QSystemTrayIcon;

class TTrayAnimation : public QObject {
    Q_OBJECT
public:
    explicit TTrayAnimation(const QString &tip, QObject *parent = nullptr);
    ~TTrayAnimation() override;

    static bool Available();
    // Frame 0 -> 1 and the icon shown.
    void Show();
    // On each beat while shown: the next frame, 1 after 6.
    void Step();
    // Icon removed, frame 0.
    void Hide();
    int Frame() const { return frame_; }
    static QIcon FrameIcon(int frame); // frame 1..6

signals:
    void Clicked(); // left button released on the icon

private:
    int frame_ = 0;
    QSystemTrayIcon *icon_ = nullptr;
};
