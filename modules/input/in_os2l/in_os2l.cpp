// OS2L: beats, tempo, buttons and commands that DJ software sends to lighting
// programs over TCP as JSON messages. A server of its own (a free port unless
// one is set), announced by DNS-SD where an Avahi daemon runs. Outputs: a
// pulse per beat, one on beat 1 of 4, the tempo, one on/off output per button
// name heard (names kept in the settings) and one value per command id.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gx_common.h"
#include "gx_module_support.h"
#include "os2l.h"

using namespace gx::os2l;

namespace {

// A missing daemon is said once per run, not for every module.
void ReportAdvertisementOnce(const std::string &problem)
{
    static bool reported = false;
    // An empty problem returns without setting the flag, so a later module's failure is still
    // reported.
    if (problem.empty() || reported)
        return;
    reported = true;
    ReportError("EOS2L", "OS2L is not announced on the network (Avahi: " + problem +
                             "); give the DJ software this computer's address and the module's port.");
}

std::string JoinNames(const std::vector<std::string> &names)
{
    // Trailing empty names are cut, but empty ones in between stay, since a name's position is its
    // slot: "A", "", "B", "" gives "A,,B".
    size_t used = names.size();
    while (used > 0 && names[used - 1].empty())
        --used;
    std::string text;
    for (size_t k = 0; k < used; ++k) {
        if (k)
            text += ',';
        text += names[k];
    }
    return text;
}

} // namespace

void TDetails::Listen(int32_t newPort)
{
    // Keeps the port as asked for, 0 included, so that Save writes 0 again and not the port that
    // happened to be free.
    port = newPort;
    // The announcement goes before the server it points to. The old server is then destroyed
    // explicitly, because the assignment below would build the new one while the old one still
    // existed, and both may want the same port.
    advertisement.reset();
    server.reset();
    server = std::make_unique<TServer>(static_cast<uint16_t>(port), cells);
    // The server object stays after a failure; its Listening() being false is what makes the next
    // Open try again, even with an unchanged port.
    if (!server->Listening()) {
        ReportError("EOS2L", "OS2L cannot listen: " + server->Problem());
        return;
    }
    // GLIMMERAX_DNSSD_OFF: announce nothing (tests; a show that must stay quiet).
    if (std::getenv("GLIMMERAX_DNSSD_OFF"))
        return;
    // Takes the server's port, as the member may be 0.
    advertisement = std::make_unique<TAdvertisement>(server->Port());
    ReportAdvertisementOnce(advertisement->Problem());
}

namespace {

// Outputs count from 1: 1 to 3 are the beat, bar and tempo, 4 to 19 the buttons, 20 to 27 the
// commands.
constexpr int kFirstButton = 4;
constexpr int kFirstCommand = kFirstButton + kButtons;

class TOs2l final : public TDetails {
public:
    explicit TOs2l(void *hostWindow) : TDetails(hostWindow, "OS2L")
    {
        R().HasSettings = 1;
        R().OutputCount = 3 + kButtons + kCommands;
        SetOutputNames("Beat Pulse|Bar Pulse|BPM Value|" + gx::NumberedText("Button ", 1, kButtons) +
                       gx::NumberedText("Command ", 1, kCommands));
        // A module placed new listens at once on a free port; Open replaces that server only if
        // the settings name another port or it is not listening.
        Listen(0);
    }

    ~TOs2l() override
    {
        // Panel, announcement and server go while the cells they work with still exist.
        Hide();
        advertisement.reset();
        server.reset();
    }

    bool Action(const gx::TActionCall &call) override
    {
        const int o = call.output;
        // Output 1 takes the snapshot for the whole pass; beat, bar, tempo and button outputs then
        // read it and agree with each other. Command values are read straight from their cells.
        if (o == 1)
            Step();
        uint16_t v = 0;
        if (o == 1)
            v = beatNow ? GX_VALUE_MAX : 0;
        else if (o == 2)
            v = barNow ? GX_VALUE_MAX : 0;
        else if (o == 3)
            v = tempoNow;
        else if (o >= kFirstButton && o < kFirstCommand)
            v = buttonNow[o - kFirstButton] ? GX_VALUE_MAX : 0;
        else if (o >= kFirstCommand && o < kFirstCommand + kCommands)
            v = cells.commands[o - kFirstCommand].value.load(std::memory_order_relaxed);
        FillBlock(call.block, v);
        return true;
    }

    void Show(void *parentWindow) override { ShowOs2lPanel(this, parentWindow); }
    void Hide() override { HideOs2lPanel(this); }

    // port "|" button names (",") "|" command ids (",")
    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        const std::string portText = NextItem(list, '|');
        int32_t newPort = 0;
        // An empty field quietly means 0. Text that is no number or is out of range, such as
        // "70000", is reported and also falls back to 0, which keeps the cast in Listen within 16
        // bits.
        if (!portText.empty() && (!ParseDecimal(portText, newPort) || newPort < 0 || newPort > 65535)) {
            ReportConversionError(portText);
            newPort = 0;
        }
        std::string names = NextItem(list, '|');
        std::vector<std::string> slots;
        // Fields past the last slot are ignored. An empty field still takes its place, so "A,,B"
        // names slots 0 and 2 and leaves slot 1 free for the next new name.
        while (!names.empty() && slots.size() < static_cast<size_t>(kButtons))
            slots.push_back(CleanName(NextItem(names, ',')));
        cells.SetButtonNames(slots);
        std::string ids = NextItem(list, '|');
        for (int k = 0; k < kCommands; ++k) {
            int32_t id = 0;
            const std::string field = NextItem(ids, ',');
            // A field that does not parse marks the slot free, to be claimed by the next unknown
            // command id.
            cells.commands[k].id.store(ParseDecimal(field, id) ? id : INT64_MIN);
            cells.commands[k].value.store(0);
        }
        // With the same port and a working server, new names or ids leave the server and its
        // announcement untouched.
        if (newPort != port || !server || !server->Listening())
            Listen(newPort);
    }

    std::string Save() override
    {
        std::string ids;
        int used = kCommands;
        // Free slots at the end are left out, those in between become empty fields: 7, free, 9 is
        // saved as "7,,9", and Open puts both ids back into the same slots.
        while (used > 0 && cells.commands[used - 1].id.load() == INT64_MIN)
            --used;
        for (int k = 0; k < used; ++k) {
            const int64_t id = cells.commands[k].id.load();
            if (k)
                ids += ',';
            if (id != INT64_MIN)
                ids += gx::Decimal(id);
        }
        return gx::Decimal(port) + "|" + JoinNames(cells.ButtonNames()) + "|" + ids;
    }

private:
    void Step()
    {
        // One load gives count, place in the bar and tempo of the same beat. A cell of (5 << 32) |
        // (1 << 16) | 1200 is beat count 5, second beat of the bar, 120.0 BPM.
        const uint64_t beat = cells.beat.load(std::memory_order_acquire);
        // Compares for a difference, not for greater, so the count may wrap. If it went from 5 to
        // 7 since the last pass, that makes one pulse.
        beatNow = BeatCount(beat) != seenBeats;
        barNow = beatNow && BeatInBar(beat) == 0;
        seenBeats = BeatCount(beat);
        tempoNow = TempoOf(beat);
        for (int k = 0; k < kButtons; ++k) {
            const uint32_t presses = cells.buttons[k].presses.load(std::memory_order_acquire);
            // A changed count shows a press already released again; down keeps the output on while
            // the button is held.
            buttonNow[k] = presses != seenPresses[k] || cells.buttons[k].down.load(std::memory_order_acquire);
            seenPresses[k] = presses;
        }
    }
};

} // namespace

GX_MODULE(TOs2l, "IOS2L|Audio")
