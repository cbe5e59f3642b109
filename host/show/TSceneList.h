// The scenes of the current program and their operations (add, store, recall,
// next scene, automatic advance), with the selection, the fade time and the
// two switches. The Scene Manager window shows and edits them; a show without
// a screen runs them alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TScene.h"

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
    // The scene last recalled, or null.
    TScene *CurrentScene() const { return current_; }
    int32_t RecallFade() const { return recallFade_; }

    // The fade time (0 to 32767 ms) and the two switches.
    int FadeTime() const { return fadeTime_; }
    void SetFadeTime(int ms);
    bool Override() const { return override_; }
    void SetOverride(bool on);
    bool NoAutomaticSwitch() const { return noSwitch_; }
    void SetNoAutomaticSwitch(bool on);

    // Commands.
    void Add();
    void Store();
    void RecallSelected() { Recall(false); }
    void Recall(bool keepFadeTime);
    void Rename();
    void Delete();
    void MoveUp() { move(-1); }
    void MoveDown() { move(1); }
    void ApplyFadeToAll();
    void Properties();
    void Cleanup();
    // Replaces the list with the scenes of a program just read; nothing selected.
    void SetScenes(std::vector<TScene> scenes);

    // A step to the next scene (module request or automatic advance).
    void NextScene();
    // Once per tick: whether the current scene's automatic advance is due.
    bool CountdownDue();

    // The module's present scene text into every scene that holds it.
    void ApplyModuleToAllScenes(TModule *module);
    // Removes the module's entries from every scene; answers whether any went.
    bool RemoveModule(const QString &id);

    // Ctrl+Z right after a Store: the scene stored into gets back what it held
    // before (contents and fade time). Answers whether there was a Store to undo;
    // any other change of the scenes ends the chance.
    bool UndoStore();
    bool CanUndoStore() const { return undoScene_ != nullptr; }
    void ForgetUndoStore() { undoScene_ = nullptr; }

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
    void storeInto(TScene &scene);
    void move(int step);
    void clockHold(const std::function<void()> &step);
    // A user's change of the scenes: no Store to undo any more; tell the owner.
    void edited();

    TDesktopView *desktop_ = nullptr;
    std::vector<std::unique_ptr<TScene>> scenes_;
    int selected_ = -1;
    int fadeTime_ = 0;
    bool override_ = false;
    bool noSwitch_ = false;
    TScene *current_ = nullptr;
    TScene *undoScene_ = nullptr; // the scene of the last Store, while undoable
    TScene undoBefore_;
    uint64_t recallTime_ = 0;
    int32_t recallFade_ = 0;
    uint64_t countdownTime_ = 0;
};
