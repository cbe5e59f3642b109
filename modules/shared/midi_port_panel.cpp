/*
 * Builds a settings box with an editable port list, a hint for the empty choice and a status line,
 * and keeps it working through two callbacks. The status callback gives the line's text when the
 * box is built and again after each press of Update; apply takes the text of the port field. The
 * caller keeps the returned handle and passes it to HideMidiPortPanel.
 */
#include "midi_port_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "gx_midi.h"
#include "settings_box.h"

struct MidiPortPanel : gx::panel::TSettingsBox {};

MidiPortPanel *ShowMidiPortPanel(void *parentWindow, const char *caption, const std::string &port,
                                 const std::vector<std::string> &ports, const std::string &emptyMeans,
                                 std::function<void(const std::string &)> apply,
                                 std::function<std::string()> status)
{
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, caption);
    if (!box)
        return nullptr;
    gx::panel::AddLabel(box, QStringLiteral("Port:"), 8, 24);
    auto *combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("port"));
    combo->setEditable(true);
    combo->addItem(QString());
    for (const std::string &name : ports)
        combo->addItem(QString::fromStdString(gx::midi::StoredPortName(name)));
    combo->setEditText(QString::fromStdString(port));
    combo->setGeometry(50, 20, 260, 22);
    gx::panel::AddLabel(box, QString::fromStdString("(empty: " + emptyMeans + ")"), 50, 46);
    QLabel *line = gx::panel::AddLabel(box, QString::fromStdString(status()), 8, 70);
    auto *update = new QPushButton(QStringLiteral("Update"), box);
    update->setObjectName(QStringLiteral("update"));
    update->setGeometry(320, 20, 80, 22);
    // The lambda holds its own copies of both callbacks, so what they refer to must last as long
    // as the box. apply runs before status, so the line tells the outcome of the new port.
    QObject::connect(update, &QPushButton::clicked, box, [combo, line, apply, status] {
        apply(combo->currentText().toStdString());
        line->setText(QString::fromStdString(status()));
        line->adjustSize();
    });
    box->show();
    return new MidiPortPanel{{box}};
}

void HideMidiPortPanel(MidiPortPanel *&panel)
{
    gx::panel::FreeSettingsBox(panel);
}
