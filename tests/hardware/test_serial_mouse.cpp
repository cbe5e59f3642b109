// SerialMouse on a socat pty pair: the module opens one end as COM3, the test
// writes mouse packets into the other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QThread>

#include "error_capture.h"
#include "hardware_support.h"
#include "module_harness.h"
#include "test_clock.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

using Bytes = std::vector<uint8_t>;

// What the five outputs say at one moment: the position from 0 to 5119 and the three buttons.
struct MouseState {
    int x, y;
    bool left, right, third;
    bool operator==(const MouseState &) const = default;
};

// Lets gtest print both states in words when a comparison fails.
std::ostream &operator<<(std::ostream &os, const MouseState &s)
{
    return os << "x " << s.x << " y " << s.y << " buttons " << s.left << s.right << s.third;
}

// Reads outputs 1 to 5 in the order x, y, left, right, third. Each must answer true, even with no
// port open. The blocks start filled with 1, which no test expects as a position, so an x or y
// left unwritten is noticed.
MouseState Outputs(ModuleInstance &m)
{
    int v[5];
    for (int o = 1; o <= 5; ++o) {
        TValueBlock block = gxtest::Block(1);
        EXPECT_TRUE(m.action(0, o, block));
        v[o - 1] = block.Values[1023];
    }
    return {v[0], v[1], v[2] == 5119, v[3] == 5119, v[4] == 5119};
}

class SerialMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = dir_.path();
        // Raw mode passes bytes through unchanged, without line editing, and echo=0 keeps the
        // module's end from sending the packets back.
        socat_.start("socat", {"pty,raw,echo=0,link=" + dir + "/COM3", "pty,raw,echo=0,link=" + dir + "/mouse"});
        ASSERT_TRUE(socat_.waitForStarted(5000)) << "socat is needed (build.sh installs it)";
        // A started process is not enough: the two links appear only once socat has created its
        // ptys.
        ASSERT_TRUE(gxtest::WaitFor([&] { return QFile::exists(dir + "/COM3") && QFile::exists(dir + "/mouse"); }));
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
        mouseEnd_ = open((dir + "/mouse").toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(mouseEnd_, 0);
        // Opened before the module: its input queue shows what the module has not read.
        watch_ = open((dir + "/COM3").toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(watch_, 0);
        // A fixed start time, so the waiting period after opening a port depends on the test's own
        // clock steps.
        gxtest::SetClockMs(10000);
        gxtest::ClearReportedErrors();
    }

    // Runs even when an ASSERT in SetUp gave up, hence the checks for descriptors that were not
    // opened.
    void TearDown() override
    {
        if (mouseEnd_ >= 0)
            close(mouseEnd_);
        if (watch_ >= 0)
            close(watch_);
        socat_.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        socat_.waitForFinished(5000);
    }

    // Counts the bytes queued at the module's end. The queue belongs to the terminal, not to the
    // descriptor, so whatever the module reads lowers the count seen through watch_.
    int Waiting() const
    {
        int n = 0;
        ioctl(watch_, FIONREAD, &n);
        return n;
    }

    // Writes the bytes and lets the module read them: first they must all have
    // arrived (the module reads only while the event loop runs), then the loop
    // runs until the module has taken them.
    void Send(const Bytes &bytes)
    {
        ASSERT_EQ(write(mouseEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        QDeadlineTimer deadline(5000);
        // Sleeps instead of running the event loop, since the module could otherwise take the
        // first bytes early and the full count would not be reached.
        while (Waiting() < static_cast<int>(bytes.size()) && !deadline.hasExpired())
            QThread::usleep(500);
        // The exact count also requires an empty queue at the start, which the wait below ensures
        // for the next call.
        ASSERT_EQ(Waiting(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(gxtest::WaitFor([&] { return Waiting() == 0; })) << "the module never read its port";
    }

    QTemporaryDir dir_;
    // Must stay below dir_, because members are initialised in order of declaration and this one
    // uses its path.
    gxtest::ScopedEnv ports_{"GLIMMERAX_COM_PORTS", dir_.path().toStdString()};
    QProcess socat_;
    int mouseEnd_ = -1;
    int watch_ = -1;
};

Bytes Repeat(const Bytes &packet, int times)
{
    Bytes all;
    while (times-- > 0)
        all.insert(all.end(), packet.begin(), packet.end());
    return all;
}

} // namespace

// The first byte has bit 6 set and carries left in 0x20, right in 0x10, the top two bits of dy in
// 0x0C and those of dx in 0x03. The next two bytes add the lower six bits. So 0x4C, 0x00, 0x3B
// gives dy 0xFB, which is -5, and y rises by 5 * 10 = 50.
TEST_F(SerialMouse, PacketsMoveThePositionAndSetTheButtons)
{
    // Each step continues from the state left by the one before, so they cannot be reordered. The
    // stray byte 0x20, for example, counts as byte 1 only because the packet before it already had
    // its fourth byte.
    struct Step {
        const char *what;
        Bytes bytes;
        MouseState after;
    } steps[] = {
        {"dx +3 with multiplier 10", {0x40, 0x03, 0x00}, {30, 0, false, false, false}},
        {"dy -5 (towards the user) raises y by 50", {0x4C, 0x00, 0x3B}, {30, 50, false, false, false}},
        {"left and right buttons", {0x70, 0x00, 0x00}, {30, 50, true, true, false}},
        {"a fourth byte sets the third button", {0x40, 0x00, 0x00, 0x20}, {30, 50, false, false, true}},
        {"without a fourth byte the third button stays", {0x40, 0x01, 0x00}, {40, 50, false, false, true}},
        {"dx +127 five times stops at 5119", Repeat({0x41, 0x3F, 0x00}, 5), {5119, 50, false, false, true}},
        {"dx -128 five times stops at 0", Repeat({0x42, 0x00, 0x00}, 5), {0, 50, false, false, true}},
        {"dy +5 twice stops y at 0", Repeat({0x40, 0x00, 0x05}, 2), {0, 0, false, false, true}},
        {"dx +10 and a fourth byte", {0x40, 0x0A, 0x00, 0x20}, {100, 0, false, false, true}},
        {"a stray first byte is taken as byte 1", {0x20, 0x05, 0x00}, {150, 0, true, false, true}},
        // 0x05 lands as the optional fourth byte (third button off), 0x40 starts afresh.
        {"a byte with bit 6 resynchronises", {0x05, 0x40, 0x02, 0x00}, {170, 0, false, false, false}},
        {"a packet cut short is dropped at the next start", {0x40, 0x01, 0x40, 0x02, 0x00},
         {190, 0, false, false, false}},
        {"an eighth bit is ignored", {0xC0, 0x81, 0x80}, {200, 0, false, false, false}},
    };
    ModuleLibrary lib("in_commouse");
    lib.descriptor(); // init, as the host calls it: the module takes the test clock
    ModuleInstance m(lib);
    m.open("3,10");
    // Moves just past the 500 ms after opening in which bytes are dropped.
    gxtest::AdvanceClockMs(501);
    for (const Step &s : steps) {
        Send(s.bytes);
        EXPECT_EQ(Outputs(m), s.after) << s.what;
    }
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}

TEST_F(SerialMouse, BytesInTheFirst500MsAfterChoosingThePortChangeNothing)
{
    ModuleLibrary lib("in_commouse");
    lib.descriptor();
    ModuleInstance m(lib);
    QWidget details;
    lib.show(m.record, &details);
    EXPECT_EQ(gxtest::ListItems(details),
              (QStringList{"(none)", "Serial port (COM3, " + dir_.path() + "/COM3)"}));
    // Choosing the row starts the 500 ms period without the panel having to be closed first.
    gxtest::OnlyList(details)->setCurrentIndex(1); // opens COM3 now (10000 ms)
    details.findChild<QSpinBox *>()->setValue(2);
    EXPECT_EQ(m.save(), "3,2");

    const Bytes dx4{0x40, 0x04, 0x00};
    Send(dx4);
    // Exactly 500 ms have passed at 10500, which still counts as too early; at 10501 the next
    // packet is accepted.
    gxtest::AdvanceClockMs(500);
    Send(dx4);
    EXPECT_EQ(Outputs(m).x, 0) << "500 ms or less: dropped";
    gxtest::AdvanceClockMs(1);
    Send(dx4);
    // One packet of dx 4 with multiplier 2 gives 8. Had an earlier packet been kept for later, x
    // would be 16 or more.
    EXPECT_EQ(Outputs(m).x, 8);
    lib.hide(m.record);
}

TEST_F(SerialMouse, SettingsTextAndAPortThatCannotOpen)
{
    ModuleLibrary lib("in_commouse");
    struct Case {
        const char *settings;
        const char *saved;
    } cases[] = {{"3,10", "3,10"}, {"", "0,1"}, {"x,y", "0,1"}, {"7", "7,1"}, {"2,0", "2,1"}, {"2,99999", "2,4096"}};
    for (const Case &c : cases) {
        ModuleInstance m(lib);
        m.open(c.settings);
        EXPECT_EQ(m.save(), c.saved) << c.settings;
    }
    // COM7 does not exist: no message, the outputs stay where they are.
    ModuleInstance m(lib);
    m.open("7,1");
    // Goes well past the 500 ms, so that the zeros cannot be put down to the waiting period.
    gxtest::AdvanceClockMs(1000);
    EXPECT_EQ(Outputs(m), (MouseState{0, 0, false, false, false}));
    EXPECT_TRUE(gxtest::ReportedErrors().empty());
}
