// Audio through its exports, recording generated sound files from the file
// device: both channels' spectra, every FFT size, preboost and window, the
// settings texts, the panel, and a machine without sound.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>

#include "error_capture.h"
#include "gx_audio.h"
#ifdef GX_HAVE_JACK
#include "jack_server.h"
#endif
#include "module_harness.h"
#include "net_support.h"
#include "panel_support.h"
#include "sound_files.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using gx::audio::kFileDeviceVariable;

namespace {

// Left: amplitude 0.25 on bin 96 of 4096; right: 0.05 on bin 304. Both are
// centred on bins of every FFT size (bin 96 * n / 4096) and repeat every 4096
// samples, so the looping file has no seam.
constexpr int kLeftBin = 96;
constexpr int kRightBin = 304;

// One action call's block for output 1 or 2; empty when nothing was sent.
std::optional<TValueBlock> Output(ModuleInstance &m, int output)
{
    TValueBlock block = gxtest::Block(7);
    if (!m.action(0, output, block, "", "1|1|"))
        return std::nullopt;
    return block;
}

class AudioInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        gxtest::EnsureApplication();
        ASSERT_TRUE(dir_.isValid());
        if (const char *old = std::getenv(kFileDeviceVariable))
            old_ = old;
        unsetenv(kFileDeviceVariable);
        gxtest::ClearReportedErrors();
    }
    void TearDown() override
    {
        if (old_.empty())
            unsetenv(kFileDeviceVariable);
        else
            setenv(kFileDeviceVariable, old_.c_str(), 1);
    }

    std::string Path(const std::string &name) const { return dir_.path().toStdString() + "/" + name; }

    // The two-tone file as the default recording device.
    void PlayTones()
    {
        ASSERT_TRUE(gxtest::WriteSoundFile(Path("tones.wav"), 44100, 2, 4096 * 4, [](long f, int ch) {
            return ch == 0 ? 0.25f * gxtest::Sine(gxtest::BinHz(kLeftBin, 4096), 44100, f)
                           : 0.05f * gxtest::Sine(gxtest::BinHz(kRightBin, 4096), 44100, f);
        }));
        setenv(kFileDeviceVariable, Path("tones.wav").c_str(), 1);
    }

    // Waits until the window is full of sound: output 1 at 1-based position
    // leftAt reads leftValue and output 2 at rightAt reads rightValue (within 1).
    // Answers the two outputs then.
    std::pair<TValueBlock, TValueBlock> Settled(ModuleInstance &m, int leftAt, int leftValue, int rightAt,
                                                int rightValue)
    {
        std::optional<TValueBlock> left, right;
        const bool settled = gxtest::net::PumpUntil(
            [&] {
                left = Output(m, 1);
                right = Output(m, 2);
                return left && right && std::abs(left->Values[leftAt - 1] - leftValue) <= 1 &&
                       std::abs(right->Values[rightAt - 1] - rightValue) <= 1;
            },
            10000);
        EXPECT_TRUE(settled) << "output 1 at " << leftAt << " reads " << (left ? left->Values[leftAt - 1] : -1)
                             << ", output 2 at " << rightAt << " reads "
                             << (right ? right->Values[rightAt - 1] : -1);
        return {left.value_or(TValueBlock{}), right.value_or(TValueBlock{})};
    }

    QTemporaryDir dir_;
    std::string old_;
};

TEST_F(AudioInput, SendsEachChannelsSpectrumForEveryFftSize)
{
    PlayTones();
    ModuleLibrary lib("in_sound");
    ModuleInstance m(lib);
    for (int size : {512, 1024, 2048, 4096, 8192}) {
        SCOPED_TRACE("FFT " + std::to_string(size));
        m.open("1," + std::to_string(size) + ",,4");
        const int left = kLeftBin * size / 4096;   // bin; position bin + 1
        const int right = kRightBin * size / 4096;
        // 4 x 0.25 x 5119 and 4 x 0.05 x 5119 = 1023.8
        const auto [one, two] = Settled(m, left + 1, 5119, right + 1, 1024);
        EXPECT_LE(one.Values[right], 1);                     // the channels stay apart
        EXPECT_LE(two.Values[left], 1);
        // Bins the FFT does not have (512: 256 bins, 1024: 512) stay 0.
        for (int k = size / 2; k < GX_BLOCK_SIZE; ++k) {
            ASSERT_EQ(one.Values[k], 0) << "position " << k + 1;
            ASSERT_EQ(two.Values[k], 0) << "position " << k + 1;
        }
    }
}

TEST_F(AudioInput, PreboostScalesAndLimitsAndTheWindowShapesTheNeighbours)
{
    PlayTones();
    ModuleLibrary lib("in_sound");
    ModuleInstance m(lib);
    struct Case {
        const char *settings;
        int left;      // at the left tone's bin
        int right;     // at the right tone's bin
        int neighbour; // one bin beside the left tone
    };
    const Case cases[] = {
        {"1,4096,,4", 5119, 1024, 2560}, // the Hann window halves the neighbours
        {"1,4096,,8", 5119, 2048, 5119}, // 10238 limited to 5119
        {"1,4096,,1", 1280, 256, 640},
        {"1,4096,N,1", 1280, 256, 0}, // no window: a centred tone stays in its bin
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        m.open(c.settings);
        const auto [one, two] = Settled(m, kLeftBin + 1, c.left, kRightBin + 1, c.right);
        EXPECT_NEAR(one.Values[kLeftBin + 1], c.neighbour, 1);
        EXPECT_NEAR(one.Values[kLeftBin - 1], c.neighbour, 1);
    }
}

TEST_F(AudioInput, SettingsTextsReadFieldByFieldWithDefaults)
{
    ModuleLibrary lib("in_sound");
    struct Case {
        const char *text;
        const char *saved;
        size_t errors;
    };
    const Case cases[] = {
        {"1,,,", "1,2048,,4", 0}, // the default device, 2048 samples, Hann, 4
        {"", "1,2048,,4", 0},
        {"0,512,N,10", "0,512,N,10", 0},
        {"1,8192,xNx,200", "1,8192,N,200", 0},
        {"1,4096 ,,7", "1,2048,,7", 0}, // only the exact texts choose a size
        {"x,1024,,y", "1,1024,,4", 2},  // not numbers: reported, defaults
    };
    for (const Case &c : cases) {
        gxtest::ClearReportedErrors();
        ModuleInstance m(lib);
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << c.text;
        EXPECT_EQ(gxtest::ReportedErrors().size(), c.errors) << c.text;
    }
}

TEST_F(AudioInput, WithoutSoundNothingIsSentAndTheChoiceIsKept)
{
    if (!gx::audio::DeviceDescriptions().empty())
        GTEST_SKIP() << "this machine has a recording device";
    ModuleLibrary lib("in_sound");
    ModuleInstance m(lib);
    EXPECT_FALSE(Output(m, 1));
    EXPECT_FALSE(Output(m, 2));
    EXPECT_EQ(m.save(), "1,4096,,4");
    m.open("5,512,,4"); // a card that is not there today
    EXPECT_FALSE(Output(m, 1));
    EXPECT_EQ(m.save(), "5,512,,4");
    m.open("0,512,,4");
    EXPECT_EQ(m.save(), "0,512,,4");
}

TEST_F(AudioInput, EveryModuleRecordsOnItsOwn)
{
    PlayTones();
    ModuleLibrary lib("in_sound");
    ModuleInstance first(lib), second(lib);
    second.open("1,1024,N,1");
    Settled(first, kLeftBin + 1, 5119, kRightBin + 1, 1024);
    Settled(second, kLeftBin / 4 + 1, 1280, kRightBin / 4 + 1, 256);
    first.open("0,4096,,4"); // one stops; the other goes on
    EXPECT_FALSE(Output(first, 1));
    Settled(second, kLeftBin / 4 + 1, 1280, kRightBin / 4 + 1, 256);
}

TEST_F(AudioInput, PanelChoosesTheCardTheSizeTheBoostAndTheWindow)
{
    PlayTones();
    ModuleLibrary lib("in_sound");
    ModuleInstance m(lib);
    QWidget window;
    lib.show(m.record, &window);
    QGroupBox *box = gxtest::OnlyGroupBox(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Audio Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    const auto lists = box->findChildren<QComboBox *>();
    ASSERT_EQ(lists.size(), 2);
    QComboBox *cards = lists[0]->y() == 40 ? lists[0] : lists[1];
    QComboBox *sizes = lists[0] == cards ? lists[1] : lists[0];
    EXPECT_EQ(cards->geometry().topLeft(), QPoint(8, 40));
    EXPECT_EQ(cards->width(), 300);
    EXPECT_EQ(sizes->geometry().topLeft(), QPoint(8, 90));
    EXPECT_EQ(sizes->width(), 160);
    ASSERT_GE(cards->count(), 3);
    EXPECT_EQ(cards->itemText(0), "(none)");
    EXPECT_EQ(cards->itemText(1), "(default recording device)");
    EXPECT_EQ(cards->itemText(cards->count() - 1), "Sound file: tones.wav");
    EXPECT_EQ(cards->currentIndex(), 1);
    QStringList sizeTexts;
    for (int k = 0; k < sizes->count(); ++k)
        sizeTexts << sizes->itemText(k);
    EXPECT_EQ(sizeTexts, QStringList({"512", "1024", "2048 (legacy)", "4096 (standard)", "8192"}));
    EXPECT_EQ(sizes->currentIndex(), 3);
    QStringList labels;
    for (QLabel *label : box->findChildren<QLabel *>())
        labels << label->text();
    labels.sort();
    EXPECT_EQ(labels, QStringList({"Number of FFT samples:", "Preboost:", "Sound card:"}));

    cards->setCurrentIndex(0);
    EXPECT_FALSE(Output(m, 1));
    cards->setCurrentIndex(cards->count() - 1); // the file device by its own index, and its name
    EXPECT_EQ(m.save(), std::to_string(cards->count() - 1) + ",4096,,4,Sound file: tones.wav");
    sizes->setCurrentIndex(0);
    auto *boost = box->findChild<QSpinBox *>();
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->minimum(), 1);
    EXPECT_EQ(boost->maximum(), 200);
    EXPECT_EQ(boost->value(), 4);
    boost->setValue(1);
    auto *hann = box->findChild<QCheckBox *>();
    ASSERT_NE(hann, nullptr);
    EXPECT_EQ(hann->text(), "Apply &Hanning window to reduce leakage");
    EXPECT_TRUE(hann->isChecked());
    hann->setChecked(false);
    EXPECT_EQ(m.save(), std::to_string(cards->count() - 1) + ",512,N,1,Sound file: tones.wav");
    Settled(m, kLeftBin / 8 + 1, 1280, kRightBin / 8 + 1, 256);

    // A device that fails shows "(none)" at once.
    setenv(kFileDeviceVariable, Path("gone.wav").c_str(), 1);
    cards->setCurrentIndex(1);
    EXPECT_EQ(cards->currentIndex(), 0);
    EXPECT_FALSE(Output(m, 1));
    lib.hide(m.record);
    EXPECT_EQ(gxtest::OnlyGroupBox(window), nullptr);
}

TEST_F(AudioInput, RecordsAJackClientFoundByItsNameAndSeesClientsThatCameLater)
{
#ifndef GX_HAVE_JACK
    GTEST_SKIP() << "built without libjack (libjack-jackd2-dev): no test through a real audio server";
#else
    std::string why;
    auto server = gxtest::TJackServer::Start(&why);
    if (!server)
        GTEST_SKIP() << "no JACK server here, so no recording through one: " << why;
    setenv("JACK_DEFAULT_SERVER", server->Name().c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    const std::shared_ptr<void> leave(nullptr, [](void *) { // this process leaves the server first
        unsetenv("JACK_DEFAULT_SERVER");
        unsetenv("JACK_NO_START_SERVER");
        gx::audio::DeviceDescriptions();
    });
    std::vector<float> tone(4096); // 0.25 on bin 96 of 4096: 0.25 x 5119 = 1280 at preboost 1
    for (size_t f = 0; f < tone.size(); ++f)
        tone[f] = 0.25f * gxtest::Sine(gxtest::BinHz(kLeftBin, 4096), 44100, long(f));
    auto player = gxtest::TJackPlayer::Start(server->Name(), "gxtone", tone, &why);
    ASSERT_TRUE(player) << why;

    ModuleLibrary lib("in_sound");
    ModuleInstance m(lib);
    m.open("40,4096,,1,gxtone"); // a stale number beside the name: the name wins
    Settled(m, kLeftBin + 1, 1280, kLeftBin + 1, 1280); // a mono device on both outputs
    const auto listed = gx::audio::DeviceDescriptions();
    const int index = int(std::find(listed.begin(), listed.end(), "gxtone") - listed.begin());
    EXPECT_EQ(m.save(), std::to_string(index + 2) + ",4096,,1,gxtone");

    // A client started later is in the list the panel shows; recording goes on.
    auto later = gxtest::TJackPlayer::Start(server->Name(), "gxlater", tone, &why);
    ASSERT_TRUE(later) << why;
    QWidget window;
    lib.show(m.record, &window);
    QComboBox *cards = nullptr;
    for (QComboBox *list : window.findChildren<QComboBox *>())
        if (list->y() == 40)
            cards = list;
    ASSERT_NE(cards, nullptr);
    EXPECT_GE(cards->findText("gxlater"), 2);
    EXPECT_EQ(cards->currentText(), "gxtone");
    Settled(m, kLeftBin + 1, 1280, kLeftBin + 1, 1280);
    lib.hide(m.record);

    // Its player ends: the list read anew no longer has it, the module shows
    // "(none)" and sends nothing, and keeps the card it wants.
    player.reset();
    lib.show(m.record, &window);
    cards = nullptr;
    for (QComboBox *list : window.findChildren<QComboBox *>())
        if (list->y() == 40)
            cards = list;
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->findText("gxtone"), -1);
    EXPECT_EQ(cards->currentIndex(), 0);
    EXPECT_FALSE(Output(m, 1));
    EXPECT_EQ(m.save(), std::to_string(index + 2) + ",4096,,1,gxtone");
    lib.hide(m.record);

    // A device that is not there is not replaced by another.
    m.open("2,4096,,1,gxnothere");
    EXPECT_FALSE(Output(m, 1));
    EXPECT_EQ(m.save(), "2,4096,,1,gxnothere");
#endif
}

} // namespace

namespace {

TEST(AudioModules, RecordsAndExports)
{
    gxtest::EnsureApplication();
    struct Case {
        const char *library;
        const char *descriptor;
        const char *name;
        bool settings;
        int outputs;
        const char *outputNames;
    };
    const Case cases[] = {
        {"in_sound", "IAudio|Audio", "Audio", true, 2, "Audio channel 1 spectrum|Audio channel 2 spectrum|"},
        {"in_visbeat", "IBeat|Audio", "Beat", false, 2, "Beat Pulse|BPM Value"},
        {"in_deckbpm", "IBPMStudio|Audio", "BPMStudio", true, 1, "BPM Value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        ModuleLibrary lib(c.library);
        EXPECT_EQ(lib.descriptor(), c.descriptor);
        EXPECT_NE(lib.finish, nullptr);
        EXPECT_EQ(lib.openscene, nullptr);
        EXPECT_EQ(lib.keyboard, nullptr);
        ModuleInstance m(lib);
        const TModuleRecord &r = *m.record;
        EXPECT_STREQ(r.Name, c.name);
        EXPECT_EQ(r.HasSettings != 0, c.settings);
        EXPECT_EQ(r.InputCount, 0);
        EXPECT_STREQ(r.InputNames, "");
        EXPECT_EQ(r.OutputCount, c.outputs);
        EXPECT_STREQ(r.OutputNames, c.outputNames);
        EXPECT_EQ(r.Services, nullptr);
        for (int32_t layout : {r.Width, r.MinHeight, r.InputsTop, r.TitleTop, r.OutputsTop})
            EXPECT_EQ(layout, -1);
    }
}

} // namespace
