/*
 * Builds the settings controls from the settings text and turns them back into such text when the
 * button is clicked. Both directions keep one order, host, port, then the addresses from input 1
 * on, because each NextItem call takes the next item off the list.
 */
#include "osc_out_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "gx_common.h"
#include "osc_sender.h"
#include "settings_box.h"

struct OscOutPanel : gx::panel::TSettingsBox {};

OscOutPanel *ShowOscOutPanel(void *parentWindow, const std::string &settingsText,
                             std::function<void(const std::string &)> apply)
{
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "OSC Out");
    if (!box)
        return nullptr;
    std::string list = settingsText;
    gx::panel::AddLabel(box, QStringLiteral("Host:"), 8, 20);
    QLineEdit *host = gx::panel::AddEdit(box, NextItem(list, '|'), 50, 16, 160);
    gx::panel::AddLabel(box, QStringLiteral("UDP port:"), 220, 20);
    QLineEdit *port = gx::panel::AddEdit(box, NextItem(list, '|'), 284, 16, 60);
    std::array<QLineEdit *, gxosc::kOutPorts> addresses{};
    for (int k = 0; k < gxosc::kOutPorts; ++k) {
        // Four rows to a column: k = 5 falls in column 1, row 1, so left = 188 and top = 76.
        const int left = 8 + (k / 4) * 180, top = 46 + (k % 4) * 30;
        gx::panel::AddLabel(box, QString::number(k + 1), left, top + 4);
        addresses[k] = gx::panel::AddEdit(box, NextItem(list, '|'), left + 20, top, 150);
    }
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setGeometry(354, 16, 80, 22);
    // The click comes after this function has returned, so the edits and apply are captured by
    // value. With box as context the connection ends when the box is destroyed.
    QObject::connect(update, &QPushButton::clicked, box, [host, port, addresses, apply] {
        std::string text = host->text().toStdString() + "|" + port->text().toStdString();
        for (QLineEdit *a : addresses)
            text += "|" + a->text().toStdString();
        apply(text);
    });
    box->show();
    return new OscOutPanel{{box}};
}

void HideOscOutPanel(OscOutPanel *&panel)
{
    gx::panel::FreeSettingsBox(panel);
}
