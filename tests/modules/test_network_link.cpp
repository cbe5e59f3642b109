// A NetworkServer and a NetworkClient talking to each other on loopback, both
// through their exports, in value and binary mode.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "module_harness.h"
#include "module_push.h"
#include "net_support.h"
#include "reserved_port.h"
#include "test_clock.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using namespace gxtest::net;

namespace {

using Outputs = std::array<int, 33>; // [1..32]

class NetworkLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        gxtest::SetClockMs(5000);
        clientLib_.descriptor();
    }

    // The server's pass: a block at each listed input, in that order.
    void ServerPass(ModuleInstance &server, std::initializer_list<std::pair<int, uint16_t>> blocks,
                    const std::string &inConn)
    {
        for (auto [k, v] : blocks) {
            TValueBlock b = Block(v);
            server.action(k, 0, b, inConn, "");
        }
    }

    Outputs ClientPass(ModuleInstance &client)
    {
        Outputs out{};
        for (int k = 1; k <= 32; ++k) {
            TValueBlock b = Block(1);
            client.action(0, k, b, "", "");
            out[static_cast<size_t>(k)] = gxtest::PlainValue(b);
        }
        return out;
    }

    // Client passes while the event loop runs, until the outputs read `expected`.
    bool ClientReaches(ModuleInstance &client, const Outputs &expected)
    {
        return PumpUntil([&] { return ClientPass(client) == expected; });
    }

    bool app_ = (EnsureQtApplication(), true);
    ModuleLibrary serverLib_{"out_netsend"};
    ModuleLibrary clientLib_{"in_netreceive"};
    gxtest::ReservedPort reserved_;
    std::string port_ = reserved_.Text();
};

} // namespace

TEST_F(NetworkLink, ValueModeMirrorsTheChannelsFullStateFirst)
{
    ModuleInstance server(serverLib_), client(clientLib_);
    server.open(port_ + ",");
    const std::string all = Connections(32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
    ServerPass(server, {{3, 2560}, {32, 5119}}, all);

    client.open("localhost," + port_ + ",,0");
    Outputs expected{};
    expected[3] = 2560;
    expected[32] = 5119;
    // The 32 units of the full state come in rising order: one pass replays them.
    ASSERT_TRUE(ClientReaches(client, expected));

    // Changes sent in one server pass in the order 9, 2, 5: channel 9 in the
    // next client pass, then 2 and 5.
    ServerPass(server, {{9, 900}, {2, 200}, {5, 500}}, all);
    Outputs afterFirst = expected;
    afterFirst[9] = 900;
    ASSERT_TRUE(PumpUntil([&] { return ClientPass(client)[9] == 900; }));
    expected = afterFirst;
    expected[2] = 200;
    expected[5] = 500;
    EXPECT_EQ(ClientPass(client), expected);
}

TEST_F(NetworkLink, BinaryModeMirrorsOnAndOff)
{
    ModuleInstance server(serverLib_), client(clientLib_);
    server.open(port_ + ",1");
    client.open("127.0.0.1," + port_ + ",1,0");
    const std::string three = Connections(32, {1, 2, 3});
    ServerPass(server, {{1, 5119}, {2, 0}, {3, 2000}}, three);
    Outputs expected{};
    expected[1] = expected[3] = GX_VALUE_MAX;
    ASSERT_TRUE(ClientReaches(client, expected));
    ServerPass(server, {{1, 0}, {2, 1}, {3, 2000}}, three);
    expected[1] = 0;
    expected[2] = GX_VALUE_MAX;
    EXPECT_TRUE(ClientReaches(client, expected));
}
