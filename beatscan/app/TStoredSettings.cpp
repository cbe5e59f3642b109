/*
 * Loads and saves the detector's settings in one INI file. Loading starts from the struct's
 * defaults and lets Read overwrite single values through QSettings; saving goes through
 * TSettingsEdit instead and reports failure. Both directions first ask usable, so a file that is
 * not a plain one is left alone. FindStoredSoundCard then turns the stored card into a place in
 * the current device list.
 */
#include "TStoredSettings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

#include "plain_file.h"
#include "settings_edit.h"

namespace {
// Where QSettings keeps the settings of "Glimmerax", "Beat Detection".
QString storeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Glimmerax/Beat Detection.conf";
}

QSettings Store()
{
    return QSettings(storeFile(), QSettings::IniFormat);
}

// A FIFO or device in place of the settings would block QSettings for ever.
bool usable()
{
    const std::string problem = PlainFile::Problem(QFile::encodeName(storeFile()).toStdString());
    if (!problem.empty())
        std::fprintf(stderr, "beatscan: %s; the settings are neither read nor written\n", problem.c_str());
    return problem.empty();
}

// value comes in holding the default and changes only after a successful conversion: "abc" stored
// for extend leaves 80.
void Read(const QSettings &store, const char *name, int &value)
{
    const QVariant v = store.value(name);
    if (!v.isValid())
        return;
    bool ok = false;
    const int read = v.toInt(&ok);
    if (ok)
        value = read;
    else
        std::fprintf(stderr, "beatscan: stored value \"%s\" is not a number; using %d\n", name, value);
}
} // namespace

TStoredSettings LoadStoredSettings()
{
    TStoredSettings s;
    if (!usable())
        return s;
    const QSettings store = Store();
    Read(store, "soundcard", s.soundcard);
    Read(store, "extend", s.extend);
    Read(store, "preboost", s.preboost);
    Read(store, "runningaverage1", s.runningAverage1);
    Read(store, "runningaverage2", s.runningAverage2);
    Read(store, "selectmaxfactor", s.selectMaxFactor);
    // Kept as an integer in the file; any value but 0 counts as on.
    int tracker = s.tracker ? 1 : 0;
    Read(store, "tracker", tracker);
    s.tracker = tracker != 0;
    s.soundcardName = store.value("soundcardname").toString().toStdString();
    return s;
}

std::optional<int> FindStoredSoundCard(const TStoredSettings &s, const std::vector<std::string> &devices)
{
    if (s.soundcard < 0)
        return s.soundcard;
    // Stored 2 with the name of a card now at 0 in a list of two: place 2 is past the end, so the
    // search answers 0. The index is not negative here, which the casts to size_t rely on.
    if (!s.soundcardName.empty()) {
        // The stored place first: two cards of one name keep their order.
        if (size_t(s.soundcard) < devices.size() && devices[size_t(s.soundcard)] == s.soundcardName)
            return s.soundcard;
        for (size_t k = 0; k < devices.size(); ++k)
            if (devices[k] == s.soundcardName)
                return int(k);
        return std::nullopt;
    }
    return s.soundcard < int(devices.size()) ? s.soundcard : 0;
}

void WriteStoredSettings(const TStoredSettings &s, const TSettingWriter &write)
{
    write("soundcard", s.soundcard);
    write("runningaverage1", s.runningAverage1);
    write("runningaverage2", s.runningAverage2);
    write("extend", s.extend);
    write("preboost", s.preboost);
    write("selectmaxfactor", s.selectMaxFactor);
    write("tracker", s.tracker ? 1 : 0);
}

namespace {
bool storeChecked(TSettingsEdit &store)
{
    QString why;
    if (!store.Store(why)) {
        std::fprintf(stderr, "beatscan: the settings could not be written (%s); the file keeps what it held\n",
                     qPrintable(why));
        return false;
    }
    return true;
}
}

bool SaveStoredSettings(const TStoredSettings &s)
{
    // An unusable file has already been reported by usable, so false is enough here.
    if (!usable())
        return false;
    // Stored whole or not at all: QSettings' own sync can leave a cut-short file
    // on a full disk.
    TSettingsEdit store(storeFile());
    // The writer is a callback, so the names and their order stay in one place, whatever receives
    // the pairs.
    WriteStoredSettings(s, [&store](const char *name, int value) { store.setValue(name, value); });
    store.setValue("soundcardname", QString::fromStdString(s.soundcardName));
    return storeChecked(store);
}

bool SaveStoredValue(const char *name, int value)
{
    if (!usable())
        return false;
    TSettingsEdit store(storeFile());
    store.setValue(name, value);
    return storeChecked(store);
}
