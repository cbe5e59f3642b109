// SerialMouse settings: the COM port list (detected anew on every showing; a
// choice reopens the port at once) and the multiplier (1..4096, at once).
#include "choice_panel.h"
#include "commouse.h"
#include "unitportdetect.h"

TMousePanel *ShowMousePanel(TSerialMouse *mouse, void *parentWindow)
{
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "SerialMouse");
    if (!box)
        return nullptr;
    TDetectedPort ports[kSerialPortCount];
    DetectSerialPorts(ports);
    std::vector<gx::panel::TChoiceItem> items{{"(none)", 0}};
    for (int n = 0; n < kSerialPortCount; ++n)
        if (ports[n].Name[0])
            items.push_back({ports[n].Name, n + 1});
    gx::panel::AddChoiceList(box, "Communications port:", items, mouse->portNumber, [mouse](int32_t number) {
        mouse->portNumber = number;
        mouse->OpenPort();
    });
    gx::panel::AddLabel(box, "Multiplier:", 8, 70);
    QSpinBox *spin = gx::panel::AddSpin(box, 8, 90, 80, 1, 4096, 1, mouse->multiplier);
    QObject::connect(spin, &QSpinBox::valueChanged, box, [mouse](int value) { mouse->multiplier = value; });
    return gx::panel::ShownPanel(box);
}

void HideMousePanel(TMousePanel *&panel)
{
    gx::panel::FreeSettingsBox(panel);
}
