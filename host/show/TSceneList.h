// The scenes of the current program with the selection, the fade time and the
// two switches; its parts do the editing (TSceneEdits) and the recall, next
// scene and automatic advance (TScenePlayback). The Scene Manager window shows and edits them; a show without
// a screen runs them alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TScene.h"
#include "TSceneEdits.h"
#include "TScenePlayback.h"

class TDesktopView;
class TModule;

class TSceneList {
public:
    TSceneList();
    virtual ~TSceneList();
    TSceneList(const TSceneList &) = delete;
    TSceneList &operator=(const TSceneList &) = delete;

    // The desktop whose modules scenes store and recall.
    void SetDesktop(TDesktopView *desktop) { desktop_ = desktop; }

    int Count() const { return static_cast<int>(scenes_.size()); }
    TScene &Scene(int index) { return *scenes_.at(index); }
    std::vector<const TScene *> Scenes() const;
    // Position selected, -1 for none.
    int Selected() const { return selected_; }
    void Select(int index);

    // The fade time (0 to 32767 ms) and the two switches.
    int FadeTime() const { return fadeTime_; }
    void SetFadeTime(int ms);
    bool Override() const { return override_; }
    void SetOverride(bool on);
    bool NoAutomaticSwitch() const { return noSwitch_; }
    void SetNoAutomaticSwitch(bool on);

    void Cleanup();
    // Replaces the list with the scenes of a program just read; nothing selected.
    void SetScenes(std::vector<TScene> scenes);

    // The parts: the commands that change the scenes, and the scene on stage.
    TSceneEdits &Edits() { return edits_; }
    const TSceneEdits &Edits() const { return edits_; }
    TScenePlayback &Playback() { return playback_; }
    const TScenePlayback &Playback() const { return playback_; }

    // Called when the user changes what the next save of the program would write.
    std::function<void()> Changed;
    // Input box (caption, prompt, default); Cancel answers the default, as does
    // a show without a screen.
    std::function<QString(const QString &, const QString &, const QString &)> AskText;
    // The properties dialog on a scene's AdvanceAfter; answers whether OK.
    std::function<bool(int32_t &advanceAfter)> AskAdvance;
    // A short report for the status bar (what Store stored); none headless.
    std::function<void(const QString &)> Tell;

protected:
    // What a window showing the list follows: the names and order, the
    // selection, the fade time and switches.
    virtual void NamesChanged() {}
    virtual void SelectionChanged() {}
    virtual void OptionsChanged() {}
    // The window's own edits, taken without being shown back.
    void TakeSelection(int index) { selected_ = index >= 0 && index < Count() ? index : -1; }
    void TakeFadeTime(int ms) { fadeTime_ = ms; }
    void TakeOverride(bool on) { override_ = on; }
    void TakeNoAutomaticSwitch(bool on) { noSwitch_ = on; }

private:
    friend class TSceneEdits;
    friend class TScenePlayback;
    void clockHold(const std::function<void()> &step);

    TDesktopView *desktop_ = nullptr;
    std::vector<std::unique_ptr<TScene>> scenes_;
    int selected_ = -1;
    int fadeTime_ = 0;
    bool override_ = false;
    bool noSwitch_ = false;
    TSceneEdits edits_{*this};
    TScenePlayback playback_{*this};
};
