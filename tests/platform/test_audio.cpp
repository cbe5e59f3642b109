// The audio capture library on generated sound files: stepped off line, played
// in real time by the file device, and a machine without any device.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "gx_audio.h"
#include "sound_files.h"

using namespace gx::audio;
using gxtest::BinHz;
using gxtest::Sine;
using gxtest::WriteSoundFile;

namespace {

// The size codes that the sine test combines with a window flag; FftSamples() turns each into its
// sample count.
constexpr uint32_t kSizes[] = {kFft512, kFft1024, kFft2048, kFft4096, kFft8192};
// 44100 / 32 Hz: centred on bin N/32 of every FFT size, and exactly periodic.
const double kCentredHz = BinHz(1, 32);

// Returns the whole buffer rather than the filled part, so a test can also look past the bins. The
// answer pointer receives what GetFft() returned and may be left out.
std::vector<float> Fft(TSpectrumSource &source, uint32_t code, int *answer = nullptr)
{
    // The zeros matter: what GetFft() does not fill still reads 0. 8192 floats hold the largest
    // result, 4096 bins of two interleaved channels.
    std::vector<float> out(8192, 0.0f);
    const int n = source.GetFft(out.data(), out.size(), code);
    if (answer)
        *answer = n;
    return out;
}

// The largest magnitude at a stride position outside bins [centre - 2, centre + 2].
float LargestAway(const std::vector<float> &m, int bins, int centre, int stride = 1, int channel = 0)
{
    float largest = 0;
    // bins counts bins, not floats: with stride 2 and channel 1, bin 200 is read at index 401. The
    // five bins around the centre are skipped because a Hann window spreads even a centred sine
    // into its neighbours.
    for (int i = 0; i < bins; ++i)
        if (std::abs(i - centre) > 2)
            largest = std::max(largest, m[static_cast<size_t>(i) * stride + channel]);
    return largest;
}

// GoogleTest builds a new fixture for each test, so each has its own folder, which goes with its
// files when the fixture is destroyed.
class AudioFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string &name) const { return dir_.path().toStdString() + "/" + name; }

    // Opens a file and steps it forward so that its latest samples are ready for Fft(). The ASSERT
    // macros need a void function, so a failed open is only recorded here and null is returned;
    // callers must check for it before use.
    std::unique_ptr<TFileAnalysis> Analyse(const std::string &name, int channels, size_t frames)
    {
        std::string error;
        auto file = TFileAnalysis::Open(Path(name), channels, &error);
        EXPECT_NE(file, nullptr) << error;
        if (file)
            file->Advance(frames);
        return file;
    }

    QTemporaryDir dir_;
};

// The level is preboost x magnitude x 5119, rounded to the nearest whole number and kept within 0
// to 5119. Negative products and NaN give 0.
TEST(SpectrumLevel, RoundsTheExactProductAndLimits)
{
    // The limits by example: 4 x 0.25 x 5119 is exactly 5119, while 4 x 0.3 would be 6142.8 and is
    // cut to 5119. 2 x (0.5 / 5119) comes to 1, and 0.4 / 5119 comes to 0.4, which rounds to 0.
    struct {
        int preboost;
        float magnitude;
        int level;
    } cases[] = {
        // Products just beside a half, where single precision rounds the wrong way.
        {1, 0x1.da8aeep-1f, 4745}, // 4744.50010
        {1, 0x1.1f4e5ep-1f, 2873}, // 2872.50007
        {1, 0x1.d6a454p-1f, 4705}, // 4705.49984
        {1, 0x1.74529ep-1f, 3723}, // 3722.50004
        {4, 0.25f, 5119},
        {4, 0.3f, 5119}, // limited
        {2, 0.5f / 5119, 1},
        {1, 0.4f / 5119, 0},
        {4, -0.1f, 0},
        {4, std::nanf(""), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpectrumLevel(c.preboost, c.magnitude), c.level) << c.preboost << " x " << c.magnitude;
}

// The bins refer to 44100 Hz whatever the rate of the file, so the same tone must land in the same
// bin after conversion.
TEST_F(AudioFiles, FullScaleSineReadsOneInItsBinAtEverySizeRateAndWindow)
{
    struct Case {
        const char *name;
        int rate;
        int format;
    };
    const Case cases[] = {
        {"float44100.wav", 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"pcm48000.wav", 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, // resampled
        {"pcm22050.flac", 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    for (const Case &c : cases) {
        // As many frames as the rate make one second of sound, which leaves more than the 16384
        // frames stepped below at each of the three rates.
        ASSERT_TRUE(WriteSoundFile(Path(c.name), c.rate, 1, c.rate,
                                   [&](long f, int) { return Sine(kCentredHz, c.rate, f); }, c.format));
        // 16384 frames are twice the largest FFT, so the silence from before the start has left
        // even the 8192-sample window.
        auto file = Analyse(c.name, 1, 16384);
        ASSERT_NE(file, nullptr);
        for (uint32_t size : kSizes) {
            // Without the flag the Hann window applies. The tone is exactly periodic in each size,
            // so it does not leak without a window either, and both must read the same height.
            for (uint32_t window : {0u, kFftNoWindow}) {
                SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(FftSamples(size)) +
                             (window ? " no window" : " Hann"));
                const int n = FftSamples(size);
                int answer = 0;
                const std::vector<float> m = Fft(*file, size | window, &answer);
                EXPECT_EQ(answer, n / 2);
                // The tone's bin grows with the size: 16 for 512 samples, 256 for 8192.
                EXPECT_NEAR(m[n / 32], 1.0, 0.05);
                EXPECT_LT(LargestAway(m, n / 2, n / 32), 0.01);
                EXPECT_EQ(m[n / 2], 0.0f); // nothing past the bins
            }
        }
    }
}

TEST_F(AudioFiles, ChannelsStaySeparateAndInterleaveOnRequest)
{
    // Left on bin 40, right on bin 200 of 4096; a third channel that must not show.
    ASSERT_TRUE(WriteSoundFile(Path("three.wav"), 44100, 3, 16384, [](long f, int ch) {
        // A different tone for each channel shows by its bin where a channel ended up.
        const double hz[] = {BinHz(40, 4096), BinHz(200, 4096), BinHz(600, 4096)};
        return Sine(hz[ch], 44100, f);
    }));
    auto file = Analyse("three.wav", 2, 16384);
    ASSERT_NE(file, nullptr);
    // The channel count is the one asked for, not the three in the file.
    EXPECT_EQ(file->Channels(), 2);

    int answer = 0;
    // With kFftIndividual bin b of channel c is at 2 * b + c, so left bin 40 is at 80 and right
    // bin 200 at 401. The answer counts floats: 2048 bins x 2 channels.
    std::vector<float> m = Fft(*file, kFft4096 | kFftIndividual, &answer);
    EXPECT_EQ(answer, 4096);
    EXPECT_NEAR(m[2 * 40], 1.0, 0.05);
    EXPECT_NEAR(m[2 * 200 + 1], 1.0, 0.05);
    // These two checks also cover the third channel: its bin 600 lies outside both skipped ranges
    // and would show up as the largest value.
    EXPECT_LT(LargestAway(m, 2048, 40, 2, 0), 0.01);
    EXPECT_LT(LargestAway(m, 2048, 200, 2, 1), 0.01);

    m = Fft(*file, kFft4096, &answer); // the mix of both
    EXPECT_EQ(answer, 2048);
    // Each tone is in one of the two channels, so averaging halves it: (1 + 0) / 2 = 0.5.
    EXPECT_NEAR(m[40], 0.5, 0.025);
    EXPECT_NEAR(m[200], 0.5, 0.025);
    EXPECT_LT(m[600], 0.01);

    // A mono file gives the same on both channels; one channel reads the mix.
    ASSERT_TRUE(WriteSoundFile(Path("mono.wav"), 44100, 1, 8192,
                               [](long f, int) { return Sine(BinHz(100, 1024), 44100, f); }));
    auto mono = Analyse("mono.wav", 2, 8192);
    ASSERT_NE(mono, nullptr);
    // Bin 100 of both channels, at indexes 200 and 201.
    m = Fft(*mono, kFft1024 | kFftIndividual);
    EXPECT_NEAR(m[200], 1.0, 0.05);
    EXPECT_NEAR(m[201], 1.0, 0.05);
    // Opened with one channel, the same file is mixed from all three of its channels, so bin 600
    // now appears and each tone is a third as high.
    auto mixed = Analyse("three.wav", 1, 8192);
    ASSERT_NE(mixed, nullptr);
    m = Fft(*mixed, kFft4096 | kFftIndividual, &answer);
    // kFftIndividual does not change the layout of a single channel: the answer stays at 2048
    // floats.
    EXPECT_EQ(answer, 2048);
    for (int bin : {40, 200, 600})
        EXPECT_NEAR(m[bin], 1.0 / 3, 0.02) << bin;
}

TEST_F(AudioFiles, AnswersOnlyWhatTheCodeAndTheBufferHold)
{
    ASSERT_TRUE(WriteSoundFile(Path("s.wav"), 44100, 2, 8192,
                               [](long f, int) { return Sine(BinHz(10, 512), 44100, f); }));
    auto file = Analyse("s.wav", 2, 8192);
    ASSERT_NE(file, nullptr);

    // A 512-sample FFT of two channels fills 512 floats; the rest stays as it was.
    std::vector<float> m(8192, -1.0f);
    // 256 bins x 2 channels = 512 floats. Magnitudes are not negative, so a remaining -1 marks a
    // float that was not written.
    EXPECT_EQ(file->GetFft(m.data(), m.size(), kFft512 | kFftIndividual), 512);
    EXPECT_NEAR(m[20], 1.0, 0.05);
    EXPECT_NEAR(m[21], 1.0, 0.05);
    EXPECT_TRUE(std::all_of(m.begin(), m.begin() + 512, [](float v) { return v >= 0; }));
    EXPECT_TRUE(std::all_of(m.begin() + 512, m.end(), [](float v) { return v == -1.0f; }));

    // A short buffer takes what fits.
    std::fill(m.begin(), m.end(), -1.0f);
    // 30 floats hold bins 0 to 14 of both channels. Index 21, bin 10 on the right, still fits, and
    // index 30 is the first one that must stay untouched.
    EXPECT_EQ(file->GetFft(m.data(), 30, kFft512 | kFftIndividual), 30);
    EXPECT_NEAR(m[21], 1.0, 0.05);
    EXPECT_EQ(m[30], -1.0f);

    // A code is refused as a whole: even a valid size with an extra bit gives -1 instead of the
    // plain 1024-sample answer.
    for (uint32_t bad : {0u, 0x80000005u, kFft1024 | 0x40u, 0x7fffffffu}) {
        EXPECT_EQ(file->GetFft(m.data(), m.size(), bad), -1) << std::hex << bad;
        EXPECT_EQ(FftSamples(bad), 0) << std::hex << bad;
    }
}

TEST_F(AudioFiles, StepsToTheEndAndStartsInSilence)
{
    ASSERT_TRUE(WriteSoundFile(Path("short.wav"), 44100, 1, 10000,
                               [](long f, int) { return Sine(BinHz(8, 512), 44100, f); }));
    std::string error;
    auto file = TFileAnalysis::Open(Path("short.wav"), 1, &error);
    ASSERT_NE(file, nullptr) << error;
    // Nothing has been stepped yet, so the window holds only silence.
    std::vector<float> m = Fft(*file, kFft512);
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](float v) { return v == 0.0f; }));

    EXPECT_TRUE(file->Advance(4410));
    // 4410 frames at 44100 Hz are 0.1 s.
    EXPECT_DOUBLE_EQ(file->Position(), 0.1);
    m = Fft(*file, kFft512);
    EXPECT_NEAR(m[8], 1.0, 0.05);
    // Only 5590 frames are left. Advance() takes those and returns false because it could not take
    // all 10000; the count then stays at the length of the file.
    EXPECT_FALSE(file->Advance(10000));
    EXPECT_EQ(file->Frames(), 10000u);
    EXPECT_FALSE(file->Advance(1));
    EXPECT_EQ(file->Frames(), 10000u);
}

TEST_F(AudioFiles, UnreadableFilesAreRefusedWithAReason)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is opened.
    std::ofstream(Path("text.wav")) << "not a sound file\n";
    ASSERT_TRUE(WriteSoundFile(Path("empty.wav"), 44100, 1, 0, [](long, int) { return 0.0f; }));
    ASSERT_TRUE(WriteSoundFile(Path("ok.wav"), 44100, 1, 100, [](long, int) { return 0.0f; }));
    // 44100 / 100 is beyond what the sample-rate converter takes.
    ASSERT_TRUE(WriteSoundFile(Path("slow.wav"), 100, 1, 100, [](long, int) { return 0.0f; }));
    struct Case {
        std::string name;
        int channels;
        std::string says;
    };
    // The cases differ in what is wrong: no file, no sound format, no samples, a channel count
    // that is refused for a good file, and a rate that cannot be converted. Each expected text is
    // only a part of the whole message.
    const Case cases[] = {
        {"missing.wav", 1, "missing.wav"},
        {"text.wav", 1, "text.wav"},
        {"empty.wav", 2, "holds no samples"},
        {"ok.wav", 3, "1 or 2 channels"},
        {"slow.wav", 1, "a sample rate of 100 Hz, which cannot be converted to 44100 Hz"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(TFileAnalysis::Open(Path(c.name), c.channels, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// Tests that choose the file device through the environment put it back.
class AudioDevices : public AudioFiles {
protected:
    void SetUp() override
    {
        AudioFiles::SetUp();
        // The value is copied, because the pointer from getenv() may not stay valid once the
        // environment is changed.
        if (const char *old = std::getenv(kFileDeviceVariable))
            old_ = old;
        // Each test starts without a file device, whatever the shell had set.
        unsetenv(kFileDeviceVariable);
    }
    void TearDown() override
    {
        // An empty string stands for a variable that was not set before.
        if (old_.empty())
            unsetenv(kFileDeviceVariable);
        else
            setenv(kFileDeviceVariable, old_.c_str(), 1);
    }

    std::string old_;
};

TEST_F(AudioDevices, TheFileDevicePlaysInRealTimeLoopingAndIsTheDefault)
{
    // 4416 frames (0.1 s): a whole number of periods, so the loop has no seam.
    const long loop = 4416;
    // The tone repeats every 32 frames, and 4416 / 32 = 138 periods. The right channel has half
    // the height, so swapped or mixed channels would show.
    ASSERT_TRUE(WriteSoundFile(Path("loop.wav"), 44100, 2, loop, [](long f, int ch) {
        return ch == 0 ? Sine(kCentredHz, 44100, f) : 0.5f * Sine(kCentredHz, 44100, f);
    }));
    // Set before the devices are listed or started, so that both see the file device. It comes
    // last in the list.
    setenv(kFileDeviceVariable, Path("loop.wav").c_str(), 1);
    const std::vector<std::string> devices = DeviceDescriptions();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices.back(), "Sound file: loop.wav");

    // -1 asks for the default device and the last index names the file device directly; both must
    // play the same file.
    for (int device : {-1, static_cast<int>(devices.size()) - 1}) {
        SCOPED_TRACE("device " + std::to_string(device));
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        auto recording = TRecording::Start(device, 2, &error);
        ASSERT_NE(recording, nullptr) << error;
        EXPECT_EQ(recording->Channels(), 2);
        // Wait until it has looped three times and filled a 4096-sample window.
        const uint64_t wanted = 3 * loop + 4096;
        // 3 x 4416 + 4096 = 17344 frames take about 0.4 s. The deadline only keeps a stalled
        // device from hanging the test.
        const auto deadline = started + std::chrono::seconds(20);
        while (recording->Frames() < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read the count before the clock: frames that arrive in between then cannot make the
        // device look too fast.
        const uint64_t frames = recording->Frames();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_GE(frames, wanted);
        // Real time: never ahead of the clock by more than one period.
        EXPECT_LE(frames, elapsed * 44100 + 256);
        // The tone is on bin 4096 / 32 = 128, at index 256 for left and 257 for right. A break
        // where the loop restarts would lower these peaks.
        const std::vector<float> m = Fft(*recording, kFft4096 | kFftIndividual);
        EXPECT_NEAR(m[2 * 128], 1.0, 0.05);
        EXPECT_NEAR(m[2 * 128 + 1], 0.5, 0.025);
    }
}

TEST_F(AudioDevices, ABadSoundFileDeviceIsRefusedWithItsName)
{
    setenv(kFileDeviceVariable, Path("gone.wav").c_str(), 1);
    std::string error;
    EXPECT_EQ(TRecording::Start(-1, 2, &error), nullptr);
    EXPECT_NE(error.find("gone.wav"), std::string::npos) << error;
    // The file is still missing here, yet the message is about the channel count, which therefore
    // takes precedence.
    EXPECT_EQ(TRecording::Start(-1, 3, &error), nullptr);
    EXPECT_NE(error.find("1 or 2 channels"), std::string::npos) << error;
}

TEST_F(AudioDevices, WithoutAnyDeviceNoneIsListedAndNothingRecords)
{
    // SetUp() has cleared the variable, so a device listed here belongs to the machine and the
    // test cannot be made.
    if (!DeviceDescriptions().empty())
        GTEST_SKIP() << "this machine has a recording device";
    std::string description;
    EXPECT_FALSE(DeviceDescription(0, description));
    // The default, the first index and one further on must all fail with the same reason.
    for (int device : {-1, 0, 1}) {
        std::string error;
        EXPECT_EQ(TRecording::Start(device, 2, &error), nullptr) << device;
        EXPECT_NE(error.find("no recording device"), std::string::npos) << error;
    }
}

} // namespace
