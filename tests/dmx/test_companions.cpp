// Starting and closing the companion programs, with real host processes and
// stand-in companions that log what they receive.
#include <csignal>

#include "dmx_support.h"
#include "gx_mailbox.h"

using namespace gxtest;
using gx::mailbox::TMessage;

namespace {

// Runs real hosts from a private program folder in which both companions are logging scripts. A
// test writes the Launch and Close settings before it starts a host, then judges by the logs and
// the receivers that are listed.
class Companions : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.FakeCompanion("beatscan", "TformBeatscan", "Beat Detection");
        folder.FakeCompanion("dmxbridge", "TfDmxBridge", "DmxBridge");
    }
    void TearDown() override
    {
        // The stand-ins were started detached: end whatever is left.
        for (const char *cls : {"TformBeatscan", "TfDmxBridge"})
            gx::mailbox::PostToClass(cls, {gx::mailbox::kCloseMessage, 0, 0});
        WaitFor([&] { return Count("TformBeatscan") + Count("TfDmxBridge") == 0; }, 5000);
    }
    void StartHost(Child &host)
    {
        host.Start(folder.Host(), {"--headless"});
        ASSERT_TRUE(host.WaitForOutput("headless; Ctrl+C stops", 30000)) << host.Output().toStdString();
    }
    static void StopHost(Child &host)
    {
        ASSERT_TRUE(host.End(SIGTERM)) << host.Output().toStdString();
        EXPECT_EQ(host.ExitCode(), 0) << host.Output().toStdString();
    }
    static int Count(const std::string &cls)
    {
        int n = 0;
        // The comparison adds 1 for each receiver of the class, whatever its title.
        for (const auto &r : gx::mailbox::ListReceivers())
            n += r.className == cls;
        return n;
    }
    // Posts a mark behind whatever is queued for the class and waits until the
    // stand-in logged it: what it logged before came first.
    bool Mark(const char *file, const char *cls, const char *mark)
    {
        gx::mailbox::PostToClass(cls, {mark, 0, 0});
        // Each mark within a test needs its own text, since the log keeps earlier ones and an old
        // mark would match at once.
        return WaitFor([&] { return folder.Log(file).contains(mark); });
    }

    PrivateHome home;
    ProgramFolder folder;
};

TEST_F(Companions, OnlyACompanionWithoutAReceiverOfItsClassAndTitleIsStarted)
{
    home.Settings("Glimmerax", {{"LaunchBeatscan", "1"}, {"LaunchDmxBridge", "1"}, {"CloseBeatscan", "1"},
                                {"CloseDmxBridge", "1"}});
    std::vector<TMessage> beat, other;
    // This receiver has the class and title of the beat detector, so the host must not launch that
    // one. The next has the bridge's class but another title, so the bridge must still be
    // launched.
    auto running = gx::mailbox::TReceiver::Create("TformBeatscan", "Beat Detection",
                                                   [&](const TMessage &m) { beat.push_back(m); });
    auto otherTitle = gx::mailbox::TReceiver::Create("TfDmxBridge", "Elsewhere",
                                                      [&](const TMessage &m) { other.push_back(m); });
    ASSERT_TRUE(running && otherTitle);
    Child host;
    StartHost(host);
    ASSERT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").contains("listening"); })) << host.Output().toStdString();
    StopHost(host);

    // The last host closes every receiver of the companions' classes, whatever the title.
    EXPECT_TRUE(WaitFor([&] { return !beat.empty() && !other.empty(); }));
    ASSERT_FALSE(beat.empty());
    EXPECT_EQ(beat[0].name, gx::mailbox::kCloseMessage);
    EXPECT_TRUE(WaitFor([&] { return folder.Log("dmxbridge").contains("WM_CLOSE"); }));
    // The script logs "started" at each launch, so one entry means one launch, and an empty log
    // means none.
    EXPECT_EQ(folder.Log("dmxbridge").count("started"), 1);
    EXPECT_TRUE(folder.Log("beatscan").isEmpty()) << "a beat detector was running already";
}

TEST_F(Companions, TheLastOfTwoHostsClosesThoseWhoseCloseSettingIsOn)
{
    home.Settings("Glimmerax", {{"LaunchBeatscan", "1"}, {"LaunchDmxBridge", "1"}, {"CloseBeatscan", "0"},
                                {"CloseDmxBridge", "1"}});
    Child first, second;
    StartHost(first);
    // Both companions must be listening before the second host starts, or it would find them
    // missing and launch them again.
    ASSERT_TRUE(WaitFor([&] { return Count("TformBeatscan") == 1 && Count("TfDmxBridge") == 1; }))
        << first.Output().toStdString();
    StartHost(second);
    StopHost(first);
    ASSERT_TRUE(Mark("dmxbridge", "TfDmxBridge", "MARK1"));
    ASSERT_TRUE(Mark("beatscan", "TformBeatscan", "MARK1"));
    EXPECT_FALSE(folder.Log("dmxbridge").contains("WM_CLOSE")) << "another host still runs";

    StopHost(second);
    EXPECT_TRUE(WaitFor([&] { return Count("TfDmxBridge") == 0; }));
    EXPECT_TRUE(folder.Log("dmxbridge").contains("WM_CLOSE"));
    // The beat detector must still answer after the last host has ended, because its close setting
    // is "0".
    ASSERT_TRUE(Mark("beatscan", "TformBeatscan", "MARK2"));
    EXPECT_FALSE(folder.Log("beatscan").contains("WM_CLOSE")) << "CloseBeatscan is off";
    EXPECT_EQ(folder.Log("beatscan").count("started"), 1);
    EXPECT_EQ(folder.Log("dmxbridge").count("started"), 1) << "the second host started nothing";
}

} // namespace
