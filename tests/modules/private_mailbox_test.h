// A fixture for module tests that talk through the mailbox: each test gets its
// own 0700 mailbox folder (XDG_RUNTIME_DIR), so other tests' receivers never
// answer, and the folder in use before is put back after it.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "net_support.h"

namespace gxtest {

class PrivateMailboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::EnsureQtApplication();
        ASSERT_TRUE(runtime_.isValid());
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        old_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_); }

    QTemporaryDir runtime_;
    QByteArray old_;
};

} // namespace gxtest
