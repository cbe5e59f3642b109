// MIDI In settings panel: the port (the listed ones to pick from, or a name
// typed by hand), the channel, the profile, and per output its control with a
// "Learn" button: press it, move the control, done.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "gx_module_support.h"
#include "midi_fields.h"
#include "midi_in.h"
#include "settings_box.h"

// The controls a refresh has to reach again. Qt can delete them together with the parent window,
// and a QPointer then turns null by itself, so RefreshMidiInPanel can test each one before using
// it.
struct MidiInPanel : gx::panel::TSettingsBox {
    QPointer<QLabel> status;
    QPointer<QLabel> bindings[gxmidi::kPorts];
    QPointer<QPushButton> learn[gxmidi::kPorts];
};

namespace {

// d->learning holds an output's number counted from 1, with 0 for none, while k counts from 0.
// With learning at 3, the caption for k = 2 is the prompt, whatever that output is bound to.
QString BindingCaption(const TDetails *d, int k)
{
    const std::string text = gxmidi::BindingText(d->settings.bindings[k]);
    if (d->learning == k + 1)
        return QStringLiteral("move a control...");
    return text.empty() ? QStringLiteral("(none)") : QString::fromStdString(text);
}

// Takes the panel's port, channel and profile into the settings text.
void ApplyFields(TDetails *d, const QString &port, const QString &channel, const QString &profile)
{
    // Edits go into a copy; d->settings stays as it is until ApplySettingsText takes the finished
    // text.
    gxmidi::TMidiSettings s = d->settings;
    // Only a change to another, non-empty profile drops the bindings. Pressing Update with the
    // same profile, or with the field cleared, keeps the learned ones.
    const bool newProfile = profile.toStdString() != s.profile && !profile.isEmpty();
    s.port = port.toStdString();
    s.profile = profile.toStdString();
    if (newProfile)
        for (auto &b : s.bindings)
            b = gxmidi::TBinding(); // empty bindings: the profile fills them
    std::string text = gxmidi::SettingsText(s);
    // The channel goes through the text so a bad one is reported like in a file.
    std::string list = text;
    // Cuts the port off the front, then drops the old channel, so list is left with what follows.
    // "A|1|rest" with 5 typed as the channel becomes "A|5|rest".
    const std::string portItem = NextItem(list, '|');
    NextItem(list, '|');
    ApplySettingsText(d, portItem + "|" + channel.toStdString() + "|" + list);
}

} // namespace

void ShowMidiInPanel(TDetails *d, void *parentWindow)
{
    // A panel still shown goes first, as d->panel can hold just one.
    HideMidiInPanel(d);
    QGroupBox *box = gx::panel::NewSettingsBox(parentWindow, "MIDI In");
    if (!box)
        return;
    auto *panel = new MidiInPanel{{box}, {}, {}, {}};

    const gxmidi::TMidiFields fields = gxmidi::AddMidiFields(box, d->settings, gx::midi::InputPortNames());
    QComboBox *port = fields.port;
    QLineEdit *channel = fields.channel;
    QComboBox *profile = fields.profile;

    auto *apply = new QPushButton(QStringLiteral("Update"), box);
    apply->setObjectName(QStringLiteral("update"));
    apply->setGeometry(648, 16, 72, 22);
    // With box as the context object the connection ends when box is destroyed, so the lambda
    // cannot run with pointers to controls that went with it.
    QObject::connect(apply, &QPushButton::clicked, box, [d, port, channel, profile] {
        ApplyFields(d, port->currentText(), channel->text(), profile->currentText());
    });

    panel->status = gx::panel::AddLabel(box, QString(), 8, 42);
    panel->status->setObjectName(QStringLiteral("status"));

    for (int k = 0; k < gxmidi::kPorts; ++k) {
        // Four outputs to a column: k = 5 gives column 1, row 1, so left is 188 and top is 89.
        const int column = k / 4, row = k % 4;
        const int left = 8 + column * 180, top = 62 + row * 27;
        auto *learn = new QPushButton(QString::number(k + 1), box);
        learn->setObjectName(QStringLiteral("learn%1").arg(k + 1));
        learn->setToolTip(QStringLiteral("Learn"));
        learn->setGeometry(left, top, 28, 22);
        QObject::connect(learn, &QPushButton::clicked, box, [d, k] {
            // A second press on the same button cancels learning, and a press on another moves it
            // there: from 3, button 3 gives 0 and button 5 gives 5. The refresh covers all
            // captions because the earlier output's prompt has to go too.
            d->learning = d->learning == k + 1 ? 0 : k + 1;
            RefreshMidiInPanel(d);
        });
        panel->learn[k] = learn;
        panel->bindings[k] = gx::panel::AddLabel(box, QString(), left + 32, top + 4);
    }
    box->show();
    // Must be set before the refresh, which returns at once while there is no panel.
    d->panel = panel;
    RefreshMidiInPanel(d);
}

void HideMidiInPanel(TDetails *d)
{
    gx::panel::FreeSettingsBox(d->panel);
}

void RefreshMidiInPanel(TDetails *d)
{
    if (!d->panel || !d->panel->status)
        return;
    const bool open = d->in && d->in->State() == gx::midi::TPortState::Open;
    gxmidi::ShowMidiStatus(d->panel->status, d->settings.port, open, d->in ? d->in->OpenPorts() : std::string());
    for (int k = 0; k < gxmidi::kPorts; ++k) {
        if (!d->panel->bindings[k])
            continue;
        const std::string &name = d->settings.bindings[k].name;
        d->panel->bindings[k]->setText((name.empty() ? QString() : QString::fromStdString(name) + ": ") +
                                       BindingCaption(d, k));
        // The new text can be longer than the last one, so the label's size has to follow it.
        d->panel->bindings[k]->adjustSize();
    }
}
