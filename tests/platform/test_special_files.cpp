// A FIFO where a sound file is expected: refused with a reason, never waited on
// (the host loads the Audio module's device from GLIMMERAX_AUDIO_FILE).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

#include "fifo_in_place.h"
#include "gx_audio.h"

using namespace gx::audio;

TEST(SpecialFiles, AFifoAsTheSoundFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.wav");
    // The guard keeps a write end open, so a reader that trusted the path would hang in read() and
    // Returns would answer false after 3000 ms.
    FifoInPlace fifo(path);
    ASSERT_TRUE(fifo.Made());
    const std::string local = path.toStdString();
    std::string analysisError;
    std::unique_ptr<TFileAnalysis> analysis;
    // Returns joins its thread before it answers, so analysis and its error can be read here
    // without a lock.
    EXPECT_TRUE(fifo.Returns([&] { analysis = TFileAnalysis::Open(local, 1, &analysisError); }));
    EXPECT_EQ(analysis, nullptr);
    EXPECT_NE(analysisError.find("not a regular file"), std::string::npos) << analysisError;

    const char *old = std::getenv(kFileDeviceVariable);
    // Copied because the setenv below may invalidate the text old points to; afterwards old only
    // tells whether the variable was set.
    const std::string kept = old ? old : "";
    setenv(kFileDeviceVariable, local.c_str(), 1);
    std::string recordingError;
    std::unique_ptr<TRecording> recording;
    EXPECT_TRUE(fifo.Returns([&] { recording = TRecording::Start(-1, 2, &recordingError); }));
    if (old)
        setenv(kFileDeviceVariable, kept.c_str(), 1);
    else
        unsetenv(kFileDeviceVariable);
    EXPECT_EQ(recording, nullptr);
    EXPECT_NE(recordingError.find("not a regular file"), std::string::npos) << recordingError;
}
