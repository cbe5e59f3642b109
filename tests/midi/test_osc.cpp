// OSC In and OSC Out on loopback with liblo (and liblo's oscsend): address
// patterns both ways, type tags, bundles, learn, malformed packets, a bounded
// flood, a port that is taken; out: one bundle per pass, floats and ints.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPushButton>
#include <QWidget>

#include <lo/lo.h>

#include <cstdlib>

#include "error_capture.h"
#include "free_udp_port.h"
#include "midi_support.h"
#include "panel_support.h"

using namespace gxtest;

namespace {

constexpr int kPorts = 16;

void SendRaw(int port, const std::string &bytes)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
    close(fd);
}

class OscIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = FreeUdpPort();
        target_ = lo_address_new("127.0.0.1", std::to_string(port_).c_str());
    }
    void TearDown() override { lo_address_free(target_); }

    // Sends the message until output reads value.
    bool Reaches(ModuleInstance &m, const std::function<void()> &send, int output, uint16_t value)
    {
        std::vector<uint16_t> v;
        return Until([&] { send(); v = Pass(m, kPorts); }, [&] { return v[output - 1] == value; });
    }

    int port_ = 0;
    lo_address target_ = nullptr;
};

TEST_F(OscIn, PatternsAndTypeTagsDriveTheOutputs)
{
    ModuleLibrary lib("in_osc");
    ModuleInstance m(lib);
    m.open(std::to_string(port_) + "|/1/fader1|/pads/*|/exact int5119|/b|/{left,right}/level");
    EXPECT_EQ(std::string(m.record->OutputNames).rfind("/1/fader1|/pads/*|/exact|/b|", 0), 0u);
    auto f = [&](const char *path, float v) { return [this, path, v] { lo_send(target_, path, "f", v); }; };
    ASSERT_TRUE(Reaches(m, f("/1/fader1", 0.5f), 1, 2560));
    EXPECT_TRUE(Reaches(m, f("/1/fader1", 7.0f), 1, 5119)); // clamped to 0..1
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/pads/3", "i", 127); }, 2, 5119));
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/pads/x", "i", 0); }, 2, 0));
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/exact", "i", 2000); }, 3, 2000));
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/exact", "d", 0.25); }, 3, 1280));
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/b", "T"); }, 4, 5119));
    EXPECT_TRUE(Reaches(m, f("/right/level", 1.0f), 5, 5119));
    // The sender's own pattern reaches the outputs it matches.
    EXPECT_TRUE(Reaches(m, f("/1/fader[0-9]", 0.25f), 1, 1280));
    // liblo's own tool, as a script would send.
    const std::string oscsend = "oscsend 127.0.0.1 " + std::to_string(port_) + " /b F";
    EXPECT_TRUE(Reaches(m, [&] { ASSERT_EQ(std::system(oscsend.c_str()), 0); }, 4, 0));
    // A string says no value: the output holds; an address nobody listens to changes nothing.
    lo_send(target_, "/1/fader1", "s", "loud");
    lo_send(target_, "/other", "f", 1.0f);
    ASSERT_TRUE(Reaches(m, f("/right/level", 0.0f), 5, 0));
    EXPECT_EQ(Pass(m, kPorts)[0], 1280);
}

TEST_F(OscIn, BundlesMalformedPacketsAndABoundedFlood)
{
    ModuleLibrary lib("in_osc");
    ModuleInstance m(lib);
    m.open(std::to_string(port_) + "|/a|/b int5119");
    // Two messages in one bundle reach their outputs in the same pass.
    auto bundle = [&](float a, int b) {
        lo_bundle bu = lo_bundle_new(LO_TT_IMMEDIATE);
        lo_message ma = lo_message_new(), mb = lo_message_new();
        lo_message_add_float(ma, a);
        lo_message_add_int32(mb, b);
        lo_bundle_add_message(bu, "/a", ma);
        lo_bundle_add_message(bu, "/b", mb);
        lo_send_bundle(target_, bu);
        lo_bundle_free_recursive(bu);
    };
    bundle(1.0f, 3000);
    std::vector<uint16_t> v;
    ASSERT_TRUE(Until([&] { v = Pass(m, kPorts); }, [&] { return v[0] != 0 || v[1] != 0; }));
    EXPECT_EQ(v[0], 5119);
    EXPECT_EQ(v[1], 3000);

    // Garbage of every kind: no address, a type tag without its data, a bundle
    // whose element runs past the end, a lone byte, an empty datagram.
    // The bundle: "#bundle", a time tag, then an element of 256 bytes of which 4 came.
    static const char lying[] = "#bundle\0\0\0\0\0\0\0\0\x01\0\0\x01\0/a\0\0";
    const std::string bad[] = {
        std::string("\x00\x01\x02\x03", 4),
        std::string("/a\0\0,f\0\0", 8),
        std::string(lying, sizeof lying - 1),
        std::string("x", 1),
        std::string(),
    };
    for (const std::string &b : bad)
        SendRaw(port_, b);
    ASSERT_TRUE(Reaches(m, [&] { lo_send(target_, "/b", "i", 42); }, 2, 42));
    EXPECT_EQ(Pass(m, kPorts)[0], 5119); // nothing of the garbage landed

    // A flood of 20000 messages (bounded, sent as fast as the socket takes
    // them), then a last value: the module keeps up and ends on the last.
    for (int i = 0; i < 20000; ++i)
        lo_send(target_, "/b", "i", i % 5000);
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/b", "i", 5119); }, 2, 5119));
}

TEST_F(OscIn, LearnTakesTheNextAddressThatArrives)
{
    EnsureApplication();
    ModuleLibrary lib("in_osc");
    ModuleInstance m(lib);
    m.open(std::to_string(port_) + "|/a");
    QWidget window;
    lib.show(m.record, &window);
    auto *learn = window.findChild<QPushButton *>("learn2");
    ASSERT_NE(learn, nullptr);
    learn->click();
    ASSERT_TRUE(Until([&] { lo_send(target_, "/tablet/xy/1", "f", 0.5f); Pass(m, kPorts); },
                      [&] { return m.save().rfind(std::to_string(port_) + "|/a|/tablet/xy/1|", 0) == 0; }))
        << m.save();
    EXPECT_TRUE(Reaches(m, [&] { lo_send(target_, "/tablet/xy/1", "f", 1.0f); }, 2, 5119));
    EXPECT_EQ(std::string(m.record->OutputNames).rfind("/a|/tablet/xy/1|", 0), 0u);
    lib.hide(m.record);
}

TEST_F(OscIn, APortThatIsTakenOrNoPortIsReportedAndKept)
{
    lo_server taken = lo_server_new_with_proto(std::to_string(port_).c_str(), LO_UDP, nullptr);
    ASSERT_NE(taken, nullptr);
    ModuleLibrary lib("in_osc");
    ModuleInstance m(lib);
    ClearReportedErrors();
    const std::string settings = std::to_string(port_) + "|/a";
    m.open(settings);
    ASSERT_FALSE(ReportedErrors().empty());
    EXPECT_NE(ReportedErrors().back().find("cannot listen on UDP port " + std::to_string(port_)), std::string::npos);
    EXPECT_EQ(m.save().rfind(settings + "|", 0), 0u);
    Pass(m, kPorts);
    lo_server_free(taken);

    m.open("eighty|/a");
    EXPECT_NE(ReportedErrors().back().find("'eighty' is not a UDP port"), std::string::npos);
}

// A receiver in the test: counts bundles and keeps the messages.
struct Receiver {
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    int bundles = 0;
    std::vector<std::pair<std::string, std::string>> messages; // path, "f:0.5" / "i:64"

    Receiver()
    {
        lo_server_add_bundle_handlers(
            server, [](lo_timetag, void *self) { ++static_cast<Receiver *>(self)->bundles; return 0; },
            [](void *) { return 0; }, this);
        lo_server_add_method(
            server, nullptr, nullptr,
            [](const char *path, const char *types, lo_arg **argv, int, lo_message, void *self) {
                auto *r = static_cast<Receiver *>(self);
                std::string value = types[0] == 'f' ? "f:" + std::to_string(argv[0]->f) : "i:" + std::to_string(argv[0]->i);
                r->messages.emplace_back(path, value);
                return 0;
            },
            this);
    }
    ~Receiver() { lo_server_free(server); }
    void Take(int ms) { lo_server_recv_noblock(server, ms); }
};

TEST(OscOut, ChangesOfAPassGoAsOneBundleOfFloatsAndInts)
{
    Receiver r;
    ASSERT_NE(r.server, nullptr);
    ModuleLibrary lib("out_osc");
    ModuleInstance m(lib);
    m.open("127.0.0.1|" + std::to_string(lo_server_get_port(r.server)) + "|/fader/1|/fader/2 int|/fader/3 int5119|");
    EXPECT_EQ(m.save(), "127.0.0.1|" + std::to_string(lo_server_get_port(r.server)) +
                            "|/fader/1|/fader/2 int|/fader/3 int5119|||||||||||||");
    PassInputs(m, {2560, 5119, 1234, 99}); // the fourth has no address
    ASSERT_TRUE(Until([&] { r.Take(20); }, [&] { return r.messages.size() >= 3; }));
    r.Take(50); // nothing more may come
    EXPECT_EQ(r.bundles, 1);
    ASSERT_EQ(r.messages.size(), 3u);
    EXPECT_EQ(r.messages[0], std::make_pair(std::string("/fader/1"), "f:" + std::to_string(2560.0f / 5119)));
    EXPECT_EQ(r.messages[1], std::make_pair(std::string("/fader/2"), std::string("i:127")));
    EXPECT_EQ(r.messages[2], std::make_pair(std::string("/fader/3"), std::string("i:1234")));

    // Unchanged values send nothing; one change sends one message.
    r.messages.clear();
    PassInputs(m, {2560, 5119, 1234, 99});
    PassInputs(m, {2560, 0, 1234, 99});
    ASSERT_TRUE(Until([&] { r.Take(20); }, [&] { return !r.messages.empty(); }));
    r.Take(50);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], std::make_pair(std::string("/fader/2"), std::string("i:0")));
}

} // namespace
