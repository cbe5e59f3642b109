// TProgramCommands: the Program Manager's commands on a list position: New, Open,
// Rename, Duplicate, Delete, Move up and down, and "Apply to All Programs". They
// change the program store's list and the program files beside the desktop file;
// the store keeps the list and the current program.
#pragma once

#include <QString>

class TProgramStore;

class TProgramCommands {
public:
    explicit TProgramCommands(TProgramStore &store) : store_(store) {}

    void New();
    void Open(int position);
    void Rename(int position);
    void Duplicate(int position);
    void Delete(int position);
    void MoveUp(int position) { move(position, -1); }
    void MoveDown(int position) { move(position, 1); }
    // The program fade time box's value into every other program's file.
    void ApplyFadeToAllPrograms();

private:
    void newProgram(const QString &name);
    void move(int position, int step);

    TProgramStore &store_;
};
