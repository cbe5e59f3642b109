// The host's OSC commands on loopback: pause, scene recall and next, a
// program switch, and what is not a command (an unknown address, a number out
// of range, a packet that is no OSC) left alone; the command line's --osc.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <lo/lo.h>

#include "shell/TCommandLine.h"
#include "shell/THostOsc.h"
#include "shell/TViewCommands.h"
#include "free_udp_port.h"
#include "show_fixture.h"

namespace {

using gxtest::FreeUdpPort;

class HostOscTest : public ShowTest {
protected:
    // Base setup comes first because the listener is built on the window it provides; the target
    // address comes last because it needs the port.
    void SetUp() override
    {
        ShowTest::SetUp();
        osc = std::make_unique<THostOsc>(window->Session(), [this](bool on) { window->ViewCommands().SetPause(on); });
        port = FreeUdpPort();
        ASSERT_TRUE(osc->Listen(port));
        target = lo_address_new("127.0.0.1", std::to_string(port).c_str());
    }
    void TearDown() override
    {
        lo_address_free(target);
        // The listener uses the window's session and its callback reaches into window, so it is
        // released before the base fixture tears down.
        osc.reset();
        ShowTest::TearDown();
    }
    // Events run until `served` commands were served in all (at most 5 s).
    bool ServedReaches(int served)
    {
        QElapsedTimer t;
        t.start();
        // served is a running total since SetUp, not a number for this call.
        while (osc->Served() < served && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Equality, not at least: a total that overshoots fails the test too.
        return osc->Served() == served;
    }
    std::unique_ptr<THostOsc> osc;
    int port = 0;
    lo_address target = nullptr;
};

TEST_F(HostOscTest, PauseScenesAndProgramsFromATablet)
{
    // An unpaused clock would look the same had the message been lost, so the served count is what
    // shows that it arrived.
    lo_send(target, "/glimmerax/pause", "i", 0);
    ASSERT_TRUE(ServedReaches(1));
    EXPECT_FALSE(window->Session().Clock().Paused());
    lo_send(target, "/glimmerax/pause", "f", 1.0f); // as TouchOSC sends it
    ASSERT_TRUE(ServedReaches(2));
    EXPECT_TRUE(window->Session().Clock().Paused());
    EXPECT_TRUE(window->StatusPanels().PausedSign()->isVisibleTo(window.get()));

    TModule *a = sceneProbe("a");
    setState(a, "a0");
    scenes().Edits().Add();
    setState(a, "a1");
    scenes().Edits().Add();
    ClearProbeCalls();
    // Scene numbers on the wire start at 1: argument 1 selects index 0, and the next command moves
    // on to index 1.
    lo_send(target, "/glimmerax/scene/recall", "i", 1);
    ASSERT_TRUE(ServedReaches(3));
    EXPECT_EQ(recalls().value(0), "a=a0@0");
    EXPECT_EQ(scenes().Selected(), 0);
    lo_send(target, "/glimmerax/scene/next", "");
    ASSERT_TRUE(ServedReaches(4));
    EXPECT_EQ(scenes().Selected(), 1);

    // Not commands: served stays, nothing changes.
    ClearProbeCalls();
    lo_send(target, "/glimmerax/scene/recall", "i", 3); // there are two
    lo_send(target, "/glimmerax/scene/recall", "s", "one");
    lo_send(target, "/glimmerax/other", "i", 1);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address takes 16 bytes, its zeros 4 and ",i" 2, so the packet is 22 bytes: no multiple
    // of 4, and without the integer its type tag promises. lo_send builds complete messages, hence
    // the plain socket.
    sendto(fd, "/glimmerax/pause\0\0\0\0,i", 22, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    close(fd);
    // Rejected packets raise no count to wait for, so a valid command follows them and alone
    // brings the total from 4 to 5.
    lo_send(target, "/glimmerax/program/select", "i", 1); // a marker: the program there is
    ASSERT_TRUE(ServedReaches(5));
    EXPECT_TRUE(recalls().isEmpty());
    EXPECT_TRUE(window->Session().Clock().Paused());
}

TEST_F(HostOscTest, APortThatIsTakenIsReported)
{
    // The fixture's listener already holds this port.
    THostOsc second(window->Session());
    EXPECT_FALSE(second.Listen(port));
    EXPECT_EQ(second.Port(), 0);
    EXPECT_TRUE(second.Listen(0));
}

TEST(HostOscCommandLine, OscPortForThisRun)
{
    EXPECT_EQ(TCommandLine::Parse({"--headless", "--osc", "9001", "show.gxd"}).OscPort, 9001);
    EXPECT_EQ(TCommandLine::Parse({"--headless", "--osc", "9001", "show.gxd"}).DesktopFile, "show.gxd");
    EXPECT_EQ(TCommandLine::Parse({"--osc=7000"}).OscPort, 7000);
    // The bad value is consumed together with its option: both land in Unknown as one entry, the
    // port stays 0 and show.gxd is still taken as the desktop file.
    const TCommandLine bad = TCommandLine::Parse({"--osc", "lots", "show.gxd"});
    EXPECT_EQ(bad.OscPort, 0);
    EXPECT_EQ(bad.Unknown, QStringList{"--osc lots"});
    EXPECT_EQ(bad.DesktopFile, "show.gxd");
    EXPECT_EQ(TCommandLine::Parse({"--osc"}).Unknown, QStringList{"--osc "});
    // The first port wins unless it is 0, then the second one counts.
    EXPECT_EQ(HostOscPort(0, 8100), 8100);
    EXPECT_EQ(HostOscPort(9001, 8100), 9001);
    EXPECT_EQ(HostOscPort(0, 0), 0);
}

} // namespace
