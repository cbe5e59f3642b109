// The list of a manager window (programs, scenes): its selection as the user
// left it, and a selection shown in it.
#pragma once

class QListWidget;

// The current row while it is selected; -1 otherwise.
int ListSelection(const QListWidget *list);
// Selects the row alone, or nothing for -1.
void ShowListSelection(QListWidget *list, int row);
