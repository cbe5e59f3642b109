// Settings read at start and written at the end, with the old value names.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/TGlimmeraxSettings.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", old); }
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
        int expected;
    } cases[] = {{1, 0, 512}, {1, 1, 256}, {0, 1, 256}, {0, 0, 100}};
    for (const Case &c : cases) {
        Store({{"DisplayValues", 100}, {"DisplayDataValues", c.data}, {"DisplayDMXValues", c.dmx}});
        TGlimmeraxSettings s;
        s.WriteOnDestroy = false;
        EXPECT_EQ(s.DisplayValues, c.expected) << c.data << "," << c.dmx;
        QSettings q("Glimmerax", "Glimmerax");
        EXPECT_FALSE(q.contains("DisplayDataValues"));
        EXPECT_FALSE(q.contains("DisplayDMXValues"));
    }
}

TEST_F(SettingsTest, ValueThatIsNotANumberKeepsItsDefault)
{
    Store({{"Interval", 0}});
    {
        QSettings q("Glimmerax", "Glimmerax");
        q.setValue("Interval", "fast");
    }
    TGlimmeraxSettings s;
    s.WriteOnDestroy = false;
    EXPECT_EQ(s.Interval, 10);
}
