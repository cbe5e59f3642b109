// The first row of the MIDI In and MIDI Out settings panels (the port, picked
// from the listed ones or typed, the channel and the profile) and the line
// under it that says which ports are open.
#pragma once

#include <string>
#include <vector>

#include "midi_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace gxmidi {

struct TMidiFields {
    QComboBox *port;
    QLineEdit *channel;
    QComboBox *profile;
};

// ports: the system's names (input or output ones), shown as they are stored.
TMidiFields AddMidiFields(QWidget *box, const TMidiSettings &settings, const std::vector<std::string> &ports);
// "<MIDI system>: <port status>" into the label, resized to fit.
void ShowMidiStatus(QLabel *status, const std::string &port, bool open, const std::string &openNames);

} // namespace gxmidi
