// TScenePlayback: the scene on stage. Recall puts the selected scene's module
// texts onto the desktop (the modules it holds take part in scenes, the others
// leave), with the fade time; the next scene (a module's request, the OSC and
// remote commands, the automatic advance) and the advance's countdown per tick.
#pragma once

#include <cstdint>

struct TScene;
class TSceneList;

class TScenePlayback {
public:
    explicit TScenePlayback(TSceneList &list) : list_(list) {}

    // keepFadeTime: the fade time box stays as it is (a program just opened).
    void Recall(bool keepFadeTime);
    void RecallSelected() { Recall(false); }
    // The scene last recalled, or null; the fade it was recalled with.
    TScene *CurrentScene() const { return current_; }
    int32_t RecallFade() const { return recallFade_; }
    // A step to the next scene (module request or automatic advance).
    void NextScene();
    // Once per tick: whether the current scene's automatic advance is due.
    bool CountdownDue();
    // The current scene left the list (deleted, or the list was cleared).
    void Forget() { current_ = nullptr; }

private:
    TSceneList &list_;
    TScene *current_ = nullptr;
    uint64_t recallTime_ = 0;
    int32_t recallFade_ = 0;
    uint64_t countdownTime_ = 0;
};
