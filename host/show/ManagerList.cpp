/*
 * Reads and sets a list's selection as one row number, where a current row that is not selected
 * counts as -1.
 */
#include "ManagerList.h"

#include <QListWidget>

int ListSelection(const QListWidget *list)
{
    const int row = list->currentRow();
    return row >= 0 && list->currentItem() && list->currentItem()->isSelected() ? row : -1;
}

void ShowListSelection(QListWidget *list, int row)
{
    if (row < 0) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}
