/*
 * Lists the joysticks that answer at this moment and writes the user's choice straight to the
 * caller's device number.
 */
#include "joystick_panel.h"

#include "choice_panel.h"
#include "gx_module_support.h"
#include "joystick_source.h"

// The list's handler keeps deviceNumber, so the pointed-to number must outlive the panel.
TJoystickPanel *ShowJoystickPanel(void *parentWindow, const char *moduleName, const char *label,
                                  int32_t *deviceNumber)
{
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, moduleName);
    if (!box)
        return nullptr;
    gx::joy::TJoystickSource &source = gx::joy::TJoystickSource::Library();
    source.Poll();
    std::vector<gx::panel::TChoiceItem> items{{"(none)", 0}};
    for (int id = 0; id < source.Count(); ++id) {
        gx::joy::TJoystickState state;
        if (!source.Query(id, state)) // listed only when it answers
            continue;
        const std::string name = source.Name(id);
        // Numbers are one above the source's index: an unnamed joystick at index 2 appears as
        // "ID3".
        items.push_back({name.empty() ? "ID" + gx::Decimal(id + 1) : name, id + 1});
    }
    // A stored number whose joystick is absent shows as "(none)" but stays stored until the user
    // picks an item.
    gx::panel::AddChoiceList(box, label, items, *deviceNumber,
                             [deviceNumber](int32_t number) { *deviceNumber = number; });
    return gx::panel::ShownPanel(box);
}

void HideJoystickPanel(TJoystickPanel *&panel)
{
    gx::panel::FreeSettingsBox(panel);
}
