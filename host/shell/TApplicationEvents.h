// Application-wide events the main window takes before any widget: key presses
// and releases (turned into virtual keys for the modules and the key state) and
// desktop hints (shown only while tooltips are on and the lock is off).
#pragma once

#include <QObject>

#include <cstdint>

class QKeyEvent;
class TformGlimmerax;

class TApplicationEvents : public QObject {
public:
    explicit TApplicationEvents(TformGlimmerax *window);
    ~TApplicationEvents() override;

    // The virtual key of a key event (0 when it has none) and its keyData: repeat
    // count 1, scan code, bit 30 for a repeat or a release, bit 31 for a release.
    static int32_t VirtualKey(const QKeyEvent &e);
    static int32_t KeyData(const QKeyEvent &e);
    // Edit fields keep their keys: line edits, spin boxes, text edits, TKeyEdit.
    static bool IsEditField(const QObject *receiver);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyEvent(QObject *receiver, QKeyEvent *e);

    TformGlimmerax *window_;
};
