// NetworkServer through its exports, read by plain sockets on loopback: the
// port rule, the bytes of both modes, the full state for new clients, and
// clients that leave or stop reading.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <sys/resource.h>
#include <fcntl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../modules/shared/net_port.h"
#include "error_capture.h"
#include "module_harness.h"
#include "net_support.h"
#include "reserved_port.h"

using gxtest::Block;
using gxtest::Connections;
using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;
using namespace gxtest::net;

namespace {

std::string AllWired()
{
    std::string list;
    for (int k = 0; k < 32; ++k)
        list += "1|";
    return list;
}

// The 32 units a new client receives in value mode.
std::string ValueState(const std::vector<std::pair<int, uint16_t>> &set)
{
    uint16_t values[33] = {};
    for (auto [channel, value] : set)
        values[channel] = value;
    std::string bytes;
    for (int k = 1; k <= 32; ++k)
        bytes += ValueUnit(k, values[k]);
    return bytes;
}

class NetworkServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        gxtest::ClearReportedErrors();
    }

    void Listen(ModuleInstance &m, bool binary = false)
    {
        m.open(std::to_string(port_) + (binary ? ",1" : ","));
    }

    // One block of the pass at input k.
    void Arrive(ModuleInstance &m, int k, uint16_t value, const std::string &inConn)
    {
        TValueBlock b = Block(value);
        EXPECT_FALSE(m.action(k, 0, b, inConn, ""));
    }
    void Arrive(ModuleInstance &m, int k, uint16_t value) { Arrive(m, k, value, AllWired()); }

    // A new client and the full state it receives on arrival (bytes bytes).
    std::string Greeting(RawClient &client, size_t bytes)
    {
        EXPECT_TRUE(client.Connected());
        EXPECT_TRUE(client.WaitForBytes(bytes));
        return client.Take();
    }

    // What arrives after the pass, once the event loop has run; nothing
    // arriving is only believed after a short wait.
    std::string AfterPass(RawClient &client, size_t expected)
    {
        if (expected == 0) {
            PumpFor(100);
            return client.Take();
        }
        client.WaitForBytes(expected);
        return client.Take();
    }

    bool app_ = (EnsureQtApplication(), true); // before any widget
    ModuleLibrary lib_{"out_netsend"};
    gxtest::ReservedPort reserved_;
    uint16_t port_ = reserved_.Number();
};

} // namespace

TEST_F(NetworkServer, RecordAndSettingsText)
{
    EXPECT_EQ(lib_.descriptor(), "ONetworkServer");
    ModuleInstance m(lib_);
    EXPECT_STREQ(m.record->Name, "NetworkServer");
    EXPECT_TRUE(m.record->HasSettings);
    EXPECT_EQ(m.record->InputCount, 32);
    EXPECT_EQ(m.record->OutputCount, 0);
    std::string names;
    for (int k = 1; k <= 32; ++k)
        names += "Channel " + std::to_string(k) + " value|";
    EXPECT_EQ(m.record->InputNames, names);
    EXPECT_EQ(m.save(), "80055,");

    const std::string p = std::to_string(port_);
    struct Case {
        std::string text, saved;
    } cases[] = {
        {p + ",", p + ","},
        {p + ",1", p + ",1"},
        {p + ",x,127.0.0.1", p + ",1,127.0.0.1"},
        {p + ",, ::1 ", p + ",,::1"},
        {" " + p + " ,", " " + p + " ,"},
    };
    for (const Case &c : cases) {
        ModuleInstance n(lib_);
        n.open(c.text);
        EXPECT_EQ(n.save(), c.saved) << c.text;
    }
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(NetworkServer, PortTextIsAServiceNameElseTheLowSixteenBitsOfANumber)
{
    struct Case {
        const char *text;
        int port; // -1: no port
    } cases[] = {
        {"80055", 14519}, {"14519", 14519}, {"65536", 0}, {"131073", 1}, {" 8080 ", 8080},
        {"-1", 65535},    {"abc", -1},      {"", -1},     {"12ab", -1},  {"99999999999", -1},
    };
    for (const Case &c : cases) {
        const std::optional<uint16_t> port = gxnet::PortFromText(c.text);
        EXPECT_EQ(port ? *port : -1, c.port) << c.text;
    }
    if (getservbyname("http", "tcp")) {
        EXPECT_EQ(gxnet::PortFromText("http").value_or(0), 80);
    }

    // The module listens on the low 16 bits of its number.
    ModuleInstance m(lib_);
    m.open(std::to_string(port_ + 2 * 65536) + ",");
    RawClient client(port_);
    EXPECT_EQ(Greeting(client, 128).size(), 128u);
}

TEST_F(NetworkServer, PortTextThatNamesNoPortIsAnErrorAndLeavesTheServerClosed)
{
    ModuleInstance m(lib_);
    Listen(m);
    m.open("no such port,");
    ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
    EXPECT_EQ(gxtest::ReportedErrors()[0], "EConvertError: 'no such port' is not a valid integer value");
    RawClient client(port_);
    EXPECT_FALSE(client.Connected()) << "the earlier server must be closed";

    gxtest::ClearReportedErrors();
    m.open(std::to_string(port_) + ",,myhost");
    ASSERT_EQ(gxtest::ReportedErrors().size(), 1u);
    EXPECT_EQ(gxtest::ReportedErrors()[0], "EConvertError: 'myhost' is not a valid IP address");
    RawClient again(port_);
    EXPECT_FALSE(again.Connected());
}

TEST_F(NetworkServer, ValueModeSendsTheFullStateThenEachChange)
{
    ModuleInstance m(lib_);
    Arrive(m, 3, 999); // not listening: nothing is taken in
    Listen(m);
    Arrive(m, 3, 2560);
    Arrive(m, 32, 5119);

    RawClient client(port_);
    EXPECT_EQ(Greeting(client, 128), ValueState({{3, 2560}, {32, 5119}}));

    Arrive(m, 3, 2560); // steady: nothing more
    EXPECT_EQ(AfterPass(client, 0), "");

    // Channel, 0, value little-endian.
    Arrive(m, 3, 0x1234);
    EXPECT_EQ(AfterPass(client, 4), std::string("\x03\x00\x34\x12", 4));

    // The value is the block's rounded mean (2559.5 rounds to even).
    TValueBlock half = Block(0);
    for (int i = 0; i < GX_BLOCK_SIZE / 2; ++i)
        half.Values[i] = GX_VALUE_MAX;
    EXPECT_FALSE(m.action(7, 0, half, AllWired(), ""));
    Arrive(m, 1, 1);
    EXPECT_EQ(AfterPass(client, 8), ValueUnit(7, 2560) + ValueUnit(1, 1));

    // A later client starts from the values as they are now.
    RawClient late(port_);
    EXPECT_EQ(Greeting(late, 128), ValueState({{1, 1}, {3, 0x1234}, {7, 2560}, {32, 5119}}));
}

TEST_F(NetworkServer, BinaryModeSendsTheMaskAfterTheHighestWiredInput)
{
    ModuleInstance m(lib_);
    Listen(m, true);
    RawClient client(port_);
    EXPECT_EQ(Greeting(client, 4), MaskUnit(0));

    // Inputs 1 and 2 wired: the block at input 2 completes the pass.
    const std::string twoWired = Connections(32, {1, 2});
    Arrive(m, 1, GX_VALUE_MAX, twoWired);
    EXPECT_EQ(AfterPass(client, 0), "") << "input 1 is not the highest wired input";
    Arrive(m, 2, 0, twoWired);
    EXPECT_EQ(AfterPass(client, 4), std::string("\x01\x00\x00\x00", 4));
    Arrive(m, 1, GX_VALUE_MAX, twoWired);
    Arrive(m, 2, 0, twoWired);
    EXPECT_EQ(AfterPass(client, 0), "") << "an unchanged mask is not sent again";

    // All 32 wired: after input 32; the mask is little-endian.
    Arrive(m, 9, 300);
    Arrive(m, 31, 1); // any value but 0 is on
    EXPECT_EQ(AfterPass(client, 0), "");
    Arrive(m, 32, GX_VALUE_MAX);
    EXPECT_EQ(AfterPass(client, 4), std::string("\x01\x01\x00\xC0", 4));

    // An empty connection list has no highest input: nothing is sent, but a new
    // client still gets the current mask.
    Arrive(m, 1, 0, "");
    EXPECT_EQ(AfterPass(client, 0), "");
    RawClient late(port_);
    EXPECT_EQ(Greeting(late, 4), MaskUnit(0xC0000100));
}

TEST_F(NetworkServer, ClientsThatLeaveAreDroppedAndTheOthersGoOn)
{
    ModuleInstance m(lib_);
    Listen(m);
    auto leaving = std::make_unique<RawClient>(port_);
    RawClient staying(port_);
    Greeting(*leaving, 128);
    Greeting(staying, 128);
    leaving.reset();
    for (uint16_t v = 1; v <= 3; ++v) {
        Arrive(m, 5, v);
        EXPECT_EQ(AfterPass(staying, 4), ValueUnit(5, v));
    }
    RawClient third(port_);
    EXPECT_EQ(Greeting(third, 128), ValueState({{5, 3}}));
}

TEST_F(NetworkServer, AClientThatNeverReadsIsDisconnectedWhileTheOthersGetEverything)
{
    ModuleInstance m(lib_);
    Listen(m);
    RawClient stalled(port_, 4096); // connects, then never reads
    RawClient reader(port_);
    ASSERT_TRUE(reader.WaitForBytes(128));
    size_t readerBytes = reader.Take().size();
    // All 32 channels change every pass: 128 bytes a pass, 768 KB in all, far
    // more than the server may hold back for one client.
    const int passes = 6000;
    for (int pass = 1; pass <= passes; ++pass) {
        for (int k = 1; k <= 32; ++k)
            Arrive(m, k, static_cast<uint16_t>((pass + k) % 5000 + 1));
        QCoreApplication::processEvents();
        readerBytes += reader.Take().size();
    }
    ASSERT_TRUE(reader.WaitForBytes(128u + passes * 128u - readerBytes));
    readerBytes += reader.Take().size();
    EXPECT_EQ(readerBytes, 128u + passes * 128u);
    EXPECT_FALSE(reader.Ended());

    // Reading now, the stalled client finds its stream cut off part way.
    ASSERT_TRUE(stalled.WaitForEnd()) << "the server kept a client that never reads";
    EXPECT_LT(stalled.Take().size(), 128u + passes * 128u);
}

TEST_F(NetworkServer, OpeningAgainRestartsTheServerAndClosesTheClients)
{
    ModuleInstance m(lib_);
    Listen(m);
    Arrive(m, 2, 77);
    RawClient before(port_);
    Greeting(before, 128);
    Listen(m, true);
    EXPECT_TRUE(before.WaitForEnd());
    // Values and states survive; the new mode's full state goes to new clients.
    Arrive(m, 4, GX_VALUE_MAX);
    RawClient after(port_);
    EXPECT_EQ(Greeting(after, 4), MaskUnit(0x8));
    Listen(m, false);
    RawClient third(port_);
    EXPECT_EQ(Greeting(third, 128), ValueState({{2, 77}}));
}

TEST_F(NetworkServer, ClientsBeyondTheCapAreClosedAtOnceAndSaidSoOnce)
{
    ModuleInstance m(lib_);
    Listen(m);
    std::vector<std::unique_ptr<RawClient>> served;
    for (int k = 0; k < 256; ++k) { // one at a time: the listen queue is short
        served.push_back(std::make_unique<RawClient>(port_));
        Greeting(*served.back(), 128);
    }
    RawClient refused(port_), alsoRefused(port_);
    EXPECT_TRUE(refused.WaitForEnd());
    EXPECT_TRUE(alsoRefused.WaitForEnd());
    EXPECT_EQ(refused.Take(), "");
    EXPECT_EQ(gxtest::ReportedErrors(),
              std::vector<std::string>{"Exception: NetworkServer serves at most 256 clients; further clients are refused."});
    // Once the server has seen a client go, its place is taken again.
    served.pop_back();
    EXPECT_TRUE(PumpUntil(
        [&] {
            RawClient next(port_);
            return next.WaitForBytes(128, 200) && next.Take() == ValueState({});
        },
        5000));
    EXPECT_EQ(gxtest::ReportedErrors().size(), 1u);
}

TEST_F(NetworkServer, WithoutFreeDescriptorsAcceptingWaitsAndResumes)
{
    ModuleInstance m(lib_);
    Listen(m);
    // Five clients wait in the kernel's queue; then the process may open only
    // two more descriptors.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int k = 0; k < 5; ++k)
        clients.push_back(std::make_unique<RawClient>(port_));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    int open = 0;
    for (int fd = 0; fd < 4096; ++fd)
        open += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(open + 2);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    PumpFor(600); // several rounds of the retry
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<size_t> got;
    for (auto &c : clients)
        got.push_back(c->Take().size());
    EXPECT_LT(std::count(got.begin(), got.end(), 128u), 5);
    EXPECT_EQ(gxtest::ReportedErrors(),
              std::vector<std::string>{"Exception: NetworkServer cannot accept clients: the program has no file "
                                       "descriptors left. It goes on accepting when descriptors are free again."});
    // Descriptors are free again: the waiting clients are served.
    for (size_t k = 0; k < clients.size(); ++k)
        EXPECT_TRUE(clients[k]->WaitForBytes(128 - got[k])) << "client " << k;
    EXPECT_EQ(gxtest::ReportedErrors().size(), 1u);
}

namespace {

class NetworkServerPanel : public NetworkServer {
protected:
    QGroupBox *Show(ModuleInstance &m)
    {
        details_.resize(738, 185);
        lib_.show(m.record, &details_);
        return details_.findChild<QGroupBox *>();
    }
    QLabel *Status(QGroupBox *box)
    {
        for (QLabel *l : box->findChildren<QLabel *>())
            if (l->text().endsWith("istening."))
                return l;
        return nullptr;
    }
    QWidget details_;
};

} // namespace

TEST_F(NetworkServerPanel, ControlsStatusUpdateAndBinaryMode)
{
    ModuleInstance m(lib_);
    QGroupBox *box = Show(m);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Network Server Settings");
    EXPECT_EQ(box->geometry(), QRect(4, 4, 728, 176));
    QLabel *portLabel = nullptr;
    for (QLabel *l : box->findChildren<QLabel *>())
        if (l->text() == "Server port:")
            portLabel = l;
    ASSERT_NE(portLabel, nullptr);
    EXPECT_EQ(portLabel->pos(), QPoint(8, 20));
    QLineEdit *port = nullptr;
    for (QLineEdit *e : box->findChildren<QLineEdit *>())
        if (e->pos() == QPoint(8, 40))
            port = e;
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->width(), 120);
    EXPECT_EQ(port->text(), "80055");
    auto *update = box->findChild<QPushButton *>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(update->geometry(), QRect(140, 40, 120, port->height()));
    QLabel *status = Status(box);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->pos(), QPoint(140, 20));
    EXPECT_TRUE(status->font().bold());
    EXPECT_EQ(status->text(), "Not listening.");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto *binary = box->findChild<QCheckBox *>();
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->text(), "Binary mode (for better performance)");
    EXPECT_EQ(binary->geometry().topLeft(), QPoint(8, 70));
    EXPECT_EQ(binary->width(), 300);

    // A port another socket holds cannot be listened on.
    RawServer holder(port_);
    ASSERT_TRUE(holder.Listening());
    port->setText(QString::number(port_));
    update->click();
    EXPECT_EQ(status->text(), "Not listening.");

    const gxtest::ReservedPort otherPort;
    const uint16_t other = otherPort.Number();
    port->setText(QString::number(other));
    update->click();
    EXPECT_EQ(status->text(), "Listening.");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    EXPECT_EQ(m.save(), std::to_string(other) + ",");

    // Binary mode at once, on the same connection.
    RawClient client(other);
    Greeting(client, 128);
    binary->setChecked(true);
    EXPECT_EQ(m.save(), std::to_string(other) + ",1");
    Arrive(m, 32, GX_VALUE_MAX);
    EXPECT_EQ(AfterPass(client, 4), MaskUnit(0x80000000));
    EXPECT_FALSE(client.Ended());
    lib_.hide(m.record);
    EXPECT_EQ(details_.findChild<QGroupBox *>(), nullptr);
}

TEST_F(NetworkServerPanel, StatusFollowsOpenAndDestroyWhileShownFreesThePanel)
{
    auto *m = new ModuleInstance(lib_);
    QGroupBox *box = Show(*m);
    ASSERT_NE(box, nullptr);
    QPointer<QGroupBox> guard = box;
    Listen(*m);
    EXPECT_EQ(Status(box)->text(), "Listening.");
    RawClient client(port_);
    Greeting(client, 128);
    delete m;
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(client.WaitForEnd());
}
