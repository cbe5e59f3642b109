// A settings panel whose main control is a drop-down list without free text,
// each item carrying a number (a port or device number, 0 for "(none)"): the
// parallel-port, serial-port and joystick choosers. Only panel sources (Qt)
// include this.
#pragma once

#include <QComboBox>
#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings_box.h"

namespace gx::panel {

struct TChoiceItem {
    std::string text;
    int32_t number;
};

// The label at 8,20 and the list at 8,40, 300 wide, in box. The item whose
// number is `current` is selected, the first item when none is; `chosen` runs
// with the item's number each time the user picks an item (not for the
// selection made here).
inline QComboBox *AddChoiceList(QGroupBox *box, const char *label, const std::vector<TChoiceItem> &items,
                                int32_t current, std::function<void(int32_t)> chosen)
{
    AddLabel(box, label, 8, 20);
    auto *list = new QComboBox(box);
    list->setEditable(false);
    int selected = 0;
    for (const TChoiceItem &item : items) {
        if (item.number == current)
            selected = list->count();
        list->addItem(QString::fromStdString(item.text), item.number);
    }
    list->setCurrentIndex(items.empty() ? -1 : selected);
    list->setGeometry(8, 40, 300, list->sizeHint().height());
    QObject::connect(list, &QComboBox::currentIndexChanged, box, [list, chosen](int index) {
        if (index >= 0)
            chosen(list->itemData(index).toInt());
    });
    return list;
}

// Shows a finished panel's box and hands it over in the holder the module keeps
// (freed with FreeSettingsBox).
inline TSettingsBox *ShownPanel(QGroupBox *box)
{
    box->show();
    auto *panel = new TSettingsBox;
    panel->box = box;
    return panel;
}

} // namespace gx::panel
