/*
 * Keeps the desktop's programs as two parallel lists, numbers_ and names_, where a position
 * indexes both and current_ is the open one. Only the open program's scenes are in memory, in
 * scenes_; the others stay in their files. SwitchProgram saves the current program, then
 * OpenProgram moves current_ and loadProgram replaces the scenes from the file. currentWhole_
 * drops to false while a file is read and stays so if the read throws, which keeps
 * SaveCurrentProgram from writing over that file. Switching, loading and removing a module run
 * inside holdClock.
 */
#include "TProgramStore.h"

#include <QFileInfo>
#include <QSet>

#include "ProgramFiles.h"
#include "TformProgramManager.h"
#include "TformSceneManager.h"
#include "TProgramList.h"
#include "TSceneList.h"
#include "engine/GxError.h"
#include "desktop/TDesktopView.h"
#include "engine/TErrorReports.h"
#include "engine/THostRequests.h"
#include "desktop/TModule.h"
#include "engine/TMessages.h"

namespace {
// A long list with many faults is summed up after this many.
constexpr qsizetype MaxListedProblems = 10;
} // namespace

using namespace ProgramFiles;

// With a window, programs_ and programWindow_ point to one object, as do scenes_ and sceneWindow_;
// without one the window pointers stay null. ResetProgramStore comes last because it needs both
// lists.
TProgramStore::TProgramStore(TDesktopView *desktop, QWidget *window) : desktop_(desktop)
{
    if (window) {
        programs_ = programWindow_ = new TformProgramManager(*this, window);
        scenes_ = sceneWindow_ = new TformSceneManager(window);
    } else {
        programs_ = new TProgramList;
        scenes_ = new TSceneList;
    }
    scenes_->SetDesktop(desktop);
    scenes_->Changed = [this] { changed(); };
    programs_->FadeTimeEdited = [this] { changed(); };
    Confirm = [](const QString &caption, const QString &text) { return TMessages::Confirm(caption, text, false); };
    AskText = [this](const QString &caption, const QString &prompt, const QString &value) {
        return scenes_->AskText(caption, prompt, value);
    };
    ResetProgramStore();
}

TProgramStore::~TProgramStore()
{
    // A manager window is also its window's child; freed here, it leaves it.
    delete programs_;
    delete scenes_;
}

TformProgramManager &TProgramStore::ProgramManager() const
{
    // Requires HasManagers(): without a window this pointer is null.
    return *programWindow_;
}

TformSceneManager &TProgramStore::SceneManager() const
{
    return *sceneWindow_;
}

QString TProgramStore::desktopFile() const
{
    return DesktopFileName ? DesktopFileName() : QString();
}

QString TProgramStore::ProgramFileName(int position) const
{
    return ProgramFiles::ProgramFileName(desktopFile(), numbers_.value(position));
}

void TProgramStore::holdClock(const std::function<void()> &step)
{
    // The hold ends when this function is left, also by an exception from step.
    TClockHold hold(desktop_ ? desktop_->Host() : nullptr);
    step();
}

void TProgramStore::changed()
{
    // After a failed load, a user's change makes the scenes worth saving again, so the guard in
    // SaveCurrentProgram opens.
    currentWhole_ = true;
    if (Changed)
        Changed();
}

void TProgramStore::refreshList(int select)
{
    programs_->SetCurrent(current_);
    programs_->SetNames(names_, select);
}

// Starts over with one program, number 0, without touching its file. A fade time survives if its
// list has Override on.
void TProgramStore::ResetProgramStore()
{
    scenes_->Cleanup();
    numbers_ = QStringList{"0"};
    names_ = QStringList{"Program"};
    current_ = 0;
    currentName_ = "Program";
    currentWhole_ = true;
    if (!programs_->Override())
        programs_->SetFadeTime(0);
    if (!scenes_->Override())
        scenes_->SetFadeTime(0);
    refreshList(0);
}

void TProgramStore::ReadProgramList()
{
    const QString desktop = desktopFile();
    const QString listFile = ProgramListFileName(desktop);
    if (desktop.isEmpty() || !QFileInfo::exists(listFile))
        return;
    const QStringList lines = ReadLines(listFile);
    // Numbers and names are built together so that they never get out of step:
    // an entry that is no program number (or repeats one) is left out, a program
    // whose file is missing or empty is listed without a name.
    numbers_.clear();
    names_.clear();
    current_ = -1;
    currentName_.clear();
    QStringList problems;
    QSet<int> listed; // a look-up per entry keeps long lists linear
    for (int i = 1; i < lines.size(); ++i) {
        const int n = ProgramNumber(lines[i].trimmed());
        if (n < 0) {
            problems << "The program list entry \"" + lines[i] + "\" is not a program number and was left out.";
            continue;
        }
        if (listed.contains(n)) {
            problems << "The program list entry \"" + lines[i] + "\" repeats an earlier entry and was left out.";
            continue;
        }
        QString name;
        const QString file = ProgramFiles::ProgramFileName(desktop, n);
        if (!QFileInfo::exists(file)) {
            problems << "The program file \"" + QFileInfo(file).fileName() + "\" is missing.";
        } else {
            // An unreadable file keeps its place in the list, so that the next
            // save of the list does not drop it.
            try {
                const QStringList programLines = ReadLines(file);
                if (!programLines.isEmpty())
                    name = FirstField(programLines[0]);
            } catch (const EGlimmerax &e) {
                problems << QString::fromStdString(e.what());
            }
        }
        listed.insert(n);
        numbers_ << QString::number(n);
        names_ << name;
    }
    refreshList(-1);
    if (problems.size() > MaxListedProblems) {
        // With 13 problems the first 10 stay and an eleventh entry says that 3 more were found.
        const qsizetype more = problems.size() - MaxListedProblems;
        problems.resize(MaxListedProblems);
        problems << QString("%1 more problems were found.").arg(more);
    }
    // Reported before OpenProgram, which may throw while reading the first program's file.
    if (!problems.isEmpty())
        TErrorReports::Report("EFOpenError: " + problems.join(' '));
    if (!numbers_.isEmpty())
        OpenProgram(0);
}

void TProgramStore::WriteProgramList()
{
    if (!desktopFile().isEmpty())
        WriteProgramList(desktopFile());
}

void TProgramStore::WriteProgramList(const QString &desktopFile)
{
    // Numbers 0 and 2 become three lines: the extra first one, then 0, then 2.
    WriteLines(ProgramListFileName(desktopFile), QStringList{QString()} + numbers_);
}

bool TProgramStore::EnsureDesktopSaved()
{
    if (!desktopFile().isEmpty())
        return true;
    return Confirm("Confirmation", "In order to be able to continue, the current desktop must be saved.\r\n"
                                   "Would you like to continue?");
}

bool TProgramStore::SaveCurrentProgram()
{
    if (!EnsureDesktopSaved())
        return false;
    // Getting here means either that a file name exists or that the user agreed to save, so the
    // name is looked at again: with none, SaveDesktop does the whole job.
    if (desktopFile().isEmpty())
        return SaveDesktop && SaveDesktop();
    SaveCurrentProgram(desktopFile());
    return true;
}

void TProgramStore::SaveCurrentProgram(const QString &desktopFile)
{
    // A desktop whose program list is empty has no current program to save; one
    // that did not load whole would overwrite its file with less.
    if (current_ >= 0 && current_ < numbers_.size() && currentWhole_)
        saveProgram(ProgramFiles::ProgramFileName(desktopFile, numbers_[current_]), currentName_);
}

// Answers true for the program already open, without saving or reloading it. When
// SaveCurrentProgram answers false, the old program stays open.
bool TProgramStore::SwitchProgram(int position)
{
    if (position == current_)
        return true;
    if (position < 0 || position >= numbers_.size())
        return false;
    bool switched = false;
    holdClock([&] {
        if (!SaveCurrentProgram())
            return;
        OpenProgram(position);
        switched = true;
    });
    return switched;
}

// Does not save the program it replaces; SwitchProgram does that first. current_ must be set
// before loadProgram, which takes the listed name from it.
void TProgramStore::OpenProgram(int position)
{
    current_ = position;
    programs_->SetCurrent(position);
    programs_->Select(position);
    loadProgram(ProgramFileName(position));
}

void TProgramStore::saveProgram(const QString &fileName, const QString &programName)
{
    WriteLines(fileName, FormatProgram(programName, programs_->FadeTime(), scenes_->Scenes()));
}

void TProgramStore::loadProgram(const QString &fileName)
{
    holdClock([&] {
        scenes_->Cleanup();
        // Until the file says otherwise the program is called as listed, so that an
        // empty or unreadable file never takes the previous program's name.
        currentName_ = names_.value(current_);
        // Stays false if reading or parsing throws, with the old scenes already cleared. An empty
        // file only warns and counts as whole, so a later save fills it.
        currentWhole_ = false;
        const QStringList lines = ReadLines(fileName);
        if (lines.isEmpty()) {
            TMessages::Show("Warning", "Program file is empty!", TMessageIcon::Warning);
        } else {
            TProgramText program = ParseProgram(lines);
            currentName_ = program.Name;
            if (!programs_->Override())
                programs_->SetFadeTime(program.FadeTime);
            // The scenes follow the program list's fade time, not the file's: with 500 in the file
            // and 2000 held there by Override, they get 2000.
            if (!scenes_->Override())
                scenes_->SetFadeTime(programs_->FadeTime());
            scenes_->SetScenes(std::move(program.Scenes));
        }
        currentWhole_ = true;
        // A program opens on its first scene. With no scenes the modules' marks are cleared, so
        // that none from the previous program carries over into the next Store.
        if (scenes_->Count() > 0) {
            scenes_->Select(0);
            scenes_->Playback().Recall(true);
        } else if (desktop_) {
            for (TModule *m : desktop_->Modules())
                if (m->HasSceneSupport())
                    m->SetUsedForScene(false);
        }
    });
}

// The current program's name may differ from its file until the next save, so it comes from
// memory; for the others the file is read.
QString TProgramStore::ProgramName(int position) const
{
    if (position == current_)
        return currentName_;
    const QStringList lines = ReadLines(ProgramFileName(position));
    return lines.isEmpty() ? QString() : FirstField(lines[0]);
}

void TProgramStore::Open(const QString &desktopFile)
{
    (void)desktopFile; // the document has already taken the name
    ReadProgramList();
}

// Copies what the files hold; changes in memory are not included. A listed program without a file
// is passed over.
void TProgramStore::CopyPrograms(const QString &fromDesktopFile, const QString &toDesktopFile)
{
    for (const QString &n : numbers_) {
        const QString from = ProgramFiles::ProgramFileName(fromDesktopFile, n);
        if (QFileInfo::exists(from))
            CopyFile(from, ProgramFiles::ProgramFileName(toDesktopFile, n));
    }
}

void TProgramStore::SelectProgram(int value, bool absolute)
{
    if (programs_->NoAutomaticSwitch() || numbers_.isEmpty())
        return;
    SwitchProgram(THostRequests::ResolveProgram(value, absolute, current_, static_cast<int>(numbers_.size())));
}

// The current program loses the module in memory and is then saved whole; the others are edited as
// text in their files, without being loaded.
void TProgramStore::ModuleRemoving(TModule *module)
{
    if (!module || !module->HasSceneSupport())
        return;
    holdClock([&] {
        const QString id = module->Id();
        // RemoveModule runs first in the condition, so the scenes in memory lose the module even
        // when there is no file to save to.
        if (scenes_->Edits().RemoveModule(id) && !desktopFile().isEmpty() && current_ >= 0
            && current_ < numbers_.size())
            saveProgram(ProgramFileName(current_), currentName_);
        if (numbers_.size() < 2 || desktopFile().isEmpty())
            return;
        for (int position = 0; position < numbers_.size(); ++position) {
            const QString file = ProgramFileName(position);
            if (position == current_ || !QFileInfo::exists(file))
                continue;
            // One unreadable file must not keep the module in the others.
            try {
                QStringList lines = ReadLines(file);
                if (RemoveModuleLines(lines, id))
                    WriteLines(file, lines);
            } catch (const EGlimmerax &e) {
                TErrorReports::Report(QString::fromStdString(e.display()));
            }
        }
    });
}

void TProgramStore::SetManagerVisible(bool programManager, bool on)
{
    if (!HasManagers())
        return;
    QWidget *window = programManager ? static_cast<QWidget *>(programWindow_)
                                     : static_cast<QWidget *>(sceneWindow_);
    // Without a screen the managers stay closed whatever the setting says.
    window->setVisible(on && TMessages::Interactive());
}
