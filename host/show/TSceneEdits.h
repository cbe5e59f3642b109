// TSceneEdits: the Scene Manager's commands that change the scenes: Add, Store
// (and taking the last Store back), Rename, Delete, moves, the fade time into
// every scene, Properties, and a module's entries kept or removed in every scene.
// Every user's change ends the chance to undo a Store and tells the list's owner.
#pragma once

#include <QString>

#include "TScene.h"

class TModule;
class TSceneList;

class TSceneEdits {
public:
    explicit TSceneEdits(TSceneList &list) : list_(list) {}

    void Add();
    void Store();
    void Rename();
    void Delete();
    void MoveUp() { move(-1); }
    void MoveDown() { move(1); }
    void ApplyFadeToAll();
    void Properties();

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

private:
    void storeInto(TScene &scene);
    void move(int step);
    // A user's change of the scenes: no Store to undo any more; tell the owner.
    void edited();

    TSceneList &list_;
    TScene *undoScene_ = nullptr; // the scene of the last Store, while undoable
    TScene undoBefore_;
};
