// The fixture library's reader: every definition of QLC+'s data, hand-made
// broken ones, 16-bit pairs, and the order of the folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "fixture_library.h"

namespace fx = gx::fixtures;

namespace {

const char *const kQlcFolder = "/usr/share/qlcplus/fixtures";

// Wraps channels and modes in the smallest complete definition, so a test varies just the part it
// is about. The model is "Thing" in each one, a word that tests swap with replace() when they need
// another name. An empty maker still writes the Manufacturer element, but with nothing in it.
QByteArray Definition(const QByteArray &channels, const QByteArray &modes, const QByteArray &maker = "Test")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FixtureDefinition>\n <Manufacturer>" + maker +
           "</Manufacturer>\n <Model>Thing</Model>\n <Type>Other</Type>\n" + channels + modes +
           "</FixtureDefinition>\n";
}

// Gives n plain channels named C0 to C(n-1), without preset or group, so none of them can be taken
// for half of a 16-bit pair.
QByteArray Channels(int n)
{
    QByteArray s;
    for (int k = 0; k < n; ++k)
        s += " <Channel Name=\"C" + QByteArray::number(k) + "\"/>\n";
    return s;
}

// Gives one mode "All" that places C0 to C(n-1) at numbers 0 to n-1. It does not look at what
// Channels() defined: ModeOf(3) beside Channels(2) names C2, which does not exist, and one case
// below relies on that.
QByteArray ModeOf(int n)
{
    QByteArray s = " <Mode Name=\"All\">\n";
    for (int k = 0; k < n; ++k)
        s += "  <Channel Number=\"" + QByteArray::number(k) + "\">C" + QByteArray::number(k) + "</Channel>\n";
    return s + " </Mode>\n";
}

TEST(FixtureLibrary, EveryDefinitionOfQlcPlusReadsOrIsSkippedWithAReason)
{
    // The data comes from another package, so a machine without it skips the test instead of
    // failing it.
    if (!QDir(kQlcFolder).exists())
        GTEST_SKIP() << "qlcplus-data is not installed (build.sh installs it)";
    int files = 0, read = 0;
    QDirIterator it(kQlcFolder, {"*.qxf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ++files;
        // Both are fresh for each file, so neither a definition nor a reason left by the previous
        // file can satisfy the checks below.
        fx::TDefinition d;
        std::string why;
        if (fx::ReadDefinition(file, &d, &why)) {
            ++read;
            EXPECT_FALSE(d.manufacturer.empty()) << file.toStdString();
            EXPECT_FALSE(d.model.empty()) << file.toStdString();
            // With no modes the loop below would check nothing and pass, so this stops the test
            // instead.
            ASSERT_FALSE(d.modes.empty()) << file.toStdString();
            for (const fx::TMode &m : d.modes) {
                const auto inputs = fx::InputsOf(d, m);
                ASSERT_FALSE(inputs.empty()) << file.toStdString() << " " << m.name;
                // Counts the channels that the inputs account for: two for an input with a fine
                // channel, one for any other. A mode of Pan, Pan fine and Dimmer gives two inputs
                // and 2 + 1 = 3 channels. A lower sum means a channel that no input can reach.
                size_t covered = 0;
                for (const fx::TInput &in : inputs)
                    covered += in.fine >= 0 ? 2 : 1;
                EXPECT_EQ(covered, m.channels.size()) << "every channel is one input or half of one";
            }
        } else {
            EXPECT_FALSE(why.empty()) << file.toStdString();
            std::printf("skipped %s: %s\n", qPrintable(file), why.c_str());
        }
    }
    // Guards the share checked below: with no files found, 0 >= 0 would hold and the test would
    // pass without having read anything.
    EXPECT_GT(files, 1000);
    RecordProperty("files", files);
    RecordProperty("read", read);
    // Whole-number form of "at least 99 percent", without rounding: of 2000 files up to 20 may be
    // refused, since 1980 * 100 equals 2000 * 99.
    EXPECT_GE(read * 100, files * 99) << "nearly all of QLC+'s own definitions are sound";
}

TEST(FixtureLibrary, BrokenDefinitionsAreRefusedWithTheReason)
{
    struct Case {
        const char *name;
        QByteArray xml;
        const char *reason;
    };
    // Forty nested elements inside an otherwise complete definition, each of them closed again, so
    // depth is the one thing wrong with it. The count has to stay above the reader's nesting limit
    // for this case to mean anything.
    QByteArray deep = "<FixtureDefinition><Manufacturer>M</Manufacturer><Model>X</Model><Channel Name=\"A\">";
    for (int k = 0; k < 40; ++k)
        deep += "<Capability>";
    for (int k = 0; k < 40; ++k)
        deep += "</Capability>";
    deep += "</Channel><Mode Name=\"m\"><Channel>A</Channel></Mode></FixtureDefinition>";
    // Each reason is a part of the message, not the whole of it. In "a hole in a mode" the numbers
    // 0 and 5 leave out 1 to 4. The "too large" text is one byte over the limit and all blanks,
    // which is not well-formed either, so its expected reason also shows that the size is checked
    // before the XML is parsed.
    const Case cases[] = {
        {"missing mode", Definition(Channels(3), ""), "no mode"},
        {"channel named twice", Definition(Channels(2) + " <Channel Name=\"C1\"/>\n", ModeOf(2)),
         "channel \"C1\" is defined twice"},
        {"600 channels", Definition(Channels(600), ModeOf(1)), "more than 512 channels"},
        {"bad XML", Definition(Channels(2), ModeOf(2)).replace("</Model>", "</Mode1>"), "not well-formed XML"},
        {"deep nesting", deep, "nested deeper than"},
        {"mode with an unknown channel", Definition(Channels(2), ModeOf(3)), "\"C2\", which is not defined"},
        {"mode without channels", Definition(Channels(2), " <Mode Name=\"Empty\"/>\n"), "has no channels"},
        {"a hole in a mode",
         Definition(Channels(2), " <Mode Name=\"M\"><Channel Number=\"0\">C0</Channel><Channel Number=\"5\">C1</Channel></Mode>\n"),
         "leaves a channel number out"},
        {"two channels at one place",
         Definition(Channels(2), " <Mode Name=\"M\"><Channel Number=\"0\">C0</Channel><Channel Number=\"0\">C1</Channel></Mode>\n"),
         "places two channels at 0"},
        {"mode named twice", Definition(Channels(1), ModeOf(1) + ModeOf(1)), "mode \"All\" is defined twice"},
        {"no manufacturer", Definition(Channels(1), ModeOf(1), ""), "no manufacturer"},
        {"another document", "<InputProfile><Manufacturer>M</Manufacturer></InputProfile>", "not a fixture definition"},
        {"empty", "", "not well-formed XML"},
        {"too large", QByteArray(fx::kMaxFileBytes + 1, ' '), "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx::TDefinition d;
        // A marker for the check after the call: a refused definition must leave the caller's
        // object as it was, even when the fault comes late in the text, after the model has been
        // read.
        d.model = "untouched";
        std::string why;
        EXPECT_FALSE(fx::ParseDefinition(c.xml, &d, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(d.model, "untouched") << "never half read";
    }
    // The largest sound definition.
    fx::TDefinition d;
    std::string why;
    // The accepting side of the channel limit: 512 channels, as many as a DMX universe holds, must
    // pass, while the 600 above are refused. All of them are also used in one mode, so the mode's
    // size is tried at its limit too.
    ASSERT_TRUE(fx::ParseDefinition(Definition(Channels(512), ModeOf(512)), &d, &why)) << why;
    EXPECT_EQ(d.modes.at(0).channels.size(), 512u);
}

TEST(FixtureLibrary, SpecialFilesAreNotReadAsDefinitions)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/pipe.qxf";
    // A named pipe without a writer: opening it for reading in the usual way waits until someone
    // writes, so the reader has to look at the kind of file first.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    fx::TDefinition d;
    std::string why;
    EXPECT_FALSE(fx::ReadDefinition(fifo, &d, &why)); // would block if opened for reading as a file
    EXPECT_EQ(why, "not a regular file");
    // why still holds the pipe's reason here. The text looked for next does not occur in that one,
    // so a reason that was not replaced would fail the check.
    EXPECT_FALSE(fx::ReadDefinition(dir.path() + "/missing.qxf", &d, &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos);
}

// A 16-bit pair is one input at the coarse channel's place: by preset, by
// group byte, and with the fine channel first.
TEST(FixtureLibrary, FineChannelsJoinTheirCoarseChannelAsOneInput)
{
    // Pan is paired by its presets and Tilt by group bytes 0 and 1. Zoom and "Focus LSB" also
    // share a group and have bytes 0 and 1, but their names do not belong together, so they must
    // stay two inputs.
    const QByteArray channels = " <Channel Name=\"Pan\" Preset=\"PositionPan\"/>\n"
                                " <Channel Name=\"Pan fine\" Preset=\"PositionPanFine\"/>\n"
                                " <Channel Name=\"Tilt\"><Group Byte=\"0\">Tilt</Group></Channel>\n"
                                " <Channel Name=\"Tilt fine\"><Group Byte=\"1\">Tilt</Group></Channel>\n"
                                " <Channel Name=\"Zoom\"><Group Byte=\"0\">Beam</Group></Channel>\n"
                                " <Channel Name=\"Focus LSB\"><Group Byte=\"1\">Beam</Group></Channel>\n"
                                " <Channel Name=\"Red\"><Group Byte=\"0\">Intensity</Group><Colour>Red</Colour></Channel>\n"
                                " <Channel Name=\"Dimmer\" Preset=\"IntensityMasterDimmer\"/>\n"
                                " <Channel Name=\"Dimmer fine\" Preset=\"IntensityMasterDimmerFine\"/>\n";
    // "16 bit" puts the dimmer's fine channel before its coarse one, the reverse of Pan and Tilt.
    // "8 bit" has a fine channel without its coarse one and a coarse one without its fine, and it
    // gives no numbers, so its channels are placed in the order written.
    const QByteArray modes = " <Mode Name=\"16 bit\">\n"
                             "  <Channel Number=\"0\">Dimmer fine</Channel>\n"
                             "  <Channel Number=\"1\">Dimmer</Channel>\n"
                             "  <Channel Number=\"2\">Pan</Channel>\n"
                             "  <Channel Number=\"3\">Pan fine</Channel>\n"
                             "  <Channel Number=\"4\">Tilt</Channel>\n"
                             "  <Channel Number=\"5\">Tilt fine</Channel>\n"
                             "  <Channel Number=\"6\">Zoom</Channel>\n"
                             "  <Channel Number=\"7\">Focus LSB</Channel>\n"
                             "  <Channel Number=\"8\">Red</Channel>\n"
                             " </Mode>\n"
                             " <Mode Name=\"8 bit\"><Channel>Pan fine</Channel><Channel>Tilt</Channel></Mode>\n";
    fx::TDefinition d;
    std::string why;
    ASSERT_TRUE(fx::ParseDefinition(Definition(channels, modes), &d, &why)) << why;
    const auto inputs = fx::InputsOf(d, *d.Mode("16 bit"));
    // Nine channels, of which three pairs become one input each, leave six inputs. It must be an
    // ASSERT because the loop below uses the same index for expected.
    ASSERT_EQ(inputs.size(), 6u);
    struct Expected {
        const char *name;
        int coarse, fine;
        fx::TRole role;
    };
    // The places count from 0 within the mode, and a fine of -1 means an 8-bit input. Inputs are
    // ordered by their coarse channel: Dimmer comes first with coarse 1 and fine 0.
    const Expected expected[] = {{"Dimmer", 1, 0, fx::TRole::Dimmer}, {"Pan", 2, 3, fx::TRole::Pan},
                                 {"Tilt", 4, 5, fx::TRole::Tilt},     {"Zoom", 6, -1, fx::TRole::Other},
                                 {"Focus LSB", 7, -1, fx::TRole::Other}, {"Red", 8, -1, fx::TRole::Red}};
    for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(inputs[k].name, expected[k].name);
        EXPECT_EQ(inputs[k].coarse, expected[k].coarse);
        EXPECT_EQ(inputs[k].fine, expected[k].fine);
        EXPECT_EQ(inputs[k].role, expected[k].role);
    }
    // A fine channel without its coarse one is a channel of its own.
    const auto alone = fx::InputsOf(d, *d.Mode("8 bit"));
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0].name, "Pan fine");
    EXPECT_EQ(alone[0].fine, -1);
}

TEST(FixtureLibrary, TheUsersFolderComesFirstAndBrokenFilesAreNamed)
{
    QTemporaryDir data, qlc;
    // Both folders are redirected before the shared library is first asked for, so that it indexes
    // these and not the definitions installed on the machine.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("GLIMMERAX_QLCPLUS_FIXTURES", qlc.path().toLocal8Bit());
    // The files lie one level below the fixtures folder, so finding them also shows that
    // subfolders are searched.
    const QString user = data.path() + "/Glimmerax/fixtures/Mine";
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(QDir().mkpath(qlc.path() + "/Acme"));
    // A failed ASSERT returns from the lambda alone; the test is marked as failed but runs on. The
    // file is closed when f goes out of scope, so the text is on disk before the library looks for
    // it.
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The user's own "Generic RGB" replaces Glimmerax's.
    write(user + "/rgb.qxf", Definition(" <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n",
                                        " <Mode Name=\"Only red\"><Channel>Red</Channel></Mode>\n", "Generic")
                                 .replace("<Model>Thing</Model>", "<Model>Generic RGB</Model>"));
    write(user + "/broken.qxf", "<FixtureDefinition><Manufacturer>");
    // Replacing "Thing" changes the model alone, as the word occurs nowhere else in the text.
    write(qlc.path() + "/Acme/par.qxf", Definition(Channels(3), ModeOf(3), "Acme").replace("Thing", "LED PAR 64"));

    QElapsedTimer t;
    t.start();
    fx::TLibrary &library = fx::TLibrary::Shared();
    // Waits for the index to be complete. Without it the lookups below could run on a part of the
    // entries. The time is recorded but has no limit, so a slow machine does not fail the test.
    library.Wait();
    RecordProperty("index_ms", static_cast<int>(t.elapsed()));
    // Exactly one: the sound files in both folders and Glimmerax's own definitions must not be
    // listed here. The ASSERT also guards the [0] below.
    ASSERT_EQ(library.Skipped().size(), 1u);
    EXPECT_EQ(library.Skipped()[0].file, user + "/broken.qxf");
    EXPECT_NE(library.Skipped()[0].reason.find("not well-formed"), std::string::npos);

    fx::TDefinition d;
    std::string why;
    ASSERT_TRUE(library.Find("Generic", "Generic RGB", &d, &why)) << why;
    // One mode shows that the user's file replaces the whole definition of that maker and model,
    // and that the modes of the two are not merged.
    ASSERT_EQ(d.modes.size(), 1u);
    EXPECT_EQ(d.modes[0].name, "Only red");
    // A replacement counts for its exact model name, so the neighbouring "Generic RGBW" is still
    // found.
    ASSERT_TRUE(library.Find("Generic", "Generic RGBW", &d, &why)) << "Glimmerax's own: " << why;
    EXPECT_NE(d.Mode("RGBW"), nullptr);
    EXPECT_FALSE(library.Find("Nobody", "Nothing", &d, &why));
    EXPECT_NE(why.find("no fixture"), std::string::npos);

    // Turns the entries into "maker/model" texts, so that a failed comparison prints names instead
    // of pointers.
    const auto names = [](const std::vector<const fx::TEntry *> &found) {
        std::vector<std::string> s;
        for (const fx::TEntry *e : found)
            s.push_back(e->manufacturer + "/" + e->model);
        return s;
    };
    // The first search matches a part of the model and the second the manufacturer, both
    // regardless of case.
    EXPECT_EQ(names(library.Search("par")), (std::vector<std::string>{"Acme/LED PAR 64"}));
    EXPECT_EQ(names(library.Search("ACME")), (std::vector<std::string>{"Acme/LED PAR 64"}));
    // The replaced "Generic RGB" is listed once; with both versions in the index there would be
    // five.
    EXPECT_EQ(names(library.Search("generic rgb")).size(), 4u); // RGB, RGB Dimmer Strobe, RGBA, RGBW
    // An empty search text filters nothing out.
    EXPECT_EQ(library.Search("").size(), library.Entries().size());
}

} // namespace
