// The program store of the main window: the ordered programs of the desktop
// (numbers and names), the current program, and the operations that save,
// switch, create and reorder programs in their files beside the desktop file
// (the Program Manager's commands are TProgramCommands).
// With a window it owns the Program Manager and the Scene Manager windows;
// without one (a headless run) it keeps the same lists with no window at all.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "TProgramCommands.h"
#include "TShowStore.h"

class QWidget;
class TProgramList;
class TSceneList;
class TDesktopView;
class TModule;
class TformProgramManager;
class TformSceneManager;

class TProgramStore : public TShowStore {
public:
    // window: the window the managers stay on top of; null: no managers.
    TProgramStore(TDesktopView *desktop, QWidget *window = nullptr);
    ~TProgramStore() override;

    // The manager windows; only with a window.
    bool HasManagers() const { return programWindow_ != nullptr; }
    TformProgramManager &ProgramManager() const;
    TformSceneManager &SceneManager() const;
    // The programs as the Program Manager shows them, and the scenes.
    TProgramList &Programs() const { return *programs_; }
    TSceneList &Scenes() const { return *scenes_; }

    // The desktop's file name (empty while never saved).
    std::function<QString()> DesktopFileName;
    // SaveDesktop of the main window (Save As when there is no file name); answers
    // whether the desktop was saved.
    std::function<bool()> SaveDesktop;
    // Yes/No question (caption, text); the default answers No without a screen.
    std::function<bool(const QString &, const QString &)> Confirm;
    // Input box (caption, prompt, default); Cancel answers the default.
    std::function<QString(const QString &, const QString &, const QString &)> AskText;

    const QStringList &ProgramNumbers() const { return numbers_; }
    const QStringList &ProgramNames() const { return names_; }
    int CurrentProgram() const { return current_; }
    const QString &CurrentProgramName() const { return currentName_; }
    QString ProgramFileName(int position) const;

    void ResetProgramStore();
    void ReadProgramList();
    void WriteProgramList();
    bool EnsureDesktopSaved();
    bool SaveCurrentProgram();
    bool SwitchProgram(int position);
    void OpenProgram(int position);
    void saveProgram(const QString &fileName, const QString &programName);
    void loadProgram(const QString &fileName);
    QString ProgramName(int position) const;

    // The Program Manager's commands on a list position.
    TProgramCommands &Commands() { return commands_; }

    // TShowStore
    void Reset() override { ResetProgramStore(); }
    void Open(const QString &desktopFile) override;
    void CopyPrograms(const QString &fromDesktopFile, const QString &toDesktopFile) override;
    void SaveCurrentProgram(const QString &desktopFile) override;
    void WriteProgramList(const QString &desktopFile) override;
    void SelectProgram(int value, bool absolute) override;
    void ModuleRemoving(TModule *module) override;
    void SetManagerVisible(bool programManager, bool on) override;
    TSceneList *SceneList() override { return scenes_; }

private:
    // The commands change the list and the program files.
    friend class TProgramCommands;
    QString desktopFile() const;
    void refreshList(int select);
    void holdClock(const std::function<void()> &step);
    void changed();

    TDesktopView *desktop_;
    TformProgramManager *programWindow_ = nullptr;
    TformSceneManager *sceneWindow_ = nullptr;
    TProgramList *programs_;
    TSceneList *scenes_;
    QStringList numbers_;
    QStringList names_;
    int current_ = 0;
    QString currentName_;
    // False while the current program is not what its file holds (the file could
    // not be read): it is then never written back unless the user changes it.
    bool currentWhole_ = true;
    TProgramCommands commands_{*this};
};
