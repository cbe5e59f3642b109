// The beatscan program: its window's stored settings, presets and reset run
// in this process; the beats it sends, its close request and --analyse run the
// real program against a click track played by the file recording device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "THistoryGraph.h"
#include "TStoredSettings.h"
#include "TformBeatscan.h"
#include "beat_test_support.h"
#include "click_track.h"
#include "drum_pattern.h"
#include "gx_audio.h"
#include "gx_mailbox.h"

namespace {

// Private settings and mailbox folders per test; a click track for the file device.
class Beatscan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.path() + "/runtime";
        QDir().mkpath(runtime_);
        chmod(runtime_.toLocal8Bit().constData(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", runtime_.toLocal8Bit());
        environment_.Set("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit());
        clicks_ = ClickTimes(120, 20, 0.25);
        click_ = dir_.path() + "/click120.wav";
        ASSERT_TRUE(WriteClickTrack(click_.toStdString(), clicks_, 20));
        environment_.Set("GLIMMERAX_AUDIO_FILE", click_.toLocal8Bit());
        const auto devices = gx::audio::DeviceDescriptions();
        deviceCount_ = int(devices.size());
        const auto it = std::find(devices.begin(), devices.end(), "Sound file: click120.wav");
        ASSERT_NE(it, devices.end()) << "the file device plays the click track";
        fileDevice_ = int(it - devices.begin());
    }
    // Stores the sound card the window starts on.
    void StoreSoundCard(int index)
    {
        QSettings s = Stored();
        s.setValue("soundcard", index);
    }
    QSettings Stored() const
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Glimmerax", "Beat Detection");
    }

    QTemporaryDir dir_;
    QString runtime_, click_;
    std::vector<double> clicks_;
    int deviceCount_ = 0, fileDevice_ = 0;
    TScopedEnvironment environment_;
};

TEST_F(Beatscan, StoredSettingsAreReadLimitedAndWrittenAtExit)
{
    struct {
        const char *what;
        std::vector<std::pair<const char *, QVariant>> stored;
        TStoredSettings expected;
    } cases[] = {
        {"defaults", {}, {0, 80, 4, 10, 1000, 1000, false}},
        {"limits", {{"soundcard", 5}, {"runningaverage1", 5000}, {"extend", 0}, {"preboost", 900},
                    {"selectmaxfactor", 495}, {"tracker", 1}},
         {5 < deviceCount_ ? 5 : 0, 1, 200, 1000, 1000, 495, true}},
        {"malformed keeps the default", {{"runningaverage2", "lots"}, {"extend", 250}},
         {0, 250, 4, 10, 1000, 1000, false}},
    };
    for (const auto &c : cases) {
        {
            QSettings s = Stored();
            s.clear();
            for (const auto &[name, value] : c.stored)
                s.setValue(name, value);
        }
        TStoredSettings got;
        {
            TformBeatscan window;
            got = window.Settings();
            window.close();
        }
        const TStoredSettings &e = c.expected;
        EXPECT_EQ(got.soundcard, e.soundcard) << c.what;
        EXPECT_EQ(got.extend, e.extend) << c.what;
        EXPECT_EQ(got.preboost, e.preboost) << c.what;
        EXPECT_EQ(got.runningAverage1, e.runningAverage1) << c.what;
        EXPECT_EQ(got.runningAverage2, e.runningAverage2) << c.what;
        EXPECT_EQ(got.selectMaxFactor, e.selectMaxFactor) << c.what;
        EXPECT_EQ(got.tracker, e.tracker) << c.what;
        const QSettings written = Stored();
        EXPECT_EQ(written.value("soundcard").toInt(), e.soundcard) << c.what;
        EXPECT_EQ(written.value("runningaverage1").toInt(), e.runningAverage1) << c.what;
        EXPECT_EQ(written.value("extend").toInt(), e.extend) << c.what;
        EXPECT_EQ(written.value("tracker").toInt(), e.tracker ? 1 : 0) << c.what;
    }
    std::vector<std::string> order;
    WriteStoredSettings({}, [&](const char *name, int) { order.push_back(name); });
    EXPECT_EQ(order, (std::vector<std::string>{"soundcard", "runningaverage1", "runningaverage2", "extend",
                                               "preboost", "selectmaxfactor", "tracker"}));
}

TEST_F(Beatscan, PresetsTrackBarsAndEnter)
{
    StoreSoundCard(fileDevice_);
    TformBeatscan window;
    auto *average1 = window.findChild<QSlider *>("trackBarRunningAverage1");
    auto *average2 = window.findChild<QSlider *>("trackBarRunningAverage2");
    auto *selectMax = window.findChild<QSlider *>("trackBarSelectMaxFactor");
    auto *extend = window.findChild<QSpinBox *>("eExtend");
    ASSERT_TRUE(average1 && average2 && selectMax && extend);
    QToolButton *normal = nullptr, *allRound = nullptr;
    for (QToolButton *b : window.findChildren<QToolButton *>()) {
        if (b->text() == "Normal")
            normal = b;
        if (b->text() == "All-round")
            allRound = b;
    }
    ASSERT_TRUE(normal && allRound);

    allRound->click();
    EXPECT_TRUE(allRound->isChecked());
    EXPECT_EQ(average1->value(), 84);
    EXPECT_EQ(average2->value(), 625);
    EXPECT_EQ(selectMax->value(), 495);
    EXPECT_EQ(extend->value(), 20);
    normal->click();
    EXPECT_TRUE(normal->isChecked());
    EXPECT_FALSE(allRound->isChecked());
    selectMax->setValue(700);
    EXPECT_TRUE(normal->isChecked()) << "the select-max track bar leaves the preset down";
    average2->setValue(500);
    EXPECT_FALSE(normal->isChecked()) << "a running-average track bar releases it";
    normal->click();
    extend->setValue(90);
    EXPECT_FALSE(normal->isChecked()) << "the extend edit releases it";

    // Enter presses "R": the history graph starts again at its left edge.
    auto *history = window.findChild<THistoryGraph *>("paintBoxHistory");
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(WaitFor([&] { return history->Column() > 5; }, 5000)) << "the detection ticks";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_LE(history->Column(), 2);
    window.close();
}

// Runs glimmerax-mailbox listen for the Beat module's receiver in a process of its own.
std::unique_ptr<QProcess> Listener(const QString &className = "TGlimmeraxBeat", const QString &title = "Glimmerax Beat")
{
    auto p = std::make_unique<QProcess>();
    p->start(GX_BIN_DIR "/glimmerax-mailbox", {"listen", "--class", className, "--title", title});
    EXPECT_TRUE(p->waitForReadyRead(5000));
    EXPECT_TRUE(p->readLine().startsWith("listening"));
    return p;
}

std::vector<long> Tempi(QProcess &p, QByteArray &seen)
{
    seen += p.readAllStandardOutput();
    std::vector<long> tempi;
    for (const QByteArray &line : seen.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f[0] == "glimmerax_beat")
            tempi.push_back(f[2].toLong());
    }
    return tempi;
}

TEST_F(Beatscan, BothBeatReceiversPulseAndClosingSendsTempoZero)
{
    StoreSoundCard(fileDevice_);
    auto first = Listener(), second = Listener();
    QProcess beatscan;
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(beatscan.waitForStarted(5000));
    QByteArray seen1, seen2;
    ASSERT_TRUE(WaitFor([&] { return Tempi(*first, seen1).size() >= 6 && Tempi(*second, seen2).size() >= 6; },
                        20000))
        << seen1.toStdString() << "|" << beatscan.readAllStandardError().toStdString();
    EXPECT_GT(Tempi(*first, seen1).back(), 0) << "beats carry the tempo";

    ASSERT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
    ASSERT_TRUE(beatscan.waitForFinished(10000));
    EXPECT_EQ(beatscan.exitCode(), 0);
    // Each listener's last message is the closing pulse with tempo 0, and both saw every beat.
    ASSERT_TRUE(WaitFor([&] { return Tempi(*first, seen1).back() == 0 && Tempi(*second, seen2).back() == 0; }, 5000));
    EXPECT_EQ(Tempi(*first, seen1), Tempi(*second, seen2));
    for (QProcess *l : {first.get(), second.get()}) {
        l->kill();
        l->waitForFinished();
    }
    EXPECT_TRUE(Stored().contains("selectmaxfactor")) << "the settings are written at exit";
}

// The places in the bar ("glimmerax_bar", wParam) that the listener saw.
std::vector<long> BarPlaces(QProcess &p, QByteArray &seen)
{
    seen += p.readAllStandardOutput();
    std::vector<long> places;
    for (const QByteArray &line : seen.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f[0] == "glimmerax_bar")
            places.push_back(f[1].toLong());
    }
    return places;
}

// In Tracker mode every beat message is followed by a bar message; once the
// bar has settled its places count 1 to 4 from beat to beat (heard live, the
// bar may still move once); the end sends place 0. The bass-bin detection
// sends no bar messages.
TEST_F(Beatscan, TheTrackerPostsTheBarBesideEachBeat)
{
    const TDrumPattern rock{"X.......X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "X.X.X.X.X.X.X.X.",
                            {55, 73.4, 65.4, 49}};
    const std::vector<float> samples = RenderPattern(rock, 120, 8, 0.0);
    const QString pattern = dir_.path() + "/click120.wav"; // the file device's name stays the same
    ASSERT_TRUE(gxtest::WriteSoundFile(pattern.toStdString(), 44100, 1, long(samples.size() - 44100),
                                       [&](long f, int) { return samples[size_t(f)]; }));
    for (const bool tracker : {true, false}) {
        SCOPED_TRACE(tracker ? "tracker" : "bass");
        StoreSoundCard(fileDevice_);
        Stored().setValue("tracker", tracker ? 1 : 0);
        auto beats = Listener(), bars = Listener("TGlimmeraxBar", "Glimmerax Bar");
        QProcess beatscan;
        beatscan.start(GX_BIN_DIR "/beatscan", {});
        ASSERT_TRUE(beatscan.waitForStarted(5000));
        QByteArray seenBeats, seenBars;
        auto known = [&] { // places named in a row up to now
            const std::vector<long> p = BarPlaces(*bars, seenBars);
            const auto last = std::find(p.rbegin(), p.rend(), 0L);
            return long(last - p.rbegin());
        };
        if (tracker) {
            ASSERT_TRUE(WaitFor([&] { return known() >= 10; }, 40000))
                << seenBars.toStdString() << "|" << beatscan.readAllStandardError().toStdString();
        } else {
            ASSERT_TRUE(WaitFor([&] { return Tempi(*beats, seenBeats).size() >= 6; }, 20000));
        }
        ASSERT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
        ASSERT_TRUE(beatscan.waitForFinished(10000));
        ASSERT_TRUE(WaitFor([&] { return !Tempi(*beats, seenBeats).empty() && Tempi(*beats, seenBeats).back() == 0; }, 5000));
        if (tracker) // the bar message that follows the last beat message
            WaitFor([&] { return BarPlaces(*bars, seenBars).size() >= Tempi(*beats, seenBeats).size(); }, 2000);
        const std::vector<long> places = BarPlaces(*bars, seenBars);
        if (!tracker) {
            EXPECT_TRUE(places.empty()) << seenBars.toStdString();
        } else {
            ASSERT_FALSE(places.empty());
            EXPECT_EQ(places.size(), Tempi(*beats, seenBeats).size()) << "one bar message a beat, and one at the end";
            EXPECT_EQ(places.back(), 0) << "the end";
            std::vector<long> settled; // the last eight places before the end
            for (size_t i = places.size() - 1; i-- > 0 && settled.size() < 8;)
                settled.insert(settled.begin(), places[i]);
            int breaks = 0; // a bar still settling may move once
            for (size_t i = 1; i < settled.size(); ++i) {
                EXPECT_TRUE(settled[i] >= 1 && settled[i] <= 4) << "at " << i << ": " << seenBars.toStdString();
                breaks += settled[i] != settled[i - 1] % 4 + 1;
            }
            EXPECT_LE(breaks, 1) << seenBars.toStdString();
        }
        for (QProcess *l : {beats.get(), bars.get()}) {
            l->kill();
            l->waitForFinished();
        }
    }
}

TEST_F(Beatscan, AnalyseFindsTheClicksAndTheirTempoInBothModes)
{
    for (const char *mode : {"spec", "tracker"}) {
        QProcess p;
        p.start(GX_BIN_DIR "/beatscan", {"--analyse", click_, "--mode", mode});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::istringstream out(p.readAllStandardOutput().toStdString());
        std::vector<double> beats;
        double tempo = 0;
        std::string line, summary;
        while (std::getline(out, line)) {
            double t, bpm;
            if (std::sscanf(line.c_str(), "%lf %lf", &t, &bpm) == 2 && line.find("beats") == std::string::npos) {
                beats.push_back(t);
                tempo = bpm;
            } else {
                summary = line;
            }
        }
        EXPECT_NE(summary.find(mode), std::string::npos) << summary;
        EXPECT_NEAR(tempo, 120.0, 1.0) << mode;
        // Every beat within 20 ms of a click, and every click from the third second on found
        // (the half microsecond absorbs the rounding of the printed times).
        constexpr double kWithin = 0.0205;
        for (double b : beats) {
            const double nearest = *std::min_element(clicks_.begin(), clicks_.end(), [b](double x, double y) {
                return std::abs(x - b) < std::abs(y - b);
            });
            EXPECT_NEAR(b, nearest, kWithin) << mode;
        }
        for (double c : clicks_) {
            if (c < 3.0)
                continue;
            EXPECT_TRUE(std::any_of(beats.begin(), beats.end(), [c](double b) { return std::abs(b - c) <= kWithin; }))
                << mode << ": click at " << c;
        }
    }
    QProcess bad;
    bad.start(GX_BIN_DIR "/beatscan", {"--analyse", dir_.path() + "/missing.wav"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_TRUE(bad.readAllStandardError().contains("missing.wav"));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Glimmerax");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
