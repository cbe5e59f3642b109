// OSC Out: up to 16 inputs, each sent on change to an OSC address as a float
// 0..1 (or an int), all changes of a pass in one bundle.
// Settings text: <host>|<udp port>|<address 1>|...|<address 16>, an address
// optionally followed by " int" (0..127) or " int5119".
#include <string>

#include "block_mean.h"
#include "gx_common.h"
#include "gx_module_class.h"
#include "osc_out_panel.h"
#include "osc_sender.h"

namespace {

using gxosc::kOutPorts;

// Open is the one way in for settings, from a saved text as well as from the panel, and Save
// writes the form that Open reads. Action only filters out unchanged values and hands the rest to
// sender_, whose thread does the network work.
class TOscOut final : public gx::TModuleBase {
public:
    explicit TOscOut(void *hostWindow) : TModuleBase(hostWindow, "OSC Out")
    {
        R().HasSettings = 1;
        R().InputCount = kOutPorts;
        // No target has an address yet, so the inputs start out as "Input 1", "Input 2" and so on.
        SetNames();
        last_.fill(-1);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (call.input < 1 || call.input > kOutPorts || !call.block)
            return false;
        // Inputs count from 1, the arrays and the sender from 0.
        const int k = call.input - 1;
        const int32_t v = gx::BlockMean(call.block);
        // last_ moves only when the value is handed on. An input without an address keeps its -1
        // from Open.
        if (v != last_[k] && !targets_[k].address.empty()) {
            last_[k] = v;
            sender_.Changed(k, static_cast<uint16_t>(v));
        }
        return false;
    }

    void Show(void *parentWindow) override
    {
        // Frees a panel that is still shown before panel_ is overwritten.
        Hide();
        // Update takes the same path as loading a saved text, so the names, targets and
        // destination change together.
        panel_ = ShowOscOutPanel(parentWindow, Save(), [this](const std::string &text) { Open(text.c_str()); });
    }
    void Hide() override { HideOscOutPanel(panel_); }

    void Open(const char *settingsText) override
    {
        std::string list = settingsText;
        host_ = NextItem(list, '|');
        portText_ = NextItem(list, '|');
        if (portText_.empty())
            portText_ = "9000";
        int32_t port = 0;
        if (!ParseDecimal(portText_, port) || port < 1 || port > 65535)
            ReportError("EOscError", "OSC Out: '" + portText_ + "' is not a UDP port (1 to 65535)");
        for (int k = 0; k < kOutPorts; ++k)
            targets_[k] = ParseTarget(NextItem(list, '|'));
        // -1 is no input value, so the next block on each input with an address counts as a
        // change, even if its level is the same.
        last_.fill(-1); // a new destination gets every value
        sender_.SetDestination(host_, portText_, targets_);
        SetNames();
    }

    std::string Save() override
    {
        std::string t = host_ + "|" + portText_;
        for (const gxosc::TTarget &target : targets_) {
            t += "|" + target.address;
            // The suffix goes only behind an address: ParseTarget takes a bare " int" for the
            // address itself.
            if (!target.address.empty() && target.as == gxosc::TSendAs::Int127)
                t += " int";
            if (!target.address.empty() && target.as == gxosc::TSendAs::Int5119)
                t += " int5119";
        }
        return t;
    }

private:
    static gxosc::TTarget ParseTarget(std::string item)
    {
        gxosc::TTarget t;
        auto cut = [&item](const std::string &suffix) {
            // The item must be longer than the suffix, so something is left as the address. "/a
            // int" has 6 characters and the suffix 4, which leaves "/a".
            if (item.size() > suffix.size() && item.compare(item.size() - suffix.size(), suffix.size(), suffix) == 0) {
                item.erase(item.size() - suffix.size());
                return true;
            }
            return false;
        };
        // At most one suffix is cut; with neither, the whole item is the address and the value
        // goes out as a float.
        if (cut(" int5119"))
            t.as = gxosc::TSendAs::Int5119;
        else if (cut(" int"))
            t.as = gxosc::TSendAs::Int127;
        t.address = item;
        return t;
    }

    void SetNames()
    {
        std::string names;
        // Each name ends in "|", the last one too; an input without an address shows its number,
        // such as "Input 3|".
        for (int k = 0; k < kOutPorts; ++k)
            names += (targets_[k].address.empty() ? "Input " + std::to_string(k + 1) : targets_[k].address) + "|";
        SetInputNames(names);
    }

    std::string host_, portText_ = "9000";
    std::array<gxosc::TTarget, kOutPorts> targets_;
    // The value last handed to sender_ per input, or -1 when none has been since the last Open.
    std::array<int32_t, kOutPorts> last_{};
    gxosc::TOscSender sender_;
    OscOutPanel *panel_ = nullptr;
};

} // namespace

GX_MODULE(TOscOut, "OOSC Out|Network")
