// MIDI Out settings panel: the port, the channel, the profile and each input's
// control as text ("cc 7", "note 56 table 0,1,3,5"), taken with "Update".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "gx_module_support.h"
#include "midi_fields.h"
#include "midi_out.h"
#include "settings_box.h"

// The QPointer turns null when Qt destroys the label, which RefreshMidiOutPanel tests before using
// it.
struct MidiOutPanel : gx::panel::TSettingsBox {
    QPointer<QLabel> status;
};

// Builds the controls from d->settings. Edits stay in the controls until "Update" is clicked, so
// hiding the panel first drops them.
void ShowMidiOutPanel(TDetails *d, void *parentWindow)
{
    HideMidiOutPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "MIDI Out");
    if (!box)
        return;
    auto *panel = new MidiOutPanel{{box}, {}};

    const gxmidi::TMidiFields fields = gxmidi::AddMidiFields(box, d->settings, gx::midi::OutputPortNames());
    QComboBox *port = fields.port;
    QLineEdit *channel = fields.channel;
    QComboBox *profile = fields.profile;

    QLineEdit *bindings[gxmidi::kPorts];
    for (int k = 0; k < gxmidi::kPorts; ++k) {
        // Fills columns of four from the top: k = 5, labelled 6, lands in column 1, row 1, at left
        // 188 and top 89.
        const int left = 8 + (k / 4) * 180, top = 62 + (k % 4) * 27;
        gx::panel::AddLabel(box, QString::number(k + 1), left, top + 4);
        bindings[k] = gx::panel::AddEdit(box, gxmidi::BindingText(d->settings.bindings[k]), left + 20, top, 150);
    }

    auto *apply = new QPushButton(QStringLiteral("Update"), box);
    apply->setGeometry(648, 16, 72, 22);
    std::array<QLineEdit *, gxmidi::kPorts> edits;
    std::copy(std::begin(bindings), std::end(bindings), edits.begin());
    // The box is the connection's context, so the handler goes with it; d is held as a plain
    // pointer and must outlive the box.
    QObject::connect(apply, &QPushButton::clicked, box, [d, port, channel, profile, edits] {
        // Compared before ApplySettingsText overwrites d->settings. With another profile chosen,
        // the binding fields are sent empty, so texts typed for the old profile are not carried
        // over.
        const bool newProfile = profile->currentText().toStdString() != d->settings.profile;
        std::string text = port->currentText().toStdString() + "|" + channel->text().toStdString() + "|" +
                           profile->currentText().toStdString();
        for (QLineEdit *e : edits)
            text += "|" + (newProfile ? std::string() : e->text().toStdString());
        ApplySettingsText(d, text);
        // Shows the bindings as they were stored, which may differ from what was typed.
        for (int k = 0; k < gxmidi::kPorts; ++k)
            edits[k]->setText(QString::fromStdString(gxmidi::BindingText(d->settings.bindings[k])));
    });

    panel->status = gx::panel::AddLabel(box, QString(), 8, 42);
    box->show();
    // Must be set before the refresh, which returns at once while d->panel is null.
    d->panel = panel;
    RefreshMidiOutPanel(d);
}

void HideMidiOutPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshMidiOutPanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    // No port object exists until the first Reconnect, so a null out counts as not open.
    const bool open = d->out && d->out->State() == gx::midi::TPortState::Open;
    gxmidi::ShowMidiStatus(d->panel->status, d->settings.port, open, d->out ? d->out->OpenPorts() : std::string());
}
