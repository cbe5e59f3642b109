/*
 * Builds the list of usable ports from the detection table and writes each choice through
 * portNumber, which must therefore outlive the panel.
 */
#include "port_panel.h"

#include "choice_panel.h"

TPortPanel *ShowPortPanel(void *parentWindow, const char *moduleName,
                          const TDetectedPort (&ports)[kParallelPortCount], int32_t *portNumber)
{
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, moduleName);
    if (!box)
        return nullptr;
    std::vector<gx::panel::TChoiceItem> items{{"(none)", 0}};
    // The item's value is the port number, not its place in the list: if only ports[2] has a
    // range, the list holds 0 and 3.
    for (int n = 0; n < kParallelPortCount; ++n)
        if (ports[n].RangeLength != 0) // a port known only by name cannot be driven
            items.push_back({PortListText(ports[n]), n + 1});
    gx::panel::AddChoiceList(box, "Parallel port:", items, *portNumber,
                             [portNumber](int32_t number) { *portNumber = number; });
    return gx::panel::ShownPanel(box);
}

void HidePortPanel(TPortPanel *&panel)
{
    gx::panel::FreeSettingsBox(panel);
}
