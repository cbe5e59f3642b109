// Fixture: the module's side. Settings text
// "universe|address|manufacturer|model|mode|inputs": the names as the
// definition gives them; the last field, the number of inputs, keeps the
// ports (and so the wires) of a fixture this machine's library lacks.
#include <algorithm>
#include <cstdio>

#include "block_mean.h"
#include "fixture.h"
#include "fixture_library.h"
#include "gx_module_support.h"

namespace fx = gx::fixtures;

namespace {

bool gSkippedReported = false;

// Each definition the library skipped, one line each, once per process.
void ReportSkipped()
{
    // The flag is set once the library is ready, so a call that comes too early leaves the report
    // to a later one.
    if (gSkippedReported || !fx::TLibrary::Shared().Ready())
        return;
    gSkippedReported = true;
    for (const fx::TSkipped &s : fx::TLibrary::Shared().Skipped())
        ReportError("EFixtureLibrary", "skipped " + s.file.toStdString() + ": " + s.reason);
}

// "U3 500-512", and for a group "U1 1-40 (10x)".
std::string RangeText(uint32_t universe, int first, int count, int copies)
{
    // count is the total over all copies: ten fixtures of 4 channels from address 1 pass 40 and
    // 10, giving "U1 1-40 (10x)".
    char text[64];
    int n = count > 1 ? std::snprintf(text, sizeof text, "U%u %d-%d", universe, first, first + count - 1)
                      : std::snprintf(text, sizeof text, "U%u %d", universe, first);
    // n is the length written so far. The suffix is added at that point if the first part fitted
    // the buffer.
    if (copies > 1 && n > 0 && n < static_cast<int>(sizeof text))
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " (%dx)", copies);
    return text;
}

// Roles that give the face a swatch. A dimmer alone doesn't, although Colour uses it to scale the
// result.
bool Colourful(fx::TRole r)
{
    return r == fx::TRole::Red || r == fx::TRole::Green || r == fx::TRole::Blue || r == fx::TRole::White ||
           r == fx::TRole::Amber;
}

// Open and the panel both go through Choose, which looks the fixture up, and Use, which sets
// ports, channels and face. Action turns a value into levels and queues changed slots; the sender
// later fetches each level with Pending and reports back through Delivered. A slot counts channels
// from 0 across all copies, and pending, lastSent and queued are indexed by it.
class TFixture final : public TDetails {
public:
    explicit TFixture(void *hostWindow) : TDetails(hostWindow, kGroup ? "Fixture group" : "Fixture")
    {
        R().HasSettings = 1;
        R().Width = 168;
        R().MinHeight = 104;
        // 0 is a real level, so -1 has to stand for "none"; otherwise a first level of 0 would
        // look already sent.
        lastSent.fill(-1);
        pending.fill(-1);
        // A group can fill a whole universe, hence 512 slots, the size of the three per-slot
        // arrays.
        gx::dmx::Join(this, 512);
        // A new Fixture is Glimmerax's own Generic RGB until the user picks
        // another: no wait for the library at create.
        const auto &generic = fx::GenericDefinitions();
        for (const char *xml : generic) {
            fx::TDefinition d;
            std::string why;
            if (fx::ParseDefinition(QByteArray(xml), &d, &why) && d.model == choice.model) {
                Use(choice, &d, 0);
                break;
            }
        }
        // The callback reads face at each paint, so a changed face needs no new Place.
        view.Place(hostWindow, {8, 56, 152, 40},
                   [this](QPainter &p, const QWidget &box, const QRect &) { PaintFixtureFace(p, box, face); });
    }

    ~TFixture() override
    {
        // Done while the members that Pending and Delivered read still exist.
        gx::dmx::Leave(this);
        FreeFixturePanel(this);
    }

    // The definition for choice (null: not in the library; storedInputs ports then).
    void Use(const TFixtureChoice &wanted, const fx::TDefinition *found, int storedInputs)
    {
        // The constructor passes choice itself as wanted, so everything below works on choice
        // alone.
        choice = wanted;
        choice.universe = std::clamp<uint32_t>(choice.universe, 1, kMaxUniverse);
        const fx::TMode *mode = found ? found->Mode(choice.mode) : nullptr;
        defined = mode != nullptr;
        std::string names;
        if (defined) {
            definition = *found;
            // Looked up again in the copy, so that the definition and the mode given to InputsOf
            // belong together.
            mode = definition.Mode(choice.mode);
            inputs = fx::InputsOf(definition, *mode);
            if (inputs.size() > kMaxInputs)
                inputs.resize(kMaxInputs);
            // The highest channel used, plus one, as coarse and fine count from 0. A pair on 3 and
            // 4 gives 5; a negative fine, meaning no pair, adds nothing.
            channels = 0;
            for (const fx::TInput &in : inputs)
                channels = std::max({channels, in.coarse + 1, in.fine + 1});
            for (const fx::TInput &in : inputs)
                names += in.name + "|";
        } else {
            definition = {};
            inputs.clear();
            channels = 0;
            const int n = std::clamp(storedInputs, 0, static_cast<int>(kMaxInputs));
            for (int k = 1; k <= n; ++k)
                names += "Channel " + std::to_string(k) + "|";
            stored_ = n;
        }
        // A group fits the universe; then the fixture (or group) moves down to fit.
        choice.count = kGroup ? std::clamp(choice.count, 1, std::max(1, 512 / std::max(channels, 1))) : 1;
        // Needs the final count from the line above. Ten channels at address 510 move to 503, so
        // the last one lands on 512.
        choice.address =
            std::clamp(choice.address, 1, std::max(1, 513 - std::max(channels, 1) * choice.count));
        R().InputCount = defined ? static_cast<int32_t>(inputs.size()) : stored_;
        SetInputNames(names);
        // A new fixture or address: every channel goes out at its next value.
        lastSent.fill(-1);
        // A queued slot still has a Pending call to come, so its level is kept until Delivered
        // clears it.
        for (int c = 0; c < 512; ++c)
            if (!queued[static_cast<size_t>(c)])
                pending[static_cast<size_t>(c)] = -1;
        TFixtureFace next;
        next.name = choice.model;
        next.range = defined ? RangeText(choice.universe, choice.address, channels * choice.count,
                                         kGroup ? choice.count : 1)
                             : "not in the library";
        next.colour = defined && std::any_of(inputs.begin(), inputs.end(),
                                             [](const fx::TInput &in) { return Colourful(in.role); });
        // The swatch keeps its colour until the next input value makes Action work it out again.
        next.rgb = face.rgb;
        view.Follow(face, next);
    }

    // Looks the wanted fixture up and applies it. If the fixture or its mode is missing, the
    // reason is reported and Use still stores the names, so Save writes them back unchanged while
    // Action sends nothing.
    void Choose(const TFixtureChoice &wanted, int storedInputs)
    {
        fx::TLibrary &library = fx::TLibrary::Shared();
        fx::TDefinition d;
        std::string why;
        const bool found = library.Find(wanted.manufacturer, wanted.model, &d, &why);
        ReportSkipped();
        if (found && !d.Mode(wanted.mode))
            why = "\"" + wanted.model + "\" has no mode \"" + wanted.mode + "\"";
        if (!found || !d.Mode(wanted.mode)) {
            ReportError("EFixtureLibrary", why);
            Use(wanted, nullptr, storedInputs);
            return;
        }
        Use(wanted, &d, storedInputs);
    }

    bool Action(const gx::TActionCall &call) override
    {
        if (!defined || call.input < 1 || call.input > static_cast<int>(inputs.size()) || !call.block)
            return false;
        const uint16_t v = gx::BlockMean(call.block);
        const fx::TInput &in = inputs[static_cast<size_t>(call.input - 1)];
        values[static_cast<size_t>(call.input - 1)] = v;
        if (in.fine < 0) {
            // Full scale 5119 gives 255 and 2560 gives 128. The limit catches values from 5120 on,
            // which would give 256.
            Set(in.coarse, std::min(v / 20, 255));
        } else {
            // Adding 2559, half the divisor, rounds to the nearest step. 2560 becomes 32774, sent
            // as coarse 128 and fine 6. Limiting v to 5119 also keeps the product within 32 bits.
            const uint32_t wide = (std::min<uint32_t>(v, 5119) * 65535u + 2559u) / 5119u;
            Set(in.coarse, static_cast<int>(wide >> 8));
            Set(in.fine, static_cast<int>(wide & 0xFF));
        }
        if (face.colour) {
            const uint32_t rgb = Colour();
            if (rgb != face.rgb) {
                face.rgb = rgb;
                view.Changed();
            }
        }
        return false;
    }

    gx::dmx::TLevel Pending(int slot) const override
    {
        // A slot queued before the fixture changed may lie past its channels now.
        if (slot >= channels * choice.count)
            return {choice.universe, -1, -1};
        // Addresses count from 1 and the sender's channels from 0, so address 1 with slot 0 is
        // channel 0.
        return {choice.universe, choice.address - 1 + slot, pending[static_cast<size_t>(slot)]};
    }

    void Delivered(int slot, bool taken) override
    {
        const auto s = static_cast<size_t>(slot);
        // If the level was not taken, lastSent stays as it was, so the same level arriving again
        // still counts as a change and is queued once more.
        if (taken)
            lastSent[s] = pending[s];
        pending[s] = -1;
        queued[s] = false;
    }

    void Show(void *parentWindow) override { ShowFixturePanel(this, parentWindow); }
    void Hide() override { FreeFixturePanel(this); }

    // Reads the fields in the order Save writes them, as each NextItem call takes the next one off
    // the list. A number that can't be parsed leaves the default: universe 1, address 1.
    void Open(const char *settingsText) override
    {
        std::string list = settingsText ? settingsText : "";
        TFixtureChoice wanted;
        // Kept from the current choice in case the text has no count field.
        wanted.count = choice.count;
        int32_t number = 0;
        if (ParseDecimal(NextItem(list, '|'), number))
            wanted.universe = static_cast<uint32_t>(std::clamp<int32_t>(number, 1, kMaxUniverse));
        if (ParseDecimal(NextItem(list, '|'), number))
            wanted.address = std::clamp<int32_t>(number, 1, 512);
        const std::string manufacturer = NextItem(list, '|');
        const std::string model = NextItem(list, '|');
        const std::string mode = NextItem(list, '|');
        // With both names empty, the default Generic RGB and its mode stay.
        if (!manufacturer.empty() || !model.empty()) {
            wanted.manufacturer = manufacturer;
            wanted.model = model;
            wanted.mode = mode;
        }
        int32_t stored = 0;
        // Without a stored number the module keeps the ports it has now.
        if (!ParseDecimal(NextItem(list, '|'), stored))
            stored = R().InputCount;
        // Not limited here; Use fits the count to the universe once the channels are known.
        if (kGroup && ParseDecimal(NextItem(list, '|'), number))
            wanted.count = number;
        Choose(wanted, stored);
    }

    std::string Save() override
    {
        std::string text = std::to_string(choice.universe);
        for (const std::string &field : {std::to_string(choice.address), choice.manufacturer, choice.model,
                                         choice.mode, std::to_string(R().InputCount)})
            text.append("|").append(field);
        // The count comes last, so the six fields before it read the same for a single fixture and
        // a group.
        if (kGroup)
            text.append("|").append(std::to_string(choice.count));
        return text;
    }

private:
    // Every fixture of a group gets the level at its own address.
    void Set(int channel, int level)
    {
        // With 4 channels and 3 fixtures, channel 1 goes to slots 1, 5 and 9.
        for (int copy = 0; copy < choice.count; ++copy)
            SetSlot(copy * channels + channel, level);
    }

    void SetSlot(int channel, int level)
    {
        const auto c = static_cast<size_t>(channel);
        // A queued slot is updated even when the level equals the last one sent. If 100 was sent,
        // 120 is waiting and 100 arrives, returning here would let 120 go out.
        if (level == lastSent[c] && !queued[c])
            return;
        pending[c] = static_cast<int16_t>(level);
        // One queue entry per slot is enough, as Pending reads the newest level when the slot goes
        // out.
        if (!queued[c]) {
            queued[c] = true;
            gx::dmx::Queue(this, channel);
        }
    }

    // The colour the fixture shows: its colour channels, white and amber
    // added, under its dimmer when it has one.
    uint32_t Colour() const
    {
        // Without a dimmer input the factor stays 1. Sums are cut to 1 before dimming: red 1 plus
        // white 0.5 under a dimmer of 0.5 gives red 128, not 191.
        double r = 0, g = 0, b = 0, dimmer = 1;
        for (size_t k = 0; k < inputs.size(); ++k) {
            const double v = std::min<uint16_t>(values[k], 5119) / 5119.0;
            switch (inputs[k].role) {
            case fx::TRole::Red: r += v; break;
            case fx::TRole::Green: g += v; break;
            case fx::TRole::Blue: b += v; break;
            case fx::TRole::White: r += v, g += v, b += v; break;
            case fx::TRole::Amber: r += v, g += 0.75 * v; break;
            case fx::TRole::Dimmer: dimmer = v; break;
            default: break;
            }
        }
        const auto byte = [dimmer](double c) { return static_cast<uint32_t>(std::min(1.0, c) * dimmer * 255 + 0.5); };
        return byte(r) << 16 | byte(g) << 8 | byte(b);
    }

    int stored_ = 0;
};

} // namespace

void ApplyFixtureChoice(TDetails *d, const TFixtureChoice &choice)
{
    // The cast relies on TFixture being the class this module creates. Passing the present input
    // count keeps that many ports if the new choice can't be found.
    static_cast<TFixture *>(d)->Choose(choice, d->Record()->InputCount);
}

#ifdef FIXTURE_GROUP
GX_MODULE(TFixture, "OFixture group|Hardware")
#else
GX_MODULE(TFixture, "OFixture|Hardware")
#endif
