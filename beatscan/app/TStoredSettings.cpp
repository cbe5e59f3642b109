#include "TStoredSettings.h"

#include <QSettings>

#include <cstdio>

namespace {
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Glimmerax", "Beat Detection");
}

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
    const QSettings store = Store();
    Read(store, "soundcard", s.soundcard);
    Read(store, "extend", s.extend);
    Read(store, "preboost", s.preboost);
    Read(store, "runningaverage1", s.runningAverage1);
    Read(store, "runningaverage2", s.runningAverage2);
    Read(store, "selectmaxfactor", s.selectMaxFactor);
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

bool SaveStoredSettings(const TStoredSettings &s)
{
    QSettings store = Store();
    WriteStoredSettings(s, [&store](const char *name, int value) { store.setValue(name, value); });
    store.setValue("soundcardname", QString::fromStdString(s.soundcardName));
    store.sync();
    if (store.status() != QSettings::NoError) {
        std::fprintf(stderr, "beatscan: the settings could not be written to %s\n", qPrintable(store.fileName()));
        return false;
    }
    return true;
}
