/*
 * Layers the start options: each field begins at its struct default, gives way to a valid stored
 * setting, and then to a valid command-line value. One table of three rows drives reading,
 * overriding and saving, with Get and Set mapping a row's position to its struct member. A bad
 * value becomes a warning and leaves the earlier layer in force, while a command line the parser
 * rejects ends the read early with an error. The settings file is checked before QSettings opens
 * it, and the same check decides whether --save may write.
 */
#include "bridge_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

#include "plain_file.h"
#include "settings_edit.h"

namespace {

const char *const kOutputKey = "OutputUniverse";
const char *const kInputKey = "InputUniverse";
const char *const kPortKey = "OlaPort";

// The number is read at 64 bits so that the range check sees it whole: port 70000 is refused
// against 65535, where a cast to 16 bits would turn it into 4464. On failure value keeps what it
// held.
bool ParseNumber(const QString &text, uint64_t maximum, uint64_t minimum, uint64_t &value)
{
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok, 10);
    if (!ok || v < minimum || v > maximum)
        return false;
    value = v;
    return true;
}

struct TField {
    const char *key;
    const char *option;
    const char *what;
    uint64_t minimum;
    uint64_t maximum;
};

// A row's position is the k that Get and Set branch on, so a new row needs a branch in both and a
// higher bound in the two loops below. The maximum of each row fits its member's type, which keeps
// the casts in Set from losing bits.
const TField kFields[] = {
    {kOutputKey, "output-universe", "an OLA universe number", 0, 0xFFFFFFFFu},
    {kInputKey, "input-universe", "an OLA universe number", 0, 0xFFFFFFFFu},
    {kPortKey, "ola-port", "a TCP port (1..65535)", 1, 65535},
};

uint64_t Get(const TBridgeOptions &o, int k)
{
    return k == 0 ? o.outputUniverse : k == 1 ? o.inputUniverse : o.olaPort;
}

void Set(TBridgeOptions &o, int k, uint64_t v)
{
    if (k == 0)
        o.outputUniverse = static_cast<uint32_t>(v);
    else if (k == 1)
        o.inputUniverse = static_cast<uint32_t>(v);
    else
        o.olaPort = static_cast<uint16_t>(v);
}

} // namespace

TBridgeStart ReadBridgeOptions(const QStringList &arguments)
{
    TBridgeStart start;
    // Where QSettings keeps them; a FIFO or device there would block it for ever,
    // so such a file is neither read nor written.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
                         QCoreApplication::organizationName() + "/" + QCoreApplication::applicationName() + ".conf";
    const std::string problem = PlainFile::Problem(QFile::encodeName(file).toStdString());
    if (!problem.empty())
        start.warnings << QString::fromLocal8Bit(problem.c_str()) + "; the settings are neither read nor written";
    // Stays null when the file has a problem; the loop below then skips the stored layer and works
    // from defaults and options.
    std::unique_ptr<QSettings> stored;
    if (problem.empty())
        stored = std::make_unique<QSettings>(file, QSettings::IniFormat);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "DmxBridge: Glimmerax's link to DMX lights through OLA (the olad daemon).\n"
        "Sets the channels of the output universe from the DMX output modules' levels and\n"
        "reports the input universe's channels to the DMX input modules.\n\n"
        "Settings are read from " +
        file +
        "\n(keys OutputUniverse, InputUniverse, OlaPort; defaults 1, 2 and 9010);\n"
        "the options below override them for this run.");
    parser.addOption({{"o", "output-universe"}, "OLA universe the levels go to (setting OutputUniverse).", "n"});
    parser.addOption({{"i", "input-universe"}, "OLA universe whose channels are reported (setting InputUniverse).",
                      "n"});
    parser.addOption({{"p", "ola-port"}, "TCP port of olad on this machine (setting OlaPort).", "port"});
    parser.addOption({"save", "Store the universes and port of this run as the settings."});
    const QCommandLineOption help = parser.addHelpOption();
    // parse() hands a failure back instead of ending the process, so the caller picks the exit
    // code. No setting has been read at this point.
    if (!parser.parse(arguments)) {
        start.error = parser.errorText();
        return start;
    }
    start.help = parser.isSet(help);
    start.helpText = parser.helpText();

    for (int k = 0; k < 3; ++k) {
        const TField &f = kFields[k];
        uint64_t v = 0;
        if (stored && stored->contains(f.key)) {
            const QString text = stored->value(f.key).toString();
            if (ParseNumber(text, f.maximum, f.minimum, v))
                Set(start.options, k, v);
            else
                start.warnings << QString("setting %1 = \"%2\" in %3 is not %4; using %5")
                                      .arg(f.key, text, file, f.what)
                                      .arg(Get(start.options, k));
        }
        if (parser.isSet(f.option)) {
            // With a stored OutputUniverse of 5 and "--output-universe abc", Set has already put 5
            // in place, so the warning says "using 5".
            const QString text = parser.value(f.option);
            if (ParseNumber(text, f.maximum, f.minimum, v))
                Set(start.options, k, v);
            else
                start.warnings << QString("--%1 %2 is not %3; using %4")
                                      .arg(f.option, text, f.what)
                                      .arg(Get(start.options, k));
        }
    }
    if (parser.isSet("save") && problem.empty()) {
        // Stored whole or not at all: QSettings' own sync can leave a cut-short
        // file on a full disk.
        TSettingsEdit edit(file);
        // Writes the merged result, not just the options given: "--save -o 7" with nothing stored
        // writes 7, 2 and 9010.
        for (int k = 0; k < 3; ++k)
            edit.setValue(kFields[k].key, QString::number(Get(start.options, k)));
        QString why;
        if (!edit.Store(why))
            start.warnings << "the settings could not be stored (" + why + "); the file keeps what it held";
    }
    return start;
}
