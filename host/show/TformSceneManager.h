// The Scene Manager: the scenes of the current program, the fade time box and
// the two check boxes, and the scene operations (add, store, recall, next scene,
// automatic advance). A tool window that stays on top; closing it hides it.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "TScene.h"

class QCheckBox;
class QListWidget;
class QSpinBox;
class QAction;
class TDesktopView;
class TModule;

class TformSceneManager : public QWidget {
    Q_OBJECT
public:
    explicit TformSceneManager(QWidget *parent = nullptr);
    ~TformSceneManager() override;

    // The desktop whose modules scenes store and recall.
    void SetDesktop(TDesktopView *desktop) { desktop_ = desktop; }

    int Count() const { return static_cast<int>(scenes_.size()); }
    TScene &Scene(int index) { return *scenes_.at(index); }
    std::vector<const TScene *> Scenes() const;
    // Position selected in the list, -1 for none.
    int Selected() const;
    void Select(int index);
    // The scene last recalled, or null.
    TScene *CurrentScene() const { return current_; }
    int32_t RecallFade() const { return recallFade_; }

    // The fade time box and the check boxes.
    int FadeTime() const;
    void SetFadeTime(int ms);
    bool Override() const;
    bool NoAutomaticSwitch() const;
    QSpinBox *FadeBox() const { return fadeBox_; }
    QCheckBox *OverrideBox() const { return override_; }
    QCheckBox *NoSwitchBox() const { return noSwitch_; }
    QListWidget *List() const { return list_; }

    // Commands.
    void Add();
    void Store();
    void RecallSelected() { Recall(false); }
    void Recall(bool keepFadeBox);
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
    // Input box (caption, prompt, default); Cancel answers the default.
    std::function<QString(const QString &, const QString &, const QString &)> AskText;
    // The properties dialog on a scene's AdvanceAfter; answers whether OK.
    std::function<bool(int32_t &advanceAfter)> AskAdvance;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *) override;

private:
    void storeInto(TScene &scene);
    void move(int step);
    void clockHold(const std::function<void()> &step);
    // A user's change of the scenes: no Store to undo any more; tell the owner.
    void edited();

    TDesktopView *desktop_ = nullptr;
    std::vector<std::unique_ptr<TScene>> scenes_;
    TScene *current_ = nullptr;
    TScene *undoScene_ = nullptr; // the scene of the last Store, while undoable
    TScene undoBefore_;
    uint64_t recallTime_ = 0;
    int32_t recallFade_ = 0;
    uint64_t countdownTime_ = 0;
    QListWidget *list_;
    QSpinBox *fadeBox_;
    QCheckBox *override_;
    QCheckBox *noSwitch_;
};
