// Fixture: one light of the fixture library at a universe and start address.
// Fixture group (the same sources built with FIXTURE_GROUP): the same light N
// times at consecutive addresses, all driven by one set of inputs.
// Its inputs are the chosen mode's channels in the mode's order, a 16-bit pair
// as one input spreading 0-5119 over 0-65535; each DMX channel goes to the
// bridge when its level changes, in pass order with every other DMX output of
// the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dmx_sender.h"
#include "fixture_definition.h"
#include "gx_module_class.h"
#include "panel_view.h"

struct FixturePanel;

struct TFixtureChoice {
    uint32_t universe = 1;
    int address = 1; // 1..512
    std::string manufacturer = "Generic";
    std::string model = "Generic RGB";
    std::string mode = "RGB Dimmer";
    int count = 1; // Fixture group: the same fixture this many times, one after the other
};

// What the face shows; repainted only when it changes.
struct TFixtureFace {
    std::string name;
    std::string range;
    bool colour = false;
    uint32_t rgb = 0; // 0xRRGGBB
    bool operator==(const TFixtureFace &) const = default;
};

struct TDetails : gx::TModuleBase, gx::dmx::TSink {
    using TModuleBase::TModuleBase;

    static constexpr int kMaxInputs = 64; // the host's ports
    static constexpr uint32_t kMaxUniverse = 65535;
#ifdef FIXTURE_GROUP
    static constexpr bool kGroup = true;
#else
    static constexpr bool kGroup = false;
#endif

    TFixtureChoice choice;
    // The definition of the choice; empty while it is not in the library.
    gx::fixtures::TDefinition definition;
    bool defined = false;
    std::vector<gx::fixtures::TInput> inputs;
    int channels = 0; // of the mode (of one fixture of a group)
    // Per channel of the mode: the level waiting to go out, and the one the
    // bridge last took (-1: none yet).
    std::array<int16_t, 512> pending{};
    std::array<int16_t, 512> lastSent{};
    std::array<bool, 512> queued{};
    // Per input: the last value, for the face's colour.
    std::array<uint16_t, kMaxInputs> values{};

    TFixtureFace face;
    gx::TPanelView view;
    FixturePanel *panel = nullptr;
};

// The panel side (Qt).
void PaintFixtureFace(QPainter &p, const QWidget &box, const TFixtureFace &face);
void ShowFixturePanel(TDetails *d, void *parentWindow);
void FreeFixturePanel(TDetails *d);
// Applies a choice made in the panel (the module's side).
void ApplyFixtureChoice(TDetails *d, const TFixtureChoice &choice);
