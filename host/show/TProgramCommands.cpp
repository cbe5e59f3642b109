/*
 * Carries out the commands on the program list: create, rename, duplicate, delete, move and set a
 * common fade time. The store's numbers_ and names_ run in parallel, and current_ is a position in
 * both, so a command that adds, removes or swaps entries must do it in both lists and keep
 * current_ on the same program. Such changes run inside holdClock and end with the list file
 * written and the shown list refreshed.
 */
#include "TProgramCommands.h"

#include <QFile>
#include <QFileInfo>

#include "NumberedName.h"
#include "ProgramFiles.h"
#include "TProgramList.h"
#include "TProgramStore.h"

using namespace ProgramFiles;

void TProgramCommands::Open(int position)
{
    store_.SwitchProgram(position);
}

void TProgramCommands::New()
{
    TProgramStore &s = store_;
    newProgram(NumberedName("Program", s.names_));
}

void TProgramCommands::newProgram(const QString &name)
{
    TProgramStore &s = store_;
    s.holdClock([&] {
        // The running program is saved first; if that fails, or the desktop has no file, nothing
        // is created.
        if (!s.SaveCurrentProgram() || s.desktopFile().isEmpty())
            return;
        const QString n = FreeProgramNumber(s.numbers_);
        // The program's file is written before the list names it, so a failed write leaves the
        // list as it was.
        WriteLines(ProgramFiles::ProgramFileName(s.desktopFile(), n), {name + "|0"});
        s.numbers_ << n;
        s.names_ << name;
        s.WriteProgramList();
        s.refreshList(s.programs_->Selected());
    });
}

void TProgramCommands::Rename(int position)
{
    TProgramStore &s = store_;
    if (position < 0 || position >= s.numbers_.size())
        return;
    const QString name = s.AskText("Rename", "Please enter new program name:", s.names_[position]);
    if (position >= s.numbers_.size()) // the list changed while the box was open
        return;
    // Another program is renamed in its file, with the rest of its first line kept. The current
    // one only gets its new name in memory and is reported as changed.
    if (position != s.current_) {
        const QString file = s.ProgramFileName(position);
        QStringList lines = QFileInfo::exists(file) ? ReadLines(file) : QStringList();
        if (lines.isEmpty())
            lines << name + "|0";
        else
            lines[0] = RenamedFirstLine(lines[0], name);
        WriteLines(file, lines);
    } else {
        s.currentName_ = name;
        s.changed();
    }
    s.names_[position] = name;
    s.refreshList(position);
}

void TProgramCommands::Duplicate(int position)
{
    TProgramStore &s = store_;
    if (position < 0 || position >= s.numbers_.size())
        return;
    s.holdClock([&] {
        // Saving first lets a copy of the current program include its latest edits.
        if (!s.SaveCurrentProgram() || s.desktopFile().isEmpty())
            return;
        const QString n = FreeProgramNumber(s.numbers_);
        const QString name = s.ProgramName(position);
        CopyFile(s.ProgramFileName(position), ProgramFiles::ProgramFileName(s.desktopFile(), n));
        s.numbers_ << n;
        s.names_ << name;
        s.WriteProgramList();
        s.refreshList(position);
    });
}

void TProgramCommands::Delete(int position)
{
    TProgramStore &s = store_;
    if (position < 0 || position >= s.numbers_.size())
        return;
    if (!s.Confirm("Confirmation", "The selected program will be permantently deleted\r\nand any changes to the "
                                   "current program will be saved.\r\nAre you sure?"))
        return;
    s.holdClock([&] {
        // The current program cannot go while it runs, so a neighbour takes over: the one before
        // it, or position 1 if the first is deleted. A sole program first gets a successor at
        // position 1. If the switch fails, nothing is deleted.
        if (position == s.current_) {
            if (s.numbers_.size() == 1) {
                newProgram("Program"); // the only one again, as a fresh desktop has it
                if (s.numbers_.size() < 2 || !s.SwitchProgram(1))
                    return;
            } else if (!s.SwitchProgram(position > 0 ? position - 1 : 1)) {
                return;
            }
        }
        if (!s.desktopFile().isEmpty())
            QFile::remove(s.ProgramFileName(position));
        s.numbers_.removeAt(position);
        s.names_.removeAt(position);
        // Entries behind the gap move up by one: with current_ 3 and position 1 deleted, the same
        // program is now at 2.
        if (position < s.current_)
            --s.current_;
        s.WriteProgramList();
        s.refreshList(s.current_);
    });
}

void TProgramCommands::move(int position, int step)
{
    TProgramStore &s = store_;
    const int to = position + step;
    if (position < 0 || position >= s.numbers_.size() || to < 0 || to >= s.numbers_.size())
        return;
    s.holdClock([&] {
        s.numbers_.swapItemsAt(position, to);
        s.names_.swapItemsAt(position, to);
        // current_ follows its program: moving position 2 to 3 while 3 is current makes 2 current.
        if (s.current_ == position)
            s.current_ = to;
        else if (s.current_ == to)
            s.current_ = position;
        s.refreshList(to);
        s.WriteProgramList();
    });
}

void TProgramCommands::ApplyFadeToAllPrograms()
{
    TProgramStore &s = store_;
    if (s.numbers_.size() < 2)
        return;
    // The fade time comes from the program list object, not from a file; the current program's own
    // file is left out below.
    const QString fade = QString::number(s.programs_->FadeTime());
    for (int position = 0; position < s.numbers_.size(); ++position) {
        if (position == s.current_)
            continue;
        const QString file = s.ProgramFileName(position);
        QStringList lines = QFileInfo::exists(file) ? ReadLines(file) : QStringList();
        // The name in the file wins; the list's name serves only if the file is missing or empty.
        const QString name = lines.isEmpty() ? s.names_[position] : FirstField(lines[0]);
        if (lines.isEmpty())
            lines << QString();
        // Only the first line is replaced, so the scenes below it stay as they are.
        lines[0] = name + "|" + fade;
        WriteLines(file, lines);
    }
}
