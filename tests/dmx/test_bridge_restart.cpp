// The real host (headless) starts the DMX bridge again when it ends while
// "Launch DMX Bridge" is on, and says so.
#include <csignal>

#include "dmx_support.h"
#include "gx_mailbox.h"

using namespace gxtest;

TEST(BridgeRestart, ABridgeClosedWhileTheHostRunsIsStartedAgain)
{
    PrivateHome home;
    ProgramFolder folder;
    folder.FakeCompanion("dmxbridge", "TfDmxBridge", "DmxBridge");
    home.Settings("Glimmerax", {{"LaunchBeatscan", "0"}, {"LaunchDmxBridge", "1"}, {"CloseDmxBridge", "1"}});
    Child host;
    host.Start(folder.Host(), {"--headless"});
    ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
    ASSERT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").contains("listening"); }));
    ASSERT_EQ(folder.Log("dmxbridge").count("started"), 1);
    // The host looks once a second; a bridge it started counts as running from
    // its first look that finds it.
    WaitFor([] { return false; }, 2500);

    // A close request from elsewhere ends the bridge.
    gx::mailbox::PostToClass("TfDmxBridge", {gx::mailbox::kCloseMessage, 0, 0});
    EXPECT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").count("started") == 2; }, 5000))
        << folder.Log("dmxbridge").toStdString() << host.Output().toStdString();
    EXPECT_TRUE(host.WaitForOutput("The DMX bridge had ended; it was started again.")) << host.Output().toStdString();
    EXPECT_TRUE(WaitFor([] { return gx::mailbox::ReceiverExists("TfDmxBridge"); }));
    EXPECT_TRUE(host.End(SIGTERM));
    EXPECT_TRUE(WaitFor([] { return !gx::mailbox::ReceiverExists("TfDmxBridge"); }, 5000))
        << "the host closes the bridge at its end and starts no other";
}
