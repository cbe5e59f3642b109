// The programs and scenes that live in files beside a desktop file. The desktop
// procedures and the tick talk to the show through this interface; without
// programs (the base class) a desktop has one implicit program and no scenes.
// The scene calls go to the scenes of the current program (SceneList), and do
// nothing without them (TShowStore.cpp).
#pragma once

#include <QString>

#include <functional>

class TModule;
class TSceneList;

class TShowStore {
public:
    virtual ~TShowStore() = default;
    // Called when the user changes what the next save of the current program
    // would write (scenes, their names and fade times, the program's name and
    // fade time).
    std::function<void()> Changed;
    // NewDesktop: forget scenes and programs, then one empty program.
    virtual void Reset() {}
    // OpenDesktop: read the program list beside the file and open the first program.
    virtual void Open(const QString &desktopFile) { (void)desktopFile; }
    // SaveDesktopAs, before the desktop file: copy the program files of an old
    // name to a new one, and save the current program.
    virtual void CopyPrograms(const QString &fromDesktopFile, const QString &toDesktopFile)
    {
        (void)fromDesktopFile;
        (void)toDesktopFile;
    }
    virtual void SaveCurrentProgram(const QString &desktopFile) { (void)desktopFile; }
    // SaveDesktopAs, after the desktop file.
    virtual void WriteProgramList(const QString &desktopFile) { (void)desktopFile; }
    // The scenes of the current program; none without programs.
    virtual TSceneList *SceneList() { return nullptr; }
    // Tick: whether the current scene's automatic advance is due; the next scene.
    bool AutoAdvanceDue();
    void NextScene();
    // Context menu: the module's current state into every scene of the program.
    void ApplyModuleToAllScenes(TModule *module);
    // View menu: the Program Manager (true) or Scene Manager (false) window.
    virtual void SetManagerVisible(bool programManager, bool on)
    {
        (void)programManager;
        (void)on;
    }
    // Scene hot keys F2, F3, F4.
    void AddScene();
    void StoreScene();
    void RecallScene();
    // Ctrl+Z right after a Store: the scene gets back what it held before.
    // Answers whether there was such a Store.
    bool UndoStoreScene();
    // A later edit of the desktop ends the chance to take a Store back.
    void ForgetStoreUndo();
    // Load timer: serve a program request (index or offset).
    virtual void SelectProgram(int value, bool absolute)
    {
        (void)value;
        (void)absolute;
    }
    // A module is about to be removed from the desktop (Delete, Cut): its entries
    // leave the scenes of every program.
    virtual void ModuleRemoving(TModule *module) { (void)module; }
};
