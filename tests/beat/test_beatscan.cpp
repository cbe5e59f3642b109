// The beatscan program: its window's stored settings, presets and reset run
// in this process; the beats it sends, its close request and --analyse run the
// real program against a click track played by the file recording device.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QProcess>

#include <time.h>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "THistoryGraph.h"
#include "TStoredSettings.h"
#include "RunningInstance.h"
#include "TformBeatscan.h"
#include "TformConfig.h"
#include "beat_test_support.h"
#include "click_track.h"
#include "link_peer_client.h"
#include "net_namespace.h"
#include "drum_pattern.h"
#include "gx_audio.h"
#include "gx_mailbox.h"
#ifdef GX_HAVE_JACK
#include "jack_server.h"
#endif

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
        // QSettings finds its folder once per process (main sets it): each test
        // starts from empty stored settings there, which the programs it runs share.
        Stored().clear();
        clicks_ = ClickTimes(120, 20, 0.25);
        click_ = dir_.path() + "/click120.wav";
        ASSERT_TRUE(WriteClickTrack(click_.toStdString(), clicks_, 20));
        environment_.Set("GLIMMERAX_AUDIO_FILE", click_.toLocal8Bit());
        devices_ = gx::audio::DeviceDescriptions();
        deviceCount_ = int(devices_.size());
        const auto it = std::find(devices_.begin(), devices_.end(), "Sound file: click120.wav");
        ASSERT_NE(it, devices_.end()) << "the file device plays the click track";
        fileDevice_ = int(it - devices_.begin());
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
    std::vector<std::string> devices_;
    int deviceCount_ = 0, fileDevice_ = 0;
    // Declared last and so destroyed first: the variables are restored before dir_ removes its
    // folder.
    TScopedEnvironment environment_;
};

TEST_F(Beatscan, StoredSettingsAreReadLimitedAndWrittenAtExit)
{
    const std::string first = devices_.front(), file = devices_[size_t(fileDevice_)];
    const QString absent = "USB Audio CODEC (unplugged)";
    struct {
        const char *what;
        std::vector<std::pair<const char *, QVariant>> stored;
        TStoredSettings expected;
        bool records; // a recording runs (checked where the device is known)
    } cases[] = {
        {"defaults", {}, {0, 80, 4, 10, 1000, 1000, false, first}, false},
        {"limits", {{"soundcard", 5}, {"runningaverage1", 5000}, {"extend", 0}, {"preboost", 900},
                    {"selectmaxfactor", 495}, {"tracker", 1}},
         {5 < deviceCount_ ? 5 : 0, 1, 200, 1000, 1000, 495, true, devices_[5 < deviceCount_ ? 5 : 0]}, false},
        {"malformed keeps the default", {{"runningaverage2", "lots"}, {"extend", 250}},
         {0, 250, 4, 10, 1000, 1000, false, first}, false},
        {"the default device stays", {{"soundcard", -1}}, {-1, 80, 4, 10, 1000, 1000, false, ""}, true},
        {"a negative sound card stays", {{"soundcard", -3}}, {-3, 80, 4, 10, 1000, 1000, false, ""}, false},
        {"the stored name finds its card elsewhere", {{"soundcard", 7}, {"soundcardname", QString::fromStdString(file)}},
         {fileDevice_, 80, 4, 10, 1000, 1000, false, file}, true},
        {"a card that is not there is not replaced", {{"soundcard", 0}, {"soundcardname", absent}},
         {0, 80, 4, 10, 1000, 1000, false, absent.toStdString()}, false},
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
            if (c.records || c.expected.soundcardName == absent.toStdString()) {
                EXPECT_EQ(window.Recording(), c.records) << c.what;
            }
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
        EXPECT_EQ(got.soundcardName, e.soundcardName) << c.what;
        const QSettings written = Stored();
        EXPECT_EQ(written.value("soundcard").toInt(), e.soundcard) << c.what;
        EXPECT_EQ(written.value("runningaverage1").toInt(), e.runningAverage1) << c.what;
        EXPECT_EQ(written.value("extend").toInt(), e.extend) << c.what;
        EXPECT_EQ(written.value("tracker").toInt(), e.tracker ? 1 : 0) << c.what;
        EXPECT_EQ(written.value("soundcardname").toString().toStdString(), e.soundcardName) << c.what;
    }
    std::vector<std::string> order;
    WriteStoredSettings({}, [&](const char *name, int) { order.push_back(name); });
    EXPECT_EQ(order, (std::vector<std::string>{"soundcard", "runningaverage1", "runningaverage2", "extend",
                                               "preboost", "selectmaxfactor", "tracker"}));
}

TEST(StoredSoundCard, FoundByItsNameNeverReplacedByAnother)
{
    const std::vector<std::string> devices = {"system", "USB Audio", "player", "USB Audio"};
    struct {
        int index;
        const char *name;
        std::optional<int> found;
    } cases[] = {
        {0, "player", 2},      // moved: the name wins
        {3, "USB Audio", 3},   // two of one name: the stored place first
        {0, "USB Audio", 1},   // else the first of that name
        {2, "gone", std::nullopt},
        {9, "", 0},            // no name: past the list is the first device
        {2, "", 2},
        {-1, "system", -1},    // the default device stays
        {-4, "", -4},
    };
    for (const auto &c : cases) {
        TStoredSettings s;
        s.soundcard = c.index;
        s.soundcardName = c.name;
        EXPECT_EQ(FindStoredSoundCard(s, devices), c.found) << c.index << " " << c.name;
    }
}

TEST_F(Beatscan, PresetsTrackBarsAndEnter)
{
    // Starting on the click track gives the detection a known input for the history graph check at
    // the end.
    StoreSoundCard(fileDevice_);
    TformBeatscan window;
    auto *average1 = window.findChild<QSlider *>("trackBarRunningAverage1");
    auto *average2 = window.findChild<QSlider *>("trackBarRunningAverage2");
    auto *selectMax = window.findChild<QSlider *>("trackBarSelectMaxFactor");
    auto *extend = window.findChild<QSpinBox *>("eExtend");
    // findChild answers null for an unknown object name, so a renamed control stops the test here
    // instead of crashing it.
    ASSERT_TRUE(average1 && average2 && selectMax && extend);
    QToolButton *normal = nullptr, *allRound = nullptr;
    // The preset buttons are told apart by their visible text.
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
    // The button is pressed again because the previous step released it; without this the next
    // check would pass whatever the extend edit did.
    normal->click();
    extend->setValue(90);
    EXPECT_FALSE(normal->isChecked()) << "the extend edit releases it";

    // Enter presses "R": the history graph starts again at its left edge.
    auto *history = window.findChild<THistoryGraph *>("paintBoxHistory");
    ASSERT_NE(history, nullptr);
    // The graph must first move past column 5, or a low column after Enter would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return history->Column() > 5; }, 5000)) << "the detection ticks";
    QTest::keyClick(&window, Qt::Key_Return);
    // Up to 2 rather than exactly 0, as the detection may tick again between the key and this
    // check.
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

// One field (1 = wParam, 2 = lParam) of every message called name that the
// listener printed so far.
std::vector<long> ListenedField(QProcess &p, QByteArray &seen, const QByteArray &name, int field)
{
    seen += p.readAllStandardOutput();
    std::vector<long> values;
    for (const QByteArray &line : seen.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f[0] == name)
            values.push_back(f[field].toLong());
    }
    return values;
}

std::vector<long> Tempi(QProcess &p, QByteArray &seen)
{
    return ListenedField(p, seen, "glimmerax_beat", 2);
}

TEST_F(Beatscan, BothBeatReceiversPulseAndClosingSendsTempoZero)
{
    StoreSoundCard(fileDevice_);
    // Both listeners are up before beatscan starts, so that they see the same beats from the first
    // one on and their lists can be compared whole at the end.
    auto first = Listener(), second = Listener();
    QProcess beatscan;
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(beatscan.waitForStarted(5000));
    QByteArray seen1, seen2;
    ASSERT_TRUE(WaitFor([&] { return Tempi(*first, seen1).size() >= 6 && Tempi(*second, seen2).size() >= 6; },
                        20000))
        << seen1.toStdString() << "|" << beatscan.readAllStandardError().toStdString();
    EXPECT_GT(Tempi(*first, seen1).back(), 0) << "beats carry the tempo";

    // The program is asked to close rather than killed, because the final pulse and the storing of
    // settings happen on its normal way out. The answer 1 means that the request found exactly one
    // receiver.
    ASSERT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
    ASSERT_TRUE(beatscan.waitForFinished(10000));
    EXPECT_EQ(beatscan.exitCode(), 0);
    // Each listener's last message is the closing pulse with tempo 0, and both saw every beat.
    ASSERT_TRUE(WaitFor([&] { return Tempi(*first, seen1).back() == 0 && Tempi(*second, seen2).back() == 0; }, 5000));
    EXPECT_EQ(Tempi(*first, seen1), Tempi(*second, seen2));
    for (QProcess *l : {first.get(), second.get()}) {
        // The listeners are ended by force, and waiting for them keeps a QProcess from being
        // destroyed while its program still runs.
        l->kill();
        l->waitForFinished();
    }
    EXPECT_TRUE(Stored().contains("selectmaxfactor")) << "the settings are written at exit";
}

TEST_F(Beatscan, ASecondOneHandsOverToTheFirstAndEnds)
{
    StoreSoundCard(fileDevice_);
    auto listener = Listener();
    QProcess first;
    first.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const std::string title = "Beat Detection";
    ASSERT_TRUE(WaitFor([&] { return gx::mailbox::ReceiverExists("TformBeatscan", &title); }, 10000));

    QProcess second;
    second.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second one keeps running beside the first";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));
    EXPECT_EQ(first.state(), QProcess::Running);
    int windows = 0;
    for (const auto &r : gx::mailbox::ListReceivers())
        windows += r.className == "TformBeatscan";
    EXPECT_EQ(windows, 1);

    // The first one goes on sending beats, and only its own.
    QByteArray seen;
    ASSERT_TRUE(WaitFor([&] { return Tempi(*listener, seen).size() >= 4; }, 20000));
    gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0});
    ASSERT_TRUE(first.waitForFinished(10000));
    listener->kill();
    listener->waitForFinished();
}

TEST_F(Beatscan, EndSignalsCloseLikeACloseRequest)
{
    // Stopped by the system, Ctrl+C or the end of the session: the last pulse with
    // tempo 0 goes out and the settings are written, as after a close request.
    StoreSoundCard(fileDevice_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Stored().remove("selectmaxfactor");
        auto listener = Listener();
        QProcess beatscan;
        beatscan.start(GX_BIN_DIR "/beatscan", {});
        ASSERT_TRUE(beatscan.waitForStarted(5000));
        QByteArray seen;
        ASSERT_TRUE(WaitFor([&] { return !Tempi(*listener, seen).empty(); }, 20000))
            << strsignal(signal) << ": " << beatscan.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(beatscan.processId()), signal);
        ASSERT_TRUE(beatscan.waitForFinished(10000)) << strsignal(signal);
        EXPECT_EQ(beatscan.exitStatus(), QProcess::NormalExit) << strsignal(signal);
        EXPECT_EQ(beatscan.exitCode(), 0) << strsignal(signal);
        EXPECT_TRUE(WaitFor([&] { return Tempi(*listener, seen).back() == 0; }, 5000))
            << strsignal(signal) << ": the last pulse has tempo 0";
        EXPECT_TRUE(Stored().contains("selectmaxfactor")) << strsignal(signal) << ": the settings are written";
        listener->kill();
        listener->waitForFinished();
    }
}

TEST_F(Beatscan, EachFailingStepOfStartingTheRecordingHasItsMessage)
{
    // A missing file cannot be opened; a damaged one opens (its header is whole)
    // and then plays nothing, so recording does not start.
    const QString damaged = dir_.path() + "/damaged.flac";
    ASSERT_TRUE(gxtest::WriteSoundFile(
        damaged.toStdString(), 44100, 1, 44100, [](long frame, int) { return float(0.5 * std::sin(frame * 0.1)); },
        SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_TRUE(f.seek(200));
        ASSERT_EQ(f.write(QByteArray(int(size - 200), 0x55)), size - 200);
    }
    struct {
        QString file;
        const char *message;
    } cases[] = {
        {dir_.path() + "/missing.wav", "Error initializing audio recording!"},
        {damaged, "Error initializing audio recording (2)!"},
    };
    StoreSoundCard(-1); // the file device is the default device
    for (const auto &c : cases) {
        QProcess beatscan;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GLIMMERAX_AUDIO_FILE", c.file);
        beatscan.setProcessEnvironment(env);
        beatscan.start(GX_BIN_DIR "/beatscan", {});
        ASSERT_TRUE(beatscan.waitForStarted(5000));
        QByteArray errors;
        EXPECT_TRUE(WaitFor(
            [&] {
                errors += beatscan.readAllStandardError();
                return errors.contains("Beat Detector: Error");
            },
            10000))
            << c.message;
        ASSERT_TRUE(WaitFor([] { return gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}) == 1; },
                            5000));
        ASSERT_TRUE(beatscan.waitForFinished(10000));
        errors += beatscan.readAllStandardError();
        EXPECT_TRUE(errors.contains(QByteArray("Beat Detector: ") + c.message + "\n")) << errors.toStdString();
        EXPECT_EQ(Stored().value("soundcard").toInt(), -1) << "the failed card is kept";
    }
}

// The click track's samples, as the file device would play them.
std::vector<float> ReadSamples(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    std::vector<float> samples(f ? size_t(info.frames) : 0);
    if (f) {
        samples.resize(size_t(sf_readf_float(f, samples.data(), info.frames)));
        sf_close(f);
    }
    return samples;
}

TEST_F(Beatscan, HearsClicksFromAJackClientThatStartedAfterIt)
{
#ifndef GX_HAVE_JACK
    GTEST_SKIP() << "built without libjack (libjack-jackd2-dev): no test through a real audio server";
#else
    std::string why;
    auto server = gxtest::TJackServer::Start(&why);
    if (!server)
        GTEST_SKIP() << "no JACK server here, so no recording through one: " << why;
    environment_.Set("JACK_DEFAULT_SERVER", QByteArray::fromStdString(server->Name()));
    environment_.Set("JACK_NO_START_SERVER", "1");
    environment_.Set("GLIMMERAX_AUDIO_FILE", ""); // real devices only
    // This process leaves the server before it ends: the list is read once more without it.
    const std::shared_ptr<void> leave(nullptr, [](void *) {
        qunsetenv("JACK_DEFAULT_SERVER");
        gx::audio::DeviceDescriptions();
    });

    // The list is read anew: the server's devices and then a player that starts later.
    auto listed = gx::audio::DeviceDescriptions();
    ASSERT_NE(std::find(listed.begin(), listed.end(), "system"), listed.end()) << "PortAudio reaches the server";
    ASSERT_EQ(std::find(listed.begin(), listed.end(), "gxclicks"), listed.end());
    auto player = gxtest::TJackPlayer::Start(server->Name(), "gxclicks", ReadSamples(click_), &why);
    ASSERT_TRUE(player) << why;
    listed = gx::audio::DeviceDescriptions();
    const auto it = std::find(listed.begin(), listed.end(), "gxclicks");
    ASSERT_NE(it, listed.end()) << "a client that appeared later is offered";
    // A stale number beside the name: the name wins.
    {
        QSettings s = Stored();
        s.setValue("soundcard", it == listed.begin() ? 1 : 0);
        s.setValue("soundcardname", "gxclicks");
    }

    std::vector<std::pair<int64_t, long>> beats; // JACK time of arrival, tempo
    std::string error;
    auto receiver = gx::mailbox::TReceiver::Create(
        "TGlimmeraxBeat", "Glimmerax Beat",
        [&](const gx::mailbox::TMessage &m) {
            if (m.name == "glimmerax_beat")
                beats.push_back({gxtest::JackNow(), long(m.lParam)});
        },
        &error);
    ASSERT_TRUE(receiver) << error;
    QProcess beatscan;
    const int64_t startTime = gxtest::JackNow(), startFrames = player->FramesNow();
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(beatscan.waitForStarted(5000));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (beats.size() >= 12 || beatscan.state() == QProcess::NotRunning)
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_GE(beats.size(), 12u) << beatscan.readAllStandardError().toStdString();
    ASSERT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
    ASSERT_TRUE(beatscan.waitForFinished(10000));
    EXPECT_EQ(beatscan.exitCode(), 0);

    // Each beat shortly after a click as it entered the graph (the bass level
    // needs a few 5 ms ticks to rise); the clicks loop with the track.
    const uint64_t length = ReadSamples(click_).size();
    std::vector<int64_t> clicks;
    for (uint64_t loopStart = 0; loopStart < 3 * length; loopStart += length)
        for (double c : clicks_)
            clicks.push_back(player->TimeOfSample(loopStart + uint64_t(std::llround(c * 44100))));
    for (size_t i = 2; i < beats.size(); ++i) {
        const int64_t at = beats[i].first;
        int64_t after = INT64_MAX;
        for (int64_t c : clicks)
            if (c <= at)
                after = std::min(after, at - c);
        EXPECT_LE(after, 100000) << "beat " << i << " is " << after / 1000 << " ms after the last click";
    }
    // The clicks are 120 BPM in the track; heard in real time they are as fast
    // as the server plays (a dummy driver falls behind on a loaded machine).
    const double played = double(player->FramesNow() - startFrames) / 44100.0;
    const double heard = 1200.0 * played / (double(gxtest::JackNow() - startTime) / 1e6);
    // The tempo most beats carried. It is measured from the first beat, which
    // like every beat may come up to 100 ms after its click (above): over the
    // ten intervals of twelve beats that is 2 % of the tempo.
    std::vector<long> tempi;
    for (size_t i = 4; i < beats.size(); ++i)
        if (beats[i].second > 0)
            tempi.push_back(beats[i].second);
    ASSERT_FALSE(tempi.empty());
    std::nth_element(tempi.begin(), tempi.begin() + tempi.size() / 2, tempi.end());
    EXPECT_NEAR(heard, 1200, 60) << "the server played far from real time";
    EXPECT_NEAR(tempi[tempi.size() / 2], heard, 0.02 * heard) << "the tempo of 120 BPM clicks, as played";
    EXPECT_EQ(Stored().value("soundcardname").toString(), "gxclicks");
    EXPECT_EQ(Stored().value("soundcard").toInt(), int(it - listed.begin())) << "the number follows the name";

    // The window's "Configuration" offers a client that started after the window,
    // and choosing it keeps its name beside its number.
    TformBeatscan window;
    window.show();
    ASSERT_TRUE(window.Recording());
    auto later = gxtest::TJackPlayer::Start(server->Name(), "gxlater", ReadSamples(click_), &why);
    ASSERT_TRUE(later) << why;
    QStringList offered;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TformConfig *>(w)) {
                for (int k = 0; k < dialog->List()->count(); ++k)
                    offered << dialog->List()->itemText(k);
                dialog->List()->setCurrentIndex(dialog->List()->findText("gxlater"));
                dialog->accept();
            }
    });
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(450, 170));
    EXPECT_TRUE(offered.contains("gxlater")) << offered.join(", ").toStdString();
    EXPECT_EQ(window.Settings().soundcardName, "gxlater");
    EXPECT_EQ(window.Settings().soundcard, int(offered.indexOf("gxlater")));
    EXPECT_TRUE(window.Recording());
    window.close();
#endif
}

TEST_F(Beatscan, AJackServerThatEndsWhileRecordingDoesNotHoldUpTheEnd)
{
#ifndef GX_HAVE_JACK
    GTEST_SKIP() << "built without libjack (libjack-jackd2-dev): no test through a real audio server";
#else
    // PortAudio waits ten minutes for a stream on a server that has gone, and
    // asserts when it terminates: beatscan must still end at once, cleanly.
    std::string why;
    auto server = gxtest::TJackServer::Start(&why);
    if (!server)
        GTEST_SKIP() << "no JACK server here, so no recording through one: " << why;
    {
        QSettings s = Stored();
        s.setValue("soundcard", 0);
        s.setValue("soundcardname", "system");
    }
    QProcess beatscan;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JACK_DEFAULT_SERVER", QString::fromStdString(server->Name()));
    env.insert("JACK_NO_START_SERVER", "1");
    env.remove("GLIMMERAX_AUDIO_FILE");
    beatscan.setProcessEnvironment(env);
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(beatscan.waitForStarted(5000));
    // The receiver exists once the window is made, and the recording starts right after.
    ASSERT_TRUE(WaitFor([] { return gx::mailbox::ReceiverExists("TformBeatscan"); }, 10000));
    WaitFor([] { return false; }, 500);
    server.reset(); // jackd ends
    ASSERT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
    const bool ended = beatscan.waitForFinished(10000);
    if (!ended)
        beatscan.kill();
    ASSERT_TRUE(ended) << "beatscan waits for a JACK server that has gone";
    EXPECT_EQ(beatscan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(beatscan.exitCode(), 0);
    const QByteArray errors = beatscan.readAllStandardError();
    EXPECT_TRUE(errors.contains("has ended")) << errors.toStdString();
    EXPECT_EQ(Stored().value("soundcardname").toString(), "system") << "the settings are written";
#endif
}

// The places in the bar ("glimmerax_bar", wParam) that the listener saw.
std::vector<long> BarPlaces(QProcess &p, QByteArray &seen)
{
    return ListenedField(p, seen, "glimmerax_bar", 1);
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

TEST_F(Beatscan, CaptionsEndBeforeTheirBarsInAWideFont)
{
    StoreSoundCard(fileDevice_);
    for (int size : {8, 11}) {
        QFont wide = QApplication::font();
        wide.setPointSize(size);
        QApplication::setFont(wide);
        TformBeatscan window;
        for (const char *bar : {"pRunningAverage", "pSelectMax", "pLevel", "pSelectedLevel", "pRunningAverage2"}) {
            const QWidget *b = window.findChild<QWidget *>(bar);
            ASSERT_NE(b, nullptr) << bar;
            for (const QLabel *l : window.findChildren<QLabel *>()) {
                if (l->y() < b->geometry().bottom() && l->geometry().bottom() > b->y() && l->x() < b->x()) {
                    EXPECT_LE(l->geometry().right(), b->x()) << size << " pt: \"" << l->text().toStdString()
                                                             << "\" runs into " << bar;
                }
            }
        }
        window.close();
    }
}

TEST(BeatscanPlace, OpensBesideTheHostsWindowNeverOverIt)
{
    const QRect screen(0, 0, 1920, 1040);
    const QSize size(777, 189);
    const QRect hosts[] = {
        {571, 240, 777, 560},  // a first start: centred
        {0, 0, 1920, 700},     // wide, at the top: below it
        {0, 400, 1920, 640},   // wide, at the bottom: above it
        {0, 0, 900, 1040},     // tall on the left: right of it
    };
    for (const QRect &host : hosts) {
        const QRect place(beatscan::PlaceBeside(size, screen, host), size);
        EXPECT_TRUE(screen.contains(place)) << host.x() << "," << host.y();
        EXPECT_FALSE(place.intersects(host)) << host.x() << "," << host.y();
    }
    // No room anywhere: the screen's corner, still whole on the screen.
    const QRect place(beatscan::PlaceBeside(size, screen, screen), size);
    EXPECT_TRUE(screen.contains(place));
}

TEST_F(Beatscan, NotStartingWithTheHostIsWrittenWhenNoHostRuns)
{
    ASSERT_FALSE(gx::mailbox::ReceiverExists("TformGlimmerax"));
    StopStartingWithHost();
    EXPECT_EQ(QSettings("Glimmerax", "Glimmerax").value("LaunchBeatscan").toInt(), 0);
}

TEST_F(Beatscan, AnalyseFindsTheClicksAndTheirTempoInBothModes)
{
    // Both modes analyse the same file and must meet the same limits.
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
            // A beat line starts with two numbers, time and tempo. The search for "beats" keeps a
            // summary that happens to start with two numbers from counting as one. The last beat's
            // tempo and the last other line are what remain after the loop.
            if (std::sscanf(line.c_str(), "%lf %lf", &t, &bpm) == 2 && line.find("beats") == std::string::npos) {
                beats.push_back(t);
                tempo = bpm;
            } else {
                summary = line;
            }
        }
        EXPECT_NE(summary.find(mode), std::string::npos) << summary;
        // If no beat was printed, tempo is still 0 and this check fails, so the loop over beats
        // below cannot pass unnoticed on an empty list.
        EXPECT_NEAR(tempo, 120.0, 1.0) << mode;
        // Every beat within 20 ms of a click, and every click from the third second on found
        // (the half microsecond absorbs the rounding of the printed times).
        constexpr double kWithin = 0.0205;
        for (double b : beats) {
            // Picks the click with the smallest distance to b; clicks_ is never empty here, as
            // SetUp fills it with fixed times.
            const double nearest = *std::min_element(clicks_.begin(), clicks_.end(), [b](double x, double y) {
                return std::abs(x - b) < std::abs(y - b);
            });
            EXPECT_NEAR(b, nearest, kWithin) << mode;
        }
        for (double c : clicks_) {
            // The detection may use the first three seconds to settle: the six clicks from 0.25 s
            // to 2.75 s may be missed, the 34 from 3.25 s on may not.
            if (c < 3.0)
                continue;
            EXPECT_TRUE(std::any_of(beats.begin(), beats.end(), [c](double b) { return std::abs(b - c) <= kWithin; }))
                << mode << ": click at " << c;
        }
    }
    // A file that cannot be found must end in exit code 1 with its name on standard error.
    QProcess bad;
    bad.start(GX_BIN_DIR "/beatscan", {"--analyse", dir_.path() + "/missing.wav"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_TRUE(bad.readAllStandardError().contains("missing.wav"));
}

// "Share tempo via Link" on a click track at 132 BPM (the file device): off by
// default, beatscan is no Link peer; on, it leads a second peer (which starts
// at 100 BPM) to the clicks' tempo. Both peers run in a network namespace of
// the test's own.
TEST_F(Beatscan, SharingTempoViaLinkLeadsASecondPeerToTheClicksTempo)
{
    const std::string why = gxtest::EnterLoopbackNamespace();
    if (!why.empty())
        GTEST_SKIP() << "Link peers need a network namespace of their own: " << why;
    qunsetenv("GLIMMERAX_LINK_OFF");
    const QString click = dir_.path() + "/click132.wav";
    ASSERT_TRUE(WriteClickTrack(click.toStdString(), ClickTimes(132, 20, 0.25), 20));
    environment_.Set("GLIMMERAX_AUDIO_FILE", click.toLocal8Bit());
    StoreSoundCard(fileDevice_);
    gxtest::TLinkPeer peer(100.0);
    ASSERT_EQ(peer.Line(), "ready");
    auto linkNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
        return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    };
    auto close = [](QProcess &p) {
        EXPECT_EQ(gx::mailbox::PostToClass("TformBeatscan", {gx::mailbox::kCloseMessage, 0, 0}), 1);
        EXPECT_TRUE(p.waitForFinished(10000));
    };

    {
        QProcess beatscan;
        beatscan.start(GX_BIN_DIR "/beatscan", {});
        ASSERT_TRUE(beatscan.waitForStarted(5000));
        auto listener = Listener();
        QByteArray seen;
        ASSERT_TRUE(WaitFor([&] { return Tempi(*listener, seen).size() >= 3; }, 20000)) << "no beats at all";
        EXPECT_EQ(peer.StateAt(linkNow()).peers, 0) << "sharing is off by default";
        close(beatscan);
        listener->kill();
        listener->waitForFinished();
        EXPECT_EQ(Stored().value("sharelink").toInt(), 0);
    }

    Stored().setValue("sharelink", 1);
    QProcess beatscan;
    beatscan.start(GX_BIN_DIR "/beatscan", {});
    ASSERT_TRUE(beatscan.waitForStarted(5000));
    gxtest::TLinkPeer::TState s;
    const bool led = WaitFor([&] {
        s = peer.StateAt(linkNow());
        return s.peers == 1 && std::abs(s.tempo - 132.0) < 1.5;
    }, 25000);
    EXPECT_TRUE(led) << "the peer is at " << s.tempo << " BPM with " << s.peers << " peers; "
                     << beatscan.readAllStandardError().toStdString();
    close(beatscan);
    EXPECT_TRUE(WaitFor([&] { return peer.StateAt(linkNow()).peers == 0; }, 5000)) << "beatscan left the session";
    EXPECT_EQ(Stored().value("sharelink").toInt(), 1) << "kept with the other settings";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Glimmerax");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
