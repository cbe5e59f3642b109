// TPortFrames: the port faces a pass changed, painted at most once per screen
// frame. A pass every 10 ms would otherwise repaint the window 100 times a second
// on a 60 Hz screen, and every repaint of a window costs the same per dirty panel
// whatever it shows. Panels whose ports changed wait here (their ports keep which
// ones) until the frame is due; the list keeps its room, so a pass allocates nothing.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

class TModule;

class TPortFrames {
public:
    TPortFrames();

    // A port of `m` shows a new face: its panel repaints it at the next frame.
    void Queue(TModule *m);
    // The module is going: it is no longer painted.
    void Forget(TModule *m);
    // Paints what waits now (tests; the timer calls it otherwise).
    void Flush();
    // The time between two frames, from the screen's refresh rate.
    int FrameMs() const { return frameMs_; }

private:
    std::vector<TModule *> queued_;
    QTimer timer_;
    QElapsedTimer sinceFlush_;
    int frameMs_;
};
