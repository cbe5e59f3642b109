// The mailbox: real sockets in a private folder, read by a real event loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <vector>

#include "../../platform/mailbox/mailbox_folder.h"
#include "../../platform/mailbox/mailbox_wire.h"
#include "gx_mailbox.h"

using gx::mailbox::TMessage;
using gx::mailbox::TReceiver;

namespace {

// Runs the event loop until pred holds or the deadline passes.
bool WaitFor(const std::function<bool()> &pred, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Each test gets its own runtime folder, so receivers of other tests never answer.
class Mailbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        old_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_); }

    std::string Folder() const { return runtime_.path().toStdString() + "/glimmerax"; }

    static std::unique_ptr<TReceiver> Receiver(const std::string &cls, const std::string &title,
                                               std::vector<TMessage> &into)
    {
        std::string error;
        auto r = TReceiver::Create(cls, title, [&into](const TMessage &m) { into.push_back(m); }, &error);
        EXPECT_NE(r, nullptr) << error;
        return r;
    }

    // Sends raw bytes to a receiver's socket, bypassing the encoder.
    static void SendRaw(const std::string &path, const void *data, size_t length)
    {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        EXPECT_GE(sendto(fd, data, length, 0, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        close(fd);
    }

    QTemporaryDir runtime_;
    QByteArray old_;
};

TEST_F(Mailbox, PostsReachEveryReceiverOfTheClassOrTheFirstWithTheTitle)
{
    std::vector<TMessage> a, b, other;
    auto ra = Receiver("TGlimmeraxBeat", "Glimmerax Beat", a);
    auto rb = Receiver("TGlimmeraxBeat", "Second", b);
    auto ro = Receiver("TOther", "Glimmerax Beat", other);

    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxBeat", {"glimmerax_beat", 0, 1285}), 2);
    ASSERT_TRUE(WaitFor([&] { return a.size() == 1 && b.size() == 1; }));
    EXPECT_EQ(a[0].name, "glimmerax_beat");
    EXPECT_EQ(a[0].lParam, 1285);
    EXPECT_EQ(b[0].lParam, 1285);

    EXPECT_TRUE(gx::mailbox::PostTo("TGlimmeraxBeat", "Second", {"glimmerax_beat", 7, -3}));
    ASSERT_TRUE(WaitFor([&] { return b.size() == 2; }));
    EXPECT_EQ(b[1].wParam, 7u);
    EXPECT_EQ(b[1].lParam, -3);
    EXPECT_FALSE(gx::mailbox::PostTo("TGlimmeraxBeat", "Nobody", {"glimmerax_beat", 0, 0}));
    QCoreApplication::processEvents();
    EXPECT_EQ(a.size(), 1u);
    EXPECT_TRUE(other.empty());

    const std::string title = "Second";
    EXPECT_TRUE(gx::mailbox::ReceiverExists("TGlimmeraxBeat"));
    EXPECT_TRUE(gx::mailbox::ReceiverExists("TGlimmeraxBeat", &title));
    rb.reset();
    EXPECT_FALSE(gx::mailbox::ReceiverExists("TGlimmeraxBeat", &title));
    const auto list = gx::mailbox::ListReceivers();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pid, getpid());
}

TEST_F(Mailbox, DeadReceiversAreRemovedAndCostTheSenderNothing)
{
    std::vector<TMessage> live;
    auto r = Receiver("TformGlimmerax", "Glimmerax", live);
    const std::string folder = Folder();

    // A socket whose reader closed without cleaning up (a crash).
    const std::string crashed = folder + "/" + gx::mailbox::folder::SocketName("TformGlimmerax", "x", getpid(), 999);
    {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, crashed.c_str(), sizeof a.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        close(fd);
    }
    // A socket file of a process that has ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const std::string gone = folder + "/" + gx::mailbox::folder::SocketName("TformGlimmerax", "y", child, 1);
    close(open(gone.c_str(), O_CREAT | O_WRONLY, 0600));

    EXPECT_EQ(gx::mailbox::PostToClass("TformGlimmerax", {"WM_CLOSE", 0, 0}), 1);
    EXPECT_NE(access(crashed.c_str(), F_OK), 0);
    EXPECT_NE(access(gone.c_str(), F_OK), 0);
    ASSERT_TRUE(WaitFor([&] { return live.size() == 1; }));
    EXPECT_EQ(gx::mailbox::ListReceivers().size(), 1u);
}

TEST_F(Mailbox, AnUnsafeFolderIsRefused)
{
    const std::string folder = Folder();
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    chmod(folder.c_str(), 0777);
    std::string error;
    std::vector<TMessage> got;
    EXPECT_EQ(TReceiver::Create("TGlimmeraxBeat", "Glimmerax Beat", [&](const TMessage &m) { got.push_back(m); },
                                &error),
              nullptr);
    EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxBeat", {"glimmerax_beat", 0, 1}), 0);

    chmod(folder.c_str(), 0700);
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    error.clear();
    EXPECT_TRUE(gx::mailbox::MailboxFolder(&error).empty());
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
}

TEST_F(Mailbox, MalformedDatagramsAreDroppedAndCounted)
{
    std::vector<TMessage> got;
    auto r = Receiver("TfDmxBridge", "DmxBridge", got);
    const auto entries = gx::mailbox::folder::Entries(Folder());
    ASSERT_EQ(entries.size(), 1u);
    const std::string path = entries[0].path;

    unsigned char good[gx::mailbox::wire::kMaxDatagram];
    const size_t n = gx::mailbox::wire::Encode({"DMXBRIDGE", 0, 0x0AFF}, good);
    ASSERT_GT(n, 0u);
    std::vector<std::vector<unsigned char>> bad;
    bad.emplace_back(good, good + 10);                           // short
    bad.emplace_back(good, good + n);                            // long: a byte too many
    bad.back().push_back('X');
    bad.emplace_back(good, good + n);                            // unknown version
    bad.back()[4] = 2;
    bad.emplace_back(good, good + n);                            // name not UTF-8
    bad.back()[gx::mailbox::wire::kHead] = 0xFF;
    bad.emplace_back(gx::mailbox::wire::kMaxDatagram + 100, 'G'); // far too long
    for (const auto &d : bad)
        SendRaw(path, d.data(), d.size());
    SendRaw(path, good, n);

    ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].name, "DMXBRIDGE");
    EXPECT_EQ(got[0].lParam, 0x0AFF);
    EXPECT_EQ(r->DroppedCount(), bad.size());
}

TEST_F(Mailbox, AReceiverThatNeverReadsNeverBlocksTheSender)
{
    std::vector<TMessage> got;
    auto r = Receiver("TGlimmeraxDMXIn", "Glimmerax DMX Input", got);
    int taken = 0;
    for (int k = 0; k < 10000; ++k)
        taken += gx::mailbox::PostToClass("TGlimmeraxDMXIn", {"DMXBRIDGE_GET_CHANNEL", 0, k});
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 10000); // the queue filled and the rest were let go
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(got.size()) == taken; }));
    EXPECT_EQ(got.front().lParam, 0); // what was queued arrives in order
}

TEST_F(Mailbox, AHandlerMayDestroyItsReceiver)
{
    std::unique_ptr<TReceiver> r;
    int calls = 0;
    r = TReceiver::Create("TformBeatscan", "Beat Detection", [&](const TMessage &) {
        ++calls;
        r.reset();
    });
    ASSERT_NE(r, nullptr);
    gx::mailbox::PostToClass("TformBeatscan", {"WM_CLOSE", 0, 0});
    gx::mailbox::PostToClass("TformBeatscan", {"WM_CLOSE", 0, 0});
    ASSERT_TRUE(WaitFor([&] { return r == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(MailboxWire, MessagesSurviveTheRoundTripAndBadNamesAreRefused)
{
    struct Case {
        TMessage m;
        bool ok;
    };
    const Case cases[] = {
        {{"glimmerax_beat", 0, 5119}, true},
        {{"DMXBRIDGE", ~0ull, -9223372036854775807ll - 1}, true},
        {{"Grüße ✓", 1, 2}, true},
        {{std::string(128, 'n'), 0, 0}, true},
        {{std::string(129, 'n'), 0, 0}, false},
        {{"", 0, 0}, false},
        {{"tab\there", 0, 0}, false},
        {{"\xC0\x80", 0, 0}, false}, // overlong zero
    };
    for (const Case &c : cases) {
        unsigned char buf[gx::mailbox::wire::kMaxDatagram];
        const size_t n = gx::mailbox::wire::Encode(c.m, buf);
        EXPECT_EQ(n > 0, c.ok) << c.m.name;
        if (!c.ok)
            continue;
        TMessage back;
        ASSERT_TRUE(gx::mailbox::wire::Decode(buf, n, back));
        EXPECT_EQ(back.name, c.m.name);
        EXPECT_EQ(back.wParam, c.m.wParam);
        EXPECT_EQ(back.lParam, c.m.lParam);
    }
}

TEST(MailboxNames, SocketNamesCarryClassTitleAndProcess)
{
    const std::string name = gx::mailbox::folder::SocketName("T~odd/class", "Glimmerax DMX Input", 4242, 3);
    EXPECT_EQ(name.find('/'), std::string::npos);
    gx::mailbox::folder::TEntry e;
    ASSERT_TRUE(gx::mailbox::folder::ParseName(name, e));
    EXPECT_EQ(e.info.className, "T~odd/class");
    EXPECT_EQ(e.info.title, "Glimmerax DMX Input");
    EXPECT_EQ(e.info.pid, 4242);
    EXPECT_EQ(e.serial, 3);
    for (const char *junk : {"plain", "a~b~c", "a~b~0~1", "a~b~12~x", "a~%zz~1~1", "~t~1~1"})
        EXPECT_FALSE(gx::mailbox::folder::ParseName(junk, e)) << junk;
}

TEST_F(Mailbox, TheCommandPostsListsAndSaysWhenNobodyListens)
{
    const QString tool = QStringLiteral(GX_BIN_DIR "/glimmerax-mailbox");
    QProcess post;
    post.start(tool, {"post", "--class", "TGlimmeraxBeat", "glimmerax_beat", "0", "1200"});
    ASSERT_TRUE(post.waitForFinished(10000));
    EXPECT_EQ(post.exitCode(), 1);
    EXPECT_TRUE(post.readAllStandardError().contains("no receiver of class \"TGlimmeraxBeat\""));

    QProcess listen;
    listen.start(tool, {"listen", "--class", "TGlimmeraxBeat", "--title", "Glimmerax Beat", "--count", "1"});
    ASSERT_TRUE(listen.waitForReadyRead(10000));
    EXPECT_EQ(listen.readLine().trimmed(), "listening");

    QProcess list;
    list.start(tool, {"list"});
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_TRUE(list.readAllStandardOutput().startsWith("TGlimmeraxBeat\tGlimmerax Beat\t"));

    post.start(tool, {"post", "--class", "TGlimmeraxBeat", "--title", "Glimmerax Beat", "glimmerax_beat", "0",
                      "1200"});
    ASSERT_TRUE(post.waitForFinished(10000));
    EXPECT_EQ(post.exitCode(), 0) << post.readAllStandardError().constData();
    ASSERT_TRUE(listen.waitForFinished(10000));
    EXPECT_EQ(listen.readAllStandardOutput().trimmed(), "glimmerax_beat 0 1200");
}

} // namespace
