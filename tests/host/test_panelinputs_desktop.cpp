// The panel control inputs in the real host: offered under Controls, placed on a
// desktop whose passes carry their values, faded by recalled scenes on a fixed
// clock, their settings opened in a details window, and kept by the desktop file
// (ImageMap reading its areas from the host's program folder).
#include "host_fixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "shell/TformDetails.h"
#include "shell/TformGlimmerax.h"
#include "show/DesktopTextFile.h"
#include "desktop/TDesktopWiring.h"

namespace {

constexpr int64_t kStart = 200000; // fake clock at the first pass

class PanelInputsDesktop : public HostTest {
protected:
    TModule *Place(TDesktopView *d, const QString &fileName, const QString &settings = QString())
    {
        TModule *m = d->AddModule(10, 10 + 130 * d->Count(), true, d->NewModuleId(), fileName);
        if (!settings.isNull())
            m->Ops().open(m->Record(), settings.toUtf8().constData());
        return m;
    }
    // The last value each sink received in the calls recorded so far.
    std::map<std::string, unsigned> SinkValues() const
    {
        std::map<std::string, unsigned> values;
        for (const ProbeCall &c : ProbeCalls())
            if (c.output == 0)
                values[c.label] = c.value;
        return values;
    }
};

// Sinks fed by the four modules, in output order.
const char *const kSinks[] = {"level", "red", "green", "blue", "x", "y", "map"};

} // namespace

TEST_F(PanelInputsDesktop, HostOffersTheFourUnderControls)
{
    const std::map<QString, QString> expected = {
        {"in_fader.dll", "Level"},
        {"in_hue.dll", "Color"},
        {"in_padarea.dll", "ScreenStick"},
        {"in_picmap.dll", "ImageMap"},
    };
    for (const auto &[file, name] : expected) {
        const TExternal *e = GxRegistry().Find(file);
        ASSERT_NE(e, nullptr) << file.toStdString();
        EXPECT_EQ(e->Name, name);
        EXPECT_EQ(e->Category, "Controls");
        EXPECT_EQ(e->KindLetter, QChar('I'));
    }
}

TEST_F(PanelInputsDesktop, ValuesFlowFadesRunAndTheDesktopFileKeepsThem)
{
    // ImageMap's files lie in the host's program folder.
    QTemporaryDir maps(TestAppDir() + "/maps-XXXXXX");
    ASSERT_TRUE(maps.isValid());
    {
        QFile areas(maps.path() + "/club.txt");
        ASSERT_TRUE(areas.open(QIODevice::WriteOnly));
        areas.write("10=0,0,49,49\r\n20=40,40,99,99\r\n");
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(maps.path() + "/club.bmp", "BMP"));
    }
    const QString mapName = QFileInfo(maps.path()).fileName() + "/club.txt";

    SetFakeClockMs(kStart);
    TformGlimmerax window(TestAppDir());
    window.Session().Clock().SetPaused(true); // ticks by hand only
    TDesktopView *d = window.Desktop();
    TModule *level = Place(d, "in_fader.dll", "1000,");
    TModule *color = Place(d, "in_hue.dll", "255");
    TModule *stick = Place(d, "in_padarea.dll", "100,200,");
    TModule *map = Place(d, "in_picmap.dll", mapName + ",1,");
    std::map<std::string, TModule *> sinks;
    for (const char *label : kSinks)
        sinks[label] = Place(d, "test_sink.dll", label);
    ASSERT_TRUE(d->Wiring().ConnectLoaded(level, 1, sinks["level"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(color, 1, sinks["red"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(color, 2, sinks["green"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(color, 3, sinks["blue"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(stick, 1, sinks["x"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(stick, 2, sinks["y"], 1));
    ASSERT_TRUE(d->Wiring().ConnectLoaded(map, 1, sinks["map"], 1));

    // The panels as the records ask, with the marker shown: the host offers scenes.
    EXPECT_GE(level->width(), 48) << "48, or wider for the title in this font";
    EXPECT_EQ(level->height(), 168);
    EXPECT_EQ(color->height(), 80);
    for (TModule *m : {level, color, stick, map}) {
        ASSERT_NE(m->Record()->Services, nullptr);
        EXPECT_EQ(m->Record()->Services->Present, 1);
        EXPECT_FALSE(m->Face().SceneButtonRect().isEmpty()) << "offered for scenes";
    }

    ClearProbeCalls();
    window.Session().Tick();
    const std::map<std::string, unsigned> first = {{"level", 1000}, {"red", 5100}, {"green", 0}, {"blue", 0},
                                                   {"x", 100},       {"y", 200},    {"map", 20}};
    EXPECT_EQ(SinkValues(), first);

    // Scenes recalled with a fade of 2000 ms, passes every 20 ms.
    level->Ops().openscene(level->Record(), "3000", 2000, 0);
    color->Ops().openscene(color->Record(), "16711680", 2000, 0); // blue
    stick->Ops().openscene(stick->Record(), "2100,4200", 2000, 0);
    map->Ops().openscene(map->Record(), "0", 2000, 0);
    for (int64_t t = 20; t <= 2000; t += 20) {
        SetFakeClockMs(kStart + t);
        ClearProbeCalls();
        window.Session().Tick();
        const auto values = SinkValues();
        ASSERT_EQ(values.at("level"), 1000 + t) << t;
        ASSERT_EQ(values.at("x"), 100 + t) << t;
        ASSERT_EQ(values.at("y"), 200 + 2 * t) << t;
        ASSERT_EQ(values.at("map"), 10u) << "ImageMap changes at once";
    }
    const std::map<std::string, unsigned> faded = {{"level", 3000}, {"red", 0}, {"green", 0}, {"blue", 5100},
                                                   {"x", 2100},     {"y", 4200}, {"map", 10}};
    EXPECT_EQ(SinkValues(), faded);

    // ScreenStick's settings in the host's details window.
    ASSERT_FALSE(stick->Face().SettingsIconRect().isEmpty());
    QTest::mouseRelease(stick, Qt::LeftButton, {}, stick->Face().SettingsIconRect().center());
    ASSERT_EQ(window.Details().Windows().size(), 1u);
    auto *box = window.Details().Windows()[0]->Client()->findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "ScreenStick Control");
    auto *centre = box->findChild<QPushButton *>("centre");
    ASSERT_NE(centre, nullptr);
    centre->click();
    ClearProbeCalls();
    window.Session().Tick();
    EXPECT_EQ(SinkValues().at("x"), 2559u);
    EXPECT_EQ(SinkValues().at("y"), 2559u);
    window.Details().CloseAll();

    // Saved and loaded with the desktop file: the same text, the same values.
    QTemporaryDir dir;
    const QString path = dir.path() + "/panels.gxd";
    DesktopText::SaveDesktopText(*d, path);
    const QString text = DesktopText::DesktopText(*d);
    EXPECT_TRUE(text.contains("in_fader.dll|") && text.contains("||3000,\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("||" + mapName + ",0,\r\n")) << text.toStdString();

    TDesktopView other(nullptr, nullptr);
    DesktopText::LoadDesktopText(other, path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(DesktopText::DesktopText(other), text);
    ClearProbeCalls();
    other.Pass();
    const std::map<std::string, unsigned> loaded = {{"level", 3000}, {"red", 0}, {"green", 0}, {"blue", 5100},
                                                    {"x", 2559},     {"y", 2559}, {"map", 10}};
    EXPECT_EQ(SinkValues(), loaded);
}
