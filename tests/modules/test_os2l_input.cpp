// OS2L through its exports with test clients speaking the protocol over
// loopback: beats, buttons and commands (also several in one write and split
// across writes), garbage, a 10 MB line, 200 connections at once. The passes go
// on, each pulse lasts one pass, and the module's memory stays bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "error_capture.h"
#include "module_harness.h"
#include "panel_support.h"
#include "reserved_port.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

constexpr int kOutputs = 27; // 3 + 16 buttons + 8 commands
constexpr int kButton1 = 4;
constexpr int kCommand1 = 20;

class TClient {
public:
    explicit TClient(uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~TClient() { ::close(fd_); }
    bool Connected() const { return connected_; }
    // Sends all of text; `between` runs while the kernel's buffers are full.
    bool Send(const std::string &text, const std::function<void()> &between = {})
    {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (between)
                    between();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                return false;
            }
        }
        return true;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

class Os2lInput : public ::testing::Test {
protected:
    static ModuleLibrary &Lib()
    {
        static ModuleLibrary lib("in_os2l");
        return lib;
    }
    void SetUp() override
    {
        gxtest::ClearReportedErrors();
        module = std::make_unique<ModuleInstance>(Lib());
        module->open(port.Text() + "||");
    }

    // One pass: the value of every output.
    std::vector<uint16_t> Pass(ModuleInstance *m = nullptr)
    {
        m = m ? m : module.get();
        std::vector<uint16_t> values(kOutputs + 1, 0);
        for (int o = 1; o <= kOutputs; ++o) {
            TValueBlock block = gxtest::Block(4444);
            EXPECT_TRUE(m->action(0, o, block));
            values[o] = block.Values[0];
        }
        ++passes;
        return values;
    }

    // Passes 1 ms of real time apart until done(values); those values, or
    // empty ones after 3 s.
    std::vector<uint16_t> Until(const std::function<bool(const std::vector<uint16_t> &)> &done,
                                ModuleInstance *m = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<uint16_t> v = Pass(m);
            if (done(v))
                return v;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the expected outputs never came";
        return std::vector<uint16_t>(kOutputs + 1, 0);
    }
    std::vector<uint16_t> UntilBeat(ModuleInstance *m = nullptr)
    {
        return Until([](const std::vector<uint16_t> &v) { return v[1] == GX_VALUE_MAX; }, m);
    }

    gxtest::ReservedPort port;
    std::unique_ptr<ModuleInstance> module;
    int passes = 0;
};

TEST_F(Os2lInput, BeatsButtonsAndCommandsReachTheirOutputsForOnePass)
{
    EXPECT_EQ(module->save(), port.Text() + "||");
    TClient dj(port.Number());
    ASSERT_TRUE(dj.Connected());

    ASSERT_TRUE(dj.Send(R"({"evt":"beat","change":false,"pos":4,"bpm":128.0,"strength":0.8})"));
    std::vector<uint16_t> v = UntilBeat();
    EXPECT_EQ(v[2], GX_VALUE_MAX) << "pos 4 is beat 1 of a bar of 4";
    EXPECT_EQ(v[3], 1280);
    v = Pass();
    EXPECT_EQ(v[1], 0) << "a pulse lasts one pass";
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 1280) << "the tempo stays";

    // Three messages in one stream, cut in the middle of the second; unknown
    // fields and a page are accepted.
    const std::string burst = R"({"evt":"beat","pos":5,"bpm":"126.5","strength":1,"extra":{"a":[1,2]}})"
                              "\r\n"
                              R"({"evt":"btn","name":"Strobe","page":"*","state":"on"} {"evt":"cmd","id":7,"param":50})";
    ASSERT_TRUE(dj.Send(burst.substr(0, 100)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(dj.Send(burst.substr(100)));
    v = Until([](const std::vector<uint16_t> &o) { return o[kCommand1] == 2560; });
    EXPECT_EQ(v[kButton1], GX_VALUE_MAX) << "Strobe holds the first button output";
    EXPECT_EQ(v[3], 1265);
    EXPECT_EQ(Pass()[kButton1], GX_VALUE_MAX) << "held while on";

    // A press and release between two passes still shows for one pass.
    ASSERT_TRUE(dj.Send(R"({"evt":"btn","name":"Blackout","state":"on"}{"evt":"btn","name":"Blackout","state":"off"})"
                        R"({"evt":"btn","name":"Strobe","state":"off"}{"evt":"cmd","id":"7","param":"25"})"));
    v = Until([](const std::vector<uint16_t> &o) { return o[kCommand1] == 1280; });
    EXPECT_EQ(v[kButton1], 0);
    EXPECT_EQ(v[kButton1 + 1], GX_VALUE_MAX) << "Blackout takes the second button output";
    EXPECT_EQ(Pass()[kButton1 + 1], 0);

    // The names and ids stay with the module's settings and keep their outputs.
    EXPECT_EQ(module->save(), port.Text() + "|Strobe,Blackout|7");
    gxtest::ReservedPort otherPort;
    ModuleInstance reopened(Lib());
    reopened.open(otherPort.Text() + "|Strobe,Blackout|7");
    TClient second(otherPort.Number());
    ASSERT_TRUE(second.Send(R"({"evt":"btn","name":"Blackout","state":"on"}{"evt":"cmd","id":7,"param":100})"));
    v = Until([](const std::vector<uint16_t> &o) { return o[kCommand1] == GX_VALUE_MAX; }, &reopened);
    EXPECT_EQ(v[kButton1 + 1], GX_VALUE_MAX);
    EXPECT_EQ(v[kButton1], 0);
}

TEST_F(Os2lInput, GarbageHugeLinesAndManyConnectionsLeaveThePassesAndMemoryAlone)
{
    TClient dj(port.Number());
    ASSERT_TRUE(dj.Connected());

    // Garbage between and in place of messages.
    ASSERT_TRUE(dj.Send("hello}]\n{not json at all}\n[1,2,3]\n{\"evt\":\"dance\"}{\"evt\":\"btn\"}"
                        "{\"evt\":\"cmd\",\"id\":\"x\",\"param\":1}{\"evt\":\"beat\",\"pos\":2,\"bpm\":99.9}"));
    std::vector<uint16_t> v = UntilBeat();
    EXPECT_EQ(v[3], 999);
    EXPECT_EQ(v[2], 0);
    for (int o = kButton1; o <= kOutputs; ++o)
        EXPECT_EQ(v[o], 0) << "output " << o;

    // Positions and tempi far outside any integer's range (found by fuzzing):
    // -5e50 is a whole multiple of 4, so the bar's first beat.
    ASSERT_TRUE(dj.Send(R"({"evt":"beat","pos":-5e50,"bpm":1e300})"));
    v = UntilBeat();
    EXPECT_EQ(v[2], GX_VALUE_MAX);
    EXPECT_EQ(v[3], 5119) << "the tempo is clamped";
    ASSERT_TRUE(dj.Send(R"({"evt":"beat","pos":-3,"bpm":100})"));
    v = UntilBeat();
    EXPECT_EQ(v[2], 0) << "-3 is the second beat of its bar";
    EXPECT_EQ(v[3], 1000);

    // A message of 10 MB and a runaway line of 10 MB, each followed by a beat:
    // each beat pulses, the big ones are dropped, memory stays put.
    // (The test's own copies exist before memory is first read.)
    const std::string huge = R"({"evt":"beat","pos":3,"bpm":60,"pad":")" + std::string(10 << 20, 'A') + "\"}\n" +
                             R"({"evt":"beat","pos":8,"bpm":100})";
    const std::string runaway = std::string(10 << 20, '{') + "\n" + R"({"evt":"beat","pos":9,"bpm":101})";
    const long before = ResidentKiB();
    int beats = 0;
    auto pass = [&] {
        if (Pass()[1] == GX_VALUE_MAX)
            ++beats;
    };
    ASSERT_TRUE(dj.Send(huge, pass));
    v = Until([](const std::vector<uint16_t> &o) { return o[3] == 1000; });
    beats += v[1] == GX_VALUE_MAX;
    ASSERT_TRUE(dj.Send(runaway, pass));
    v = Until([](const std::vector<uint16_t> &o) { return o[3] == 1010; });
    beats += v[1] == GX_VALUE_MAX;
    EXPECT_EQ(beats, 2) << "only the two small beats";
    const long grown = ResidentKiB() - before;
    EXPECT_LT(grown, 8 * 1024) << "KiB kept after 20 MB of oversized input";

    // 200 connections at once: the server keeps a bounded number; the DJ's own
    // connection goes on, and a new one gets in once they are gone.
    {
        std::vector<std::unique_ptr<TClient>> crowd;
        for (int k = 0; k < 200; ++k) {
            crowd.push_back(std::make_unique<TClient>(port.Number()));
            if (k % 20 == 0)
                Pass();
        }
        for (int k = 0; k < 200; k += 7)
            crowd[k]->Send(R"({"evt":"btn","name":"Crowd )" + std::to_string(k) + R"(","state":"on"})");
        ASSERT_TRUE(dj.Send(R"({"evt":"beat","pos":12,"bpm":140})"));
        v = Until([](const std::vector<uint16_t> &o) { return o[3] == 1400; });
        const long withCrowd = ResidentKiB() - before;
        EXPECT_LT(withCrowd, 16 * 1024) << "KiB with 200 connections";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pass();
    TClient late(port.Number());
    ASSERT_TRUE(late.Send(R"({"evt":"beat","pos":13,"bpm":141})"));
    v = Until([](const std::vector<uint16_t> &o) { return o[3] == 1410; });
    EXPECT_EQ(v[1], GX_VALUE_MAX);
    EXPECT_GT(passes, 20);
}

TEST_F(Os2lInput, AFreePortIsShownInThePanelAndABadPortIsReported)
{
    gxtest::EnsureApplication();
    ModuleInstance fresh(Lib());
    EXPECT_EQ(fresh.save(), "0||") << "a new module listens on a free port";
    fresh.open("http|A,B|");
    ASSERT_FALSE(gxtest::ReportedErrors().empty());
    EXPECT_NE(gxtest::ReportedErrors().back().find("'http' is not a valid integer value"), std::string::npos);
    EXPECT_EQ(fresh.save(), "0|A,B|");

    QWidget details;
    Lib().show(fresh.record, &details);
    QGroupBox *box = gxtest::OnlyGroupBox(details);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "OS2L Settings");
    uint16_t shown = 0;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        const QRegularExpressionMatch m = QRegularExpression("Listening on TCP port (\\d+)").match(label->text());
        if (m.hasMatch())
            shown = static_cast<uint16_t>(m.captured(1).toUInt());
    }
    Lib().hide(fresh.record);
    ASSERT_NE(shown, 0) << "the panel shows the port";
    TClient dj(shown);
    ASSERT_TRUE(dj.Send(R"({"evt":"btn","name":"B","state":"on"})"));
    const std::vector<uint16_t> v =
        Until([](const std::vector<uint16_t> &o) { return o[kButton1 + 1] == GX_VALUE_MAX; }, &fresh);
    EXPECT_EQ(v[kButton1], 0) << "B keeps the second output from the settings";


    // A port another program listens on: said, and nothing else breaks.
    const int busy = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(busy, 1), 0);
    ASSERT_EQ(::getsockname(busy, reinterpret_cast<sockaddr *>(&a), &len), 0);
    const std::string busyPort = std::to_string(ntohs(a.sin_port));
    gxtest::ClearReportedErrors();
    fresh.open(busyPort + "|A,B|");
    ::close(busy);
    ASSERT_FALSE(gxtest::ReportedErrors().empty());
    EXPECT_NE(gxtest::ReportedErrors().back().find("OS2L cannot listen: TCP port " + busyPort), std::string::npos)
        << gxtest::ReportedErrors().back();
    EXPECT_EQ(Pass(&fresh)[1], 0);
    EXPECT_EQ(fresh.save(), busyPort + "|A,B|");
}

// Without an Avahi daemon (here: a system bus that is not there, so nothing
// is announced anywhere) the server still runs and the status bar hears of it
// once, not once per module.
TEST_F(Os2lInput, AMissingAvahiDaemonIsReportedOnceAndTheServerStillRuns)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/glimmerax-test-bus");
    qunsetenv("GLIMMERAX_DNSSD_OFF");
    gxtest::ClearReportedErrors();
    gxtest::ReservedPort first, second;
    ModuleInstance a(Lib()), b(Lib());
    a.open(first.Text() + "||");
    b.open(second.Text() + "||");
    int reports = 0;
    for (const std::string &e : gxtest::ReportedErrors())
        reports += e.find("OS2L is not announced on the network (Avahi: ") != std::string::npos;
    EXPECT_EQ(reports, 1) << (gxtest::ReportedErrors().empty() ? "" : gxtest::ReportedErrors().back());
    TClient dj(second.Number());
    ASSERT_TRUE(dj.Send(R"({"evt":"beat","pos":0,"bpm":120})"));
    EXPECT_EQ(UntilBeat(&b)[3], 1200);
}

} // namespace
