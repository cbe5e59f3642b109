// The beat detector's stored settings: QSettings of organisation "Glimmerax",
// application "Beat Detection", every value a 32-bit integer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TStoredSettings {
    int soundcard = 0;
    int extend = 80;
    int preboost = 4;
    int runningAverage1 = 10;
    int runningAverage2 = 1000;
    int selectMaxFactor = 1000;
    bool tracker = false; // the "Tracker" detection instead of the bass bin's
    // The sound card's description beside its index, so that a card found at
    // another place in the list is still that card (empty for the default device).
    std::string soundcardName;
};

// Where the stored card is in the list of devices: found by its name where one
// is stored (none when that card is not there: no other card is taken in its
// place), else by the index, an index past the list replaced by 0; -1 (the
// default device) and below stay.
std::optional<int> FindStoredSoundCard(const TStoredSettings &s, const std::vector<std::string> &devices);

// Reads each value on its own; a missing one keeps its default, a malformed one
// keeps its default with a line on standard error. Nothing is created.
TStoredSettings LoadStoredSettings();

// Writes name = value pairs in this order: "soundcard", "runningaverage1",
// "runningaverage2", "extend", "preboost", "selectmaxfactor", then "tracker";
// the text "soundcardname" comes last.
using TSettingWriter = std::function<void(const char *name, int value)>;
void WriteStoredSettings(const TStoredSettings &s, const TSettingWriter &write);
// WriteStoredSettings into QSettings, synced; false (with a line on standard
// error) when the settings file could not be written.
bool SaveStoredSettings(const TStoredSettings &s);
// One more integer into the same file, stored the same checked way.
bool SaveStoredValue(const char *name, int value);
