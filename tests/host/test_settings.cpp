// Settings read at start and written at the end, with the old value names.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <string_view>

#include <gtest/gtest.h>

#include "shell/TGlimmeraxSettings.h"

// Each test gets its own temporary configuration directory, fills the settings store through
// QSettings, then builds a TGlimmeraxSettings and compares its fields, its stderr output and what
// is left in the store. Construction reads, corrects and converts values; destruction writes them
// back unless WriteOnDestroy is cleared. Tests therefore use inner scopes to force the final
// write, or clear the flag so that any change found in the store must come from the constructor.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The variable has to change before the first QSettings or TGlimmeraxSettings of the test,
        // since QSettings derives its Unix file path from it.
        old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", old); }
    // Names not listed keep their stored value, so repeated calls within one test build on each
    // other. Destroying q on return flushes the values.
    void Store(std::initializer_list<std::pair<const char *, int>> values)
    {
        QSettings q("Glimmerax", "Glimmerax");
        for (const auto &[name, value] : values)
            q.setValue(name, value);
    }
    QTemporaryDir dir;
    QByteArray old;
};

TEST_F(SettingsTest, DefaultsWithoutStoredValuesAndEverythingWrittenAtTheEnd)
{
    {
        // The inner scope ends before the store is inspected, because the changed Interval and
        // Lock are written only by the destructor.
        TGlimmeraxSettings s;
        EXPECT_EQ(s.Interval, 10);
        EXPECT_EQ(s.IntervalGraphics, 1);
        EXPECT_EQ(s.DisplayValues, 512);
        EXPECT_TRUE(s.PaintUnpoweredLines);
        EXPECT_FALSE(s.Lock);
        EXPECT_TRUE(s.StatusBar);
        s.Interval = 25;
        s.Lock = true;
    }
    QSettings q("Glimmerax", "Glimmerax");
    EXPECT_EQ(q.value("Interval").toInt(), 25);
    EXPECT_EQ(q.value("Lock").toInt(), 1);
    EXPECT_EQ(q.value("SmallPortQuery").toInt(), 0);
    // The store began empty, so this counts what s wrote, untouched settings included. A setting
    // added to or dropped from the written ones changes the number.
    EXPECT_EQ(q.allKeys().size(), 24);
    TGlimmeraxSettings again;
    again.WriteOnDestroy = false;
    EXPECT_EQ(again.Interval, 25);
    EXPECT_TRUE(again.Lock);
}

TEST_F(SettingsTest, StoredValuesAreHonouredExceptPoweredLines)
{
    Store({{"PaintUnpoweredLines", 0}, {"PaintPoweredLines", 1}, {"DisplayValues", 100}, {"Interval", 700}});
    TGlimmeraxSettings s;
    s.WriteOnDestroy = false;
    EXPECT_FALSE(s.PaintUnpoweredLines);
    EXPECT_FALSE(s.PaintPoweredLines) << "off at every start";
    EXPECT_EQ(s.DisplayValues, 100);
    EXPECT_EQ(s.Interval, 700) << "used as stored until the dialog is confirmed";
}

TEST_F(SettingsTest, OldDisplayValueNamesConvertOnce)
{
    struct Case {
        int data, dmx;
        // A dmx of 1 gives 256 whatever data holds, data alone gives 512, and with both 0 the
        // result equals the stored 100.
        int expected;
    } cases[] = {{1, 0, 512}, {1, 1, 256}, {0, 1, 256}, {0, 0, 100}};
    for (const Case &c : cases) {
        Store({{"DisplayValues", 100}, {"DisplayDataValues", c.data}, {"DisplayDMXValues", c.dmx}});
        TGlimmeraxSettings s;
        s.WriteOnDestroy = false;
        EXPECT_EQ(s.DisplayValues, c.expected) << c.data << "," << c.dmx;
        // s is still alive here, so the old names were already removed during construction. That
        // is why each round stores them again.
        QSettings q("Glimmerax", "Glimmerax");
        EXPECT_FALSE(q.contains("DisplayDataValues"));
        EXPECT_FALSE(q.contains("DisplayDMXValues"));
    }
}

TEST_F(SettingsTest, ValueThatIsNotANumberKeepsItsDefault)
{
    Store({{"Interval", 0}});
    {
        // Store takes only ints, so the text is written directly. Expecting 10 tells the default
        // apart from the 1 that a stored 0 would be raised to.
        QSettings q("Glimmerax", "Glimmerax");
        q.setValue("Interval", "fast");
    }
    TGlimmeraxSettings s;
    s.WriteOnDestroy = false;
    EXPECT_EQ(s.Interval, 10);
}

TEST_F(SettingsTest, NumbersThatCannotWorkAreBroughtIntoRangeOnce)
{
    struct Case {
        const char *name;
        int stored;
        // Most values move to the nearest limit, as Zoom 10 does to 25, but DisplayValues falls
        // back to 512 from either side: -1 does not become 0.
        int used;
    } cases[] = {
        {"Interval", -5, 1},           {"Interval", 0, 1},          {"IntervalGraphics", -2147483647 - 1, 1},
        {"DisplayValues", 70000, 512}, {"DisplayValues", -1, 512},  {"LuaTimeLimit", 0, 1},
        {"LuaMemoryLimit", 1 << 30, 4096}, {"Zoom", 10, 25},             {"Zoom", 500, 200},
    };
    for (const Case &c : cases) {
        Store({{c.name, c.stored}});
        testing::internal::CaptureStderr();
        {
            TGlimmeraxSettings s;
            s.WriteOnDestroy = false;
            // A name without a branch of its own reads LuaMemoryLimit, so a new setting in the
            // table needs a branch here too.
            const int read = std::string_view(c.name) == "Interval"           ? s.Interval
                             : std::string_view(c.name) == "IntervalGraphics" ? s.IntervalGraphics
                             : std::string_view(c.name) == "DisplayValues"    ? s.DisplayValues
                             : std::string_view(c.name) == "LuaTimeLimit"     ? s.LuaTimeLimit
                             : std::string_view(c.name) == "Zoom"             ? s.Zoom
                                                                               : s.LuaMemoryLimit;
            EXPECT_EQ(read, c.used) << c.name << "=" << c.stored;
        }
        // Comparing the whole text also proves that corrected values left by earlier rounds cause
        // no further message.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "glimmerax: the stored setting " + std::string(c.name) + "=" + std::to_string(c.stored)
                      + " is out of range; " + std::to_string(c.used) + " is used.\n");
        EXPECT_EQ(QSettings("Glimmerax", "Glimmerax").value(c.name).toInt(), c.used) << "written back at once";
        testing::internal::CaptureStderr();
        TGlimmeraxSettings again;
        again.WriteOnDestroy = false;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
    }
    // Values that work are kept as they are, slow intervals too.
    Store({{"Interval", 2147483647}, {"DisplayValues", 0}, {"LuaTimeLimit", 1000}});
    testing::internal::CaptureStderr();
    TGlimmeraxSettings s;
    s.WriteOnDestroy = false;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.Interval, 2147483647);
    EXPECT_EQ(s.DisplayValues, 0);
    EXPECT_EQ(s.LuaTimeLimit, 1000);
}

TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsNeitherReadNorWritten)
{
    const QString folder = dir.path() + "/Glimmerax";
    ASSERT_TRUE(QDir().mkpath(folder));
    // This is the path QSettings resolves to under the redirected directory. Opening a FIFO for
    // reading blocks until a writer appears.
    const QString file = folder + "/Glimmerax.conf";
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    testing::internal::CaptureStderr();
    {
        TGlimmeraxSettings s; // would wait for a writer for ever
        EXPECT_EQ(s.Interval, 10);
        // WriteOnDestroy stays on here, so the destructor's write is tested as well, and the
        // single message must cover both directions.
        s.Interval = 20;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerax: Cannot open file \"" + file.toStdString()
                  + "\". It is not a regular file. The settings are neither read nor written.\n");
    // stat looks at the file without opening it, so it cannot block. A write that replaced the
    // FIFO with a regular file would show in the mode.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}
