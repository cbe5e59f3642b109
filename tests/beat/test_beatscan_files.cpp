// The beat detector's settings file replaced by a FIFO: neither read nor
// written, and the detector is not held up by it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TStoredSettings.h"
#include "fifo_in_place.h"

TEST(BeatscanFiles, AFifoInPlaceOfTheSettingsIsNeitherReadNorWritten)
{
    QTemporaryDir config;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir().mkpath(config.filePath("Glimmerax"));
    FifoInPlace fifo(config.filePath("Glimmerax/Beat Detection.conf"));
    ASSERT_TRUE(fifo.Made());
    TStoredSettings read;
    read.extend = 12345;
    EXPECT_TRUE(fifo.Returns([&] { read = LoadStoredSettings(); })) << "reading waited on the FIFO";
    EXPECT_EQ(read.extend, TStoredSettings{}.extend) << "the defaults are used";
    bool saved = true;
    EXPECT_TRUE(fifo.Returns([&] { saved = SaveStoredSettings(read); })) << "writing waited on the FIFO";
    EXPECT_FALSE(saved);
    EXPECT_TRUE(fifo.StillAFifo()) << "the FIFO was not replaced";
    qputenv("XDG_CONFIG_HOME", old);
}
