/*
 * Converts between the settings text and TMidiSettings, fills bindings from a profile, and makes
 * the port names and status line. ReadSettings takes the fields in the order SettingsText writes
 * them, so the two must change together. It turns to ApplyProfile only when the text itself binds
 * no port.
 */
#include "midi_settings.h"

#include "gx_common.h"

namespace gxmidi {

namespace {

void SplitProfile(const std::string &text, std::string &name, int &first)
{
    // Stands unless a number of at least 1 follows the last '@': "X@9" gives "X" and 9, while
    // "X@0" stays whole as a name with first 1.
    name = text;
    first = 1;
    const size_t at = text.rfind('@');
    if (at == std::string::npos)
        return;
    int32_t n = 0;
    if (ParseDecimal(text.substr(at + 1), n) && n >= 1) {
        name = text.substr(0, at);
        first = n;
    }
}

} // namespace

bool ApplyProfile(const TProfileScan &scan, const std::string &profileText, TMidiSettings &s)
{
    std::string name;
    int first = 1;
    SplitProfile(profileText, name, first);
    const TProfile *p = FindProfile(scan, name);
    if (!p)
        return false;
    for (int k = 0; k < kPorts; ++k) {
        // With "@9" the first port takes index 8, the ninth control. Ports past the profile's end
        // are cleared: with 20 controls, ports 1 to 12 are filled and 13 to 16 become unbound.
        const size_t c = static_cast<size_t>(first - 1 + k);
        s.bindings[k] = c < p->controls.size() ? p->controls[c] : TBinding();
    }
    s.profile = profileText;
    return true;
}

bool ReadSettings(const std::string &text, TMidiSettings &s)
{
    bool clean = true;
    std::string list = text;
    s.port = NextItem(list, '|');
    const std::string channel = NextItem(list, '|');
    if (!ParseChannel(channel, s.channel)) {
        ReportError("EMidiError", "'" + channel + "' is not a MIDI channel (any, 1 to 16)");
        clean = false;
    }
    s.profile = NextItem(list, '|');
    bool anyBinding = false;
    for (int k = 0; k < kPorts; ++k) {
        const std::string item = NextItem(list, '|');
        TBinding b;
        if (!ParseBinding(item, b)) {
            ReportError("EMidiError", "'" + item + "' is not a MIDI control");
            clean = false;
            continue; // the port keeps what it had
        }
        s.bindings[k] = b;
        anyBinding = anyBinding || b.control != TControl::None;
    }
    if (!s.profile.empty() && !anyBinding && !ApplyProfile(Profiles(), s.profile, s)) {
        ReportError("EMidiError", "no controller profile '" + s.profile + "'");
        clean = false;
    }
    return clean;
}

std::string SettingsText(const TMidiSettings &s)
{
    std::string t = s.port + "|" + ChannelText(s.channel) + "|" + s.profile;
    for (const TBinding &b : s.bindings)
        t += "|" + BindingText(b);
    return t;
}

std::string PortNames(const TMidiSettings &s, const std::string &prefix)
{
    std::string names;
    for (int k = 0; k < kPorts; ++k) {
        const TBinding &b = s.bindings[k];
        // Each name ends with '|', the last one too.
        names += (b.name.empty() ? prefix + " " + std::to_string(k + 1) : b.name) + "|";
    }
    return names;
}

std::string PortStatus(const std::string &port, bool open, const std::string &openNames)
{
    if (open)
        return port.empty() ? "every port: " + openNames : openNames;
    return (port.empty() ? std::string("every port") : port) + " (not connected)";
}

} // namespace gxmidi
