// NetworkClient through its exports, fed by a plain socket server on loopback:
// replay order over passes, units split across reads, the queue limit, losing
// and regaining the server, and names that do not resolve.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <string>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "net_support.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using namespace gxtest::net;

namespace {

using Outputs = std::array<int, 33>; // [1..32]; -1 where the block was not plain

class NetworkClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        gxtest::ClearReportedErrors();
        gxtest::SetClockMs(100000);
        lib_.descriptor(); // init binds the library's clock to the test clock
        ASSERT_TRUE(server_->Listening());
    }

    std::string Settings(bool binary = false, int interval = 0, const std::string &host = "127.0.0.1")
    {
        return host + "," + std::to_string(server_->Port()) + "," + (binary ? "1" : "") + "," +
               std::to_string(interval);
    }

    // Opens the instance on the test's server and waits until it is connected.
    void Connect(ModuleInstance &m, bool binary = false, int interval = 0)
    {
        m.open(Settings(binary, interval));
        ASSERT_TRUE(server_->Accept());
        ASSERT_TRUE(WaitForStatus(m, "Connected."));
    }

    // The connection status as the settings panel shows it.
    std::string Status(ModuleInstance &m)
    {
        // destroy frees the panel; show it for whichever instance is asked about
        if (!details_.findChild<QGroupBox *>())
            lib_.show(m.record, &details_);
        for (QLabel *l : details_.findChildren<QLabel *>())
            if (l->text().endsWith("onnected."))
                return l->text().toStdString();
        return "";
    }
    bool WaitForStatus(ModuleInstance &m, const std::string &status)
    {
        return PumpUntil([&] { return Status(m) == status; });
    }

    // One pass: the host asks for outputs 1 to 32 in order, each on a scratch block.
    Outputs Pass(ModuleInstance &m)
    {
        Outputs out{};
        for (int k = 1; k <= 32; ++k) {
            TValueBlock b = gxtest::Spectrum(static_cast<uint16_t>(k));
            EXPECT_TRUE(m.action(0, k, b, "", ""));
            out[static_cast<size_t>(k)] = gxtest::PlainValue(b);
        }
        return out;
    }
    static Outputs With(std::initializer_list<std::pair<int, int>> set)
    {
        Outputs out{};
        for (auto [k, v] : set)
            out[static_cast<size_t>(k)] = v;
        return out;
    }

    bool app_ = (EnsureQtApplication(), true); // before any widget
    ModuleLibrary lib_{"in_netreceive"};
    std::unique_ptr<RawServer> server_ = std::make_unique<RawServer>();
    QWidget details_;
};

} // namespace

TEST_F(NetworkClient, RecordAndSettingsText)
{
    EXPECT_EQ(lib_.descriptor(), "INetworkClient");
    ModuleInstance m(lib_);
    EXPECT_STREQ(m.record->Name, "NetworkClient");
    EXPECT_TRUE(m.record->HasSettings);
    EXPECT_EQ(m.record->InputCount, 0);
    EXPECT_EQ(m.record->OutputCount, 32);
    std::string names;
    for (int k = 1; k <= 32; ++k)
        names += "Channel " + std::to_string(k) + " value|";
    EXPECT_EQ(m.record->OutputNames, names);
    EXPECT_EQ(m.save(), ",80055,,0");

    struct Case {
        const char *text, *saved;
    } cases[] = {
        // no host (blank counts as none): nothing connects
        {"", ",80055,,0"},
        {"  ,,x,7", "  ,80055,1,7"},
        {",  ,,abc", ",80055,,0"},
        {",http, ,-3", ",http,1,-3"},
        {", 81 ,,12,more", ", 81 ,,12"},
    };
    for (const Case &c : cases) {
        ModuleInstance n(lib_);
        n.open(c.text);
        EXPECT_EQ(n.save(), c.saved) << c.text;
        EXPECT_EQ(Pass(n), Outputs{}) << "not connected: zeros";
    }
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
    EXPECT_FALSE(server_->Accept(100));
}

TEST_F(NetworkClient, ValueUnitsAreReplayedInArrivalOrderOverPasses)
{
    ModuleInstance m(lib_);
    Connect(m);
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(3, 300) + ValueUnit(1, 100) + ValueUnit(2, 200)));
    // Outputs 1 and 2 find channel 3 at the head and keep their values.
    EXPECT_EQ(Pass(m), With({{3, 300}}));
    EXPECT_EQ(Pass(m), With({{1, 100}, {2, 200}, {3, 300}}));

    // Two units for one channel: one per pass. Byte 1 is ignored.
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(5, 4660) + std::string("\x05\x7F\x00\x00", 4)));
    EXPECT_EQ(Pass(m)[5], 4660);
    EXPECT_EQ(Pass(m)[5], 0);
    EXPECT_EQ(Pass(m), With({{1, 100}, {2, 200}, {3, 300}}));

    // A unit for no channel cannot hold the queue up.
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(0, 9) + ValueUnit(33, 9) + ValueUnit(255, 9) + ValueUnit(1, 7)));
    EXPECT_EQ(Pass(m)[1], 7);
}

TEST_F(NetworkClient, APartOfAUnitWaitsForItsRest)
{
    ModuleInstance m(lib_);
    Connect(m);
    const std::string units = ValueUnit(4, 0x0A0B) + ValueUnit(6, 0x0102);
    ASSERT_TRUE(server_->SendAndDeliver(units.substr(0, 1)));
    EXPECT_EQ(Pass(m), Outputs{});
    ASSERT_TRUE(server_->SendAndDeliver(units.substr(1, 2)));
    EXPECT_EQ(Pass(m), Outputs{});
    ASSERT_TRUE(server_->SendAndDeliver(units.substr(3, 3)));
    EXPECT_EQ(Pass(m), With({{4, 0x0A0B}}));
    EXPECT_EQ(Pass(m), With({{4, 0x0A0B}}));
    ASSERT_TRUE(server_->SendAndDeliver(units.substr(6)));
    EXPECT_EQ(Pass(m), With({{4, 0x0A0B}, {6, 0x0102}}));
}

TEST_F(NetworkClient, BinaryModeAppliesOneMaskPerPass)
{
    ModuleInstance m(lib_);
    Connect(m, true);
    ASSERT_TRUE(server_->SendAndDeliver(MaskUnit(0x00000001) + MaskUnit(0x80000002) + MaskUnit(0x00000300)));
    const int on = GX_VALUE_MAX;
    EXPECT_EQ(Pass(m), With({{1, on}}));
    EXPECT_EQ(Pass(m), With({{2, on}, {32, on}}));
    EXPECT_EQ(Pass(m), With({{9, on}, {10, on}}));
    EXPECT_EQ(Pass(m), With({{9, on}, {10, on}}));
}

TEST_F(NetworkClient, AQueueOverTenThousandEntriesIsEmptied)
{
    struct Case {
        bool binary;
        int units;
        bool kept;
    } cases[] = {{false, 10000, true}, {false, 10001, false}, {true, 10000, true}, {true, 10001, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + (c.binary ? " masks" : " value units"));
        ModuleInstance m(lib_);
        Connect(m, c.binary);
        const std::string first = c.binary ? MaskUnit(1) : ValueUnit(1, 11);
        ASSERT_TRUE(server_->SendAndDeliver(first));
        const Outputs before = Pass(m);
        ASSERT_EQ(before[1], c.binary ? GX_VALUE_MAX : 11);

        std::string burst;
        for (int i = 0; i < c.units; ++i)
            burst += c.binary ? MaskUnit(2) : ValueUnit(2, 22);
        ASSERT_TRUE(server_->SendAndDeliver(burst));
        const Outputs after = Pass(m);
        if (c.kept)
            EXPECT_EQ(after, c.binary ? With({{2, GX_VALUE_MAX}}) : With({{1, 11}, {2, 22}}));
        else
            EXPECT_EQ(after, before) << "the queue was emptied; the channels keep their values";

        // Receiving goes on after an overflow.
        ASSERT_TRUE(server_->SendAndDeliver(c.binary ? MaskUnit(4) : ValueUnit(3, 33)));
        if (!c.kept) {
            EXPECT_EQ(Pass(m)[3], c.binary ? GX_VALUE_MAX : 33);
        }
    }
}

TEST_F(NetworkClient, LostServerGivesZerosAndTheIntervalGovernsReconnecting)
{
    ModuleInstance m(lib_);
    Connect(m, false, 2);
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(1, 100) + ValueUnit(2, 200)));
    EXPECT_EQ(Pass(m), With({{1, 100}, {2, 200}}));
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(8, 800)));

    // The server goes away entirely.
    const uint16_t port = server_->Port();
    server_.reset();
    ASSERT_TRUE(WaitForStatus(m, "Not connected."));
    EXPECT_EQ(Pass(m), Outputs{}); // and a first attempt at once,
    PumpFor(200);                  // refused once the event loop has run
    gxtest::AdvanceClockMs(500);
    EXPECT_EQ(Pass(m), Outputs{});

    // Back on the same port: tried again only after more than 2 s.
    server_ = std::make_unique<RawServer>(port);
    ASSERT_TRUE(server_->Listening());
    gxtest::AdvanceClockMs(1500); // 2000 since the attempt
    Pass(m);
    EXPECT_FALSE(server_->Accept(200));
    gxtest::AdvanceClockMs(1);
    Pass(m);
    ASSERT_TRUE(server_->Accept());
    ASSERT_TRUE(WaitForStatus(m, "Connected."));
    // Values and the queue survived.
    EXPECT_EQ(Pass(m), With({{1, 100}, {2, 200}, {8, 800}}));
}

TEST_F(NetworkClient, APassWhileTheFirstConnectionIsMadeStartsNoSecond)
{
    ModuleInstance m(lib_);
    m.open(Settings(false, 2));
    EXPECT_EQ(Pass(m), Outputs{}); // long past the interval, still connecting
    ASSERT_TRUE(server_->Accept());
    ASSERT_TRUE(WaitForStatus(m, "Connected."));
    Pass(m);
    EXPECT_FALSE(server_->Accept(300)) << "one connection only";
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(3, 300)));
    EXPECT_EQ(Pass(m), With({{3, 300}}));
}

TEST_F(NetworkClient, WithoutAnIntervalALostConnectionStaysLost)
{
    ModuleInstance m(lib_);
    Connect(m);
    server_->CloseClient();
    ASSERT_TRUE(WaitForStatus(m, "Not connected."));
    for (int i = 0; i < 5; ++i) {
        gxtest::AdvanceClockMs(60000);
        EXPECT_EQ(Pass(m), Outputs{});
    }
    EXPECT_FALSE(server_->Accept(200));
}

TEST_F(NetworkClient, AHostThatDoesNotResolveLeavesItDisconnectedWithoutHoldingUpThePass)
{
    ModuleInstance m(lib_);
    m.open(Settings(false, 1, "no-such-host.invalid"));
    EXPECT_EQ(Pass(m), Outputs{});
    EXPECT_TRUE(WaitForStatus(m, "Not connected."));
    PumpFor(200); // the lookup fails meanwhile
    EXPECT_EQ(Status(m), "Not connected.");

    // Pointed at a server while a lookup may still be under way: the old
    // lookup does not disturb the new connection.
    m.open(Settings(false, 1, "no-such-host.invalid"));
    Connect(m, false, 1);
    PumpFor(200);
    EXPECT_EQ(Status(m), "Connected.");
    ASSERT_TRUE(server_->SendAndDeliver(ValueUnit(1, 5)));
    EXPECT_EQ(Pass(m)[1], 5);
}

TEST_F(NetworkClient, PortTextFollowsThePortRule)
{
    ModuleInstance m(lib_);
    m.open("127.0.0.1,no such port,,0");
    ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
    EXPECT_EQ(gxtest::ReportedErrors()[0], "EConvertError: 'no such port' is not a valid integer value");
    EXPECT_FALSE(server_->Accept(200));

    m.open("127.0.0.1," + std::to_string(server_->Port() + 65536) + ",,0");
    EXPECT_TRUE(server_->Accept());
}

TEST_F(NetworkClient, PanelControlsAndStatus)
{
    ModuleInstance m(lib_);
    m.open(",,,5");
    ASSERT_EQ(Status(m), "Not connected.");
    auto *box = details_.findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Network Client Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));

    struct LabelCase {
        const char *text;
        QPoint pos;
    } labels[] = {{"Server host:", {8, 20}},
                  {"Server port:", {8, 70}},
                  {"If disconnected, reconnect every (seconds):", {272, 20}},
                  {"Not connected.", {140, 43}}};
    for (const LabelCase &c : labels) {
        QLabel *found = nullptr;
        for (QLabel *l : box->findChildren<QLabel *>())
            if (l->text() == c.text)
                found = l;
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found->pos(), c.pos) << c.text;
    }
    QLabel *status = nullptr;
    for (QLabel *l : box->findChildren<QLabel *>())
        if (l->text() == "Not connected.")
            status = l;
    EXPECT_TRUE(status->font().bold());
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));

    QLineEdit *host = nullptr, *port = nullptr, *interval = nullptr;
    for (QLineEdit *e : box->findChildren<QLineEdit *>()) {
        if (e->geometry().topLeft() == QPoint(8, 40))
            host = e;
        if (e->geometry().topLeft() == QPoint(8, 90))
            port = e;
        if (e->geometry().topLeft() == QPoint(272, 40))
            interval = e;
    }
    ASSERT_TRUE(host && port && interval);
    EXPECT_EQ(host->width(), 120);
    EXPECT_EQ(port->width(), 120);
    EXPECT_EQ(interval->width(), 50);
    EXPECT_EQ(port->text(), "80055");
    EXPECT_EQ(interval->text(), "5");
    auto *update = box->findChild<QPushButton *>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(update->geometry(), QRect(140, 90, 120, port->height()));
    auto *binary = box->findChild<QCheckBox *>();
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->text(), "Binary mode (for better performance)");
    EXPECT_EQ(binary->geometry().topLeft(), QPoint(8, 120));
    EXPECT_EQ(binary->width(), 300);

    // "Update" takes host and port and connects; the status follows.
    host->setText("127.0.0.1");
    port->setText(QString::number(server_->Port()));
    update->click();
    ASSERT_TRUE(server_->Accept());
    ASSERT_TRUE(WaitForStatus(m, "Connected."));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));

    // The check box reconnects in the other mode.
    binary->setChecked(true);
    ASSERT_TRUE(server_->Accept());
    ASSERT_TRUE(WaitForStatus(m, "Connected."));
    ASSERT_TRUE(server_->SendAndDeliver(MaskUnit(0x4)));
    EXPECT_EQ(Pass(m)[3], GX_VALUE_MAX);
    EXPECT_EQ(m.save(), "127.0.0.1," + std::to_string(server_->Port()) + ",1,5");

    // The server going away shows at once.
    server_->CloseClient();
    EXPECT_TRUE(WaitForStatus(m, "Not connected."));

    // Every edit of the interval sets it; text that is not a whole number is
    // reported and changes nothing.
    interval->setText("");
    interval->insert("12");
    EXPECT_EQ(m.save(), "127.0.0.1," + std::to_string(server_->Port()) + ",1,12");
    interval->insert("x");
    ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
    EXPECT_EQ(gxtest::ReportedErrors()[0], "EConvertError: '12x' is not a valid integer value");
    EXPECT_EQ(m.save(), "127.0.0.1," + std::to_string(server_->Port()) + ",1,12");
}
