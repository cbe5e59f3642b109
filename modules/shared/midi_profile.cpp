/*
 * Turns controller profile files into lists of bindings. ProfileFolders names the places,
 * ScanProfiles walks them in that order and has ReadProfile parse the .qxi files, and ControlOf
 * translates a channel's number to a MIDI control. A folder or file that fails adds a line to the
 * scan's problems and the walk goes on. Profiles keeps the result of its one scan, so files added
 * later are not seen. FindProfile returns a pointer into the scan it was given, valid only while
 * that scan lives unchanged.
 */
#include "midi_profile.h"

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "gx_common.h"

namespace gxmidi {

namespace {

// 4 MiB; a larger file is reported as unreadable and not parsed.
constexpr qint64 kMaxProfileBytes = 4 * 1024 * 1024;

// QLC+ numbers a MIDI control: 0-127 controllers, 128-255 notes, 384-511
// programs, 512 channel pressure, 513 pitch bend; above 4095 the MIDI channel.
bool ControlOf(uint32_t number, const QString &type, TBinding &b)
{
    // The low 12 bits pick the control, the rest the channel: 4231 is 4096 + 135, so channel part
    // 1 and control 135, which is note 7.
    const uint32_t control = number & 0xFFF;
    const uint32_t channel = number >> 12;
    if (channel > 15)
        return false;
    if (control < 128) {
        b.control = TControl::Cc;
        b.number = static_cast<uint8_t>(control);
    } else if (control < 256) {
        b.control = TControl::Note;
        b.number = static_cast<uint8_t>(control - 128);
        // A button only knows pressed and released, so its note gives full or zero; other types
        // keep the velocity.
        b.onOff = type == QLatin1String("Button");
    } else if (control >= 384 && control < 512) {
        b.control = TControl::Program;
    } else if (control == 512) {
        b.control = TControl::Pressure;
    } else if (control == 513) {
        b.control = TControl::Bend;
    } else {
        // Numbers 256 to 383 and 514 to 4095 have no MIDI control. The caller drops just that
        // channel and keeps the rest of the profile.
        return false;
    }
    // Part 0 leaves the binding on the module's channel; parts 1 to 15 become MIDI channels 2 to
    // 16, so 4231 ends on channel 2.
    b.channel = channel ? static_cast<uint8_t>(channel + 1) : 0;
    return true;
}

uint8_t Clamp7(const QString &text)
{
    // Text that is not a number counts as 0, and 200 becomes 127.
    return static_cast<uint8_t>(std::clamp(text.toInt(), 0, 127));
}

// One file; false with the reason for a file that is not a readable profile.
bool ReadProfile(const QString &path, TProfile &profile, bool &isMidi, std::string &problem)
{
    QFile file(path);
    QFileInfo info(path);
    // isFile comes before the open, since opening a FIFO for reading could wait for a writer
    // without end.
    if (!info.isFile() || info.size() > kMaxProfileBytes || !file.open(QIODevice::ReadOnly)) {
        problem = "cannot read controller profile " + path.toStdString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString manufacturer, model, type;
    TBinding current;
    uint32_t channelNumber = 0;
    QString channelType;
    // Type occurs both for the whole profile and inside a Channel; this flag tells which of the
    // two an element belongs to.
    bool inChannel = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("Manufacturer") && !inChannel) {
                manufacturer = xml.readElementText();
            } else if (name == QLatin1String("Model") && !inChannel) {
                model = xml.readElementText();
            } else if (name == QLatin1String("Type") && !inChannel) {
                type = xml.readElementText();
            } else if (name == QLatin1String("Channel")) {
                inChannel = true;
                current = TBinding();
                channelNumber = xml.attributes().value("Number").toUInt();
                channelType.clear();
            } else if (inChannel && name == QLatin1String("Name")) {
                current.name = xml.readElementText().toStdString();
            } else if (inChannel && name == QLatin1String("Type")) {
                channelType = xml.readElementText();
            } else if (inChannel && name == QLatin1String("Feedbacks")) {
                const auto a = xml.attributes();
                // Both ends are needed for a two-step table; with one missing the table stays
                // empty.
                if (a.hasAttribute("LowerValue") && a.hasAttribute("UpperValue"))
                    current.table = {Clamp7(a.value("LowerValue").toString()),
                                     Clamp7(a.value("UpperValue").toString())};
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Channel")) {
            inChannel = false;
            TBinding b = current;
            if (ControlOf(channelNumber, channelType, b)) {
                // The settings text separates its items with '|', so a name holding one would
                // break a binding in two: "Pad|1" becomes "Pad1".
                b.name.erase(std::remove(b.name.begin(), b.name.end(), '|'), b.name.end());
                profile.controls.push_back(b);
            }
        }
    }
    // Checked after the loop, because atEnd is also true once the reader meets an error. Controls
    // may already be in the profile by then; the caller discards it on false.
    if (xml.hasError() || manufacturer.isEmpty() || model.isEmpty()) {
        problem = "controller profile " + path.toStdString() + " is damaged" +
                  (xml.hasError() ? " (line " + std::to_string(xml.lineNumber()) + ": " +
                                        xml.errorString().toStdString() + ")"
                                  : " (no manufacturer or model)");
        return false;
    }
    // A well-formed profile for another kind of device still counts as read, so the scan can pass
    // over it without reporting a problem.
    isMidi = type == QLatin1String("MIDI");
    profile.name = (manufacturer + ' ' + model).toStdString();
    return true;
}

} // namespace

std::vector<std::string> ProfileFolders()
{
    std::vector<std::string> folders;
    // A variable that is set but empty gives no folders at all, not the default ones.
    if (const char *list = std::getenv("GLIMMERAX_MIDI_PROFILES")) {
        for (const QString &f : QString::fromUtf8(list).split(':', Qt::SkipEmptyParts))
            folders.push_back(f.toStdString());
        return folders;
    }
    // The order decides which profile wins when names collide, so the user's data folder has to
    // stay last.
    folders.push_back("/usr/share/qlcplus/inputprofiles");
    const QString home = QDir::homePath();
    folders.push_back((home + "/.qlcplus/inputprofiles").toStdString());
    const char *data = std::getenv("XDG_DATA_HOME");
    const QString dataHome = data && *data ? QString::fromUtf8(data) : home + "/.local/share";
    folders.push_back((dataHome + "/Glimmerax/inputprofiles").toStdString());
    return folders;
}

TProfileScan ScanProfiles(const std::vector<std::string> &folders)
{
    TProfileScan scan;
    for (const std::string &folder : folders) {
        const QDir dir(QString::fromStdString(folder));
        const QFileInfo info(QString::fromStdString(folder));
        if (!info.exists())
            continue;
        if (!info.isDir()) {
            scan.problems.push_back("the controller profile folder " + folder + " is not a folder");
            continue;
        }
        // Listing a folder needs read permission, and reaching the files in it needs execute
        // permission.
        if (!QFileInfo(dir.path()).isReadable() || !QFileInfo(dir.path()).isExecutable()) {
            scan.problems.push_back("cannot read the controller profile folder " + folder);
            continue;
        }
        // System entries too (a FIFO, a socket): each is said, never opened.
        const QStringList files = dir.entryList({"*.qxi"}, QDir::Files | QDir::System | QDir::Hidden);
        for (const QString &f : files) {
            TProfile p;
            bool midi = false;
            std::string problem;
            if (!ReadProfile(dir.filePath(f), p, midi, problem)) {
                scan.problems.push_back(problem);
                continue;
            }
            if (!midi)
                continue;
            // A later folder (the user's) replaces a profile of the same name.
            auto same = std::find_if(scan.profiles.begin(), scan.profiles.end(),
                                     [&](const TProfile &q) { return q.name == p.name; });
            if (same != scan.profiles.end())
                *same = std::move(p);
            else
                scan.profiles.push_back(std::move(p));
        }
    }
    std::sort(scan.profiles.begin(), scan.profiles.end(),
              [](const TProfile &a, const TProfile &b) { return a.name < b.name; });
    return scan;
}

const TProfileScan &Profiles()
{
    // The static is initialised once, even with several threads calling, so each problem is
    // reported once and not at every call.
    static const TProfileScan scan = [] {
        TProfileScan s = ScanProfiles(ProfileFolders());
        for (const std::string &problem : s.problems)
            ReportError("EMidiError", problem);
        return s;
    }();
    return scan;
}

const TProfile *FindProfile(const TProfileScan &scan, const std::string &name)
{
    for (const TProfile &p : scan.profiles)
        if (p.name == name)
            return &p;
    return nullptr;
}

} // namespace gxmidi
