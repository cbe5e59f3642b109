// The DMX tests run in a network namespace of their own where the system lets
// them (as root), so olad and whatever it might reach stay on a private
// loopback. The namespace is entered before any thread exists.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "dmx_support.h"

int main(int argc, char **argv)
{
    gxtest::SetNetworkNote(gxtest::EnterPrivateNetwork());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
