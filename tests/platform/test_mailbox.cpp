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
#include "event_wait.h"
#include "gx_mailbox.h"

using gx::mailbox::TMessage;
using gx::mailbox::TReceiver;

namespace {

// Runs the event loop until pred holds or the deadline passes.
using gxtest::WaitFor;

// Each test gets its own runtime folder, so receivers of other tests never answer.
class Mailbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        old_ = qgetenv("XDG_RUNTIME_DIR");
        // Must come before a receiver is made or a message is posted, since both find the folder
        // through this variable. The tool started by the command test inherits it as well.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_); }

    // The folder does not exist until a receiver creates it, which lets a test make it first with
    // a mode of its own.
    std::string Folder() const { return runtime_.path().toStdString() + "/glimmerax"; }

    // The handler keeps a reference to the vector, so the vector must outlive the receiver:
    // declare it first, as locals are destroyed in reverse order. Messages are added only while
    // the event loop runs. A failed creation is recorded and null is returned.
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
        // The structure is zeroed and one byte is left out of the copy, so the path stays
        // terminated.
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        // Checks only that the socket took the datagram; whether the receiver accepts the content
        // is decided when it reads.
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
    // Has the title of the first receiver but another class, so nothing posted below may reach it.
    auto ro = Receiver("TOther", "Glimmerax Beat", other);

    // The result is the number of receivers that took the message.
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxBeat", {"glimmerax_beat", 0, 1285}), 2);
    ASSERT_TRUE(WaitFor([&] { return a.size() == 1 && b.size() == 1; }));
    EXPECT_EQ(a[0].name, "glimmerax_beat");
    EXPECT_EQ(a[0].lParam, 1285);
    EXPECT_EQ(b[0].lParam, 1285);

    // With a title the post goes to one receiver. The negative value checks that the sign
    // survives.
    EXPECT_TRUE(gx::mailbox::PostTo("TGlimmeraxBeat", "Second", {"glimmerax_beat", 7, -3}));
    ASSERT_TRUE(WaitFor([&] { return b.size() == 2; }));
    EXPECT_EQ(b[1].wParam, 7u);
    EXPECT_EQ(b[1].lParam, -3);
    EXPECT_FALSE(gx::mailbox::PostTo("TGlimmeraxBeat", "Nobody", {"glimmerax_beat", 0, 0}));
    // Another turn of the loop, so that a message delivered to the wrong receiver would be there
    // before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(a.size(), 1u);
    EXPECT_TRUE(other.empty());

    const std::string title = "Second";
    EXPECT_TRUE(gx::mailbox::ReceiverExists("TGlimmeraxBeat"));
    EXPECT_TRUE(gx::mailbox::ReceiverExists("TGlimmeraxBeat", &title));
    // Destroying a receiver takes it out of the folder at once, with no turn of the event loop.
    rb.reset();
    EXPECT_FALSE(gx::mailbox::ReceiverExists("TGlimmeraxBeat", &title));
    const auto list = gx::mailbox::ListReceivers();
    // The first receiver and the one of the other class are left, both in this process.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pid, getpid());
}

// Posting is what cleans up: a sender that comes across a dead entry removes its file and goes on
// to the next receiver.
TEST_F(Mailbox, DeadReceiversAreRemovedAndCostTheSenderNothing)
{
    std::vector<TMessage> live;
    auto r = Receiver("TformGlimmerax", "Glimmerax", live);
    const std::string folder = Folder();

    // A socket whose reader closed without cleaning up (a crash).
    const std::string crashed = folder + "/" + gx::mailbox::folder::SocketName("TformGlimmerax", "x", getpid(), 999);
    {
        // bind() creates the socket file and close() leaves it there. The name carries the pid of
        // this running process, so asking whether the process lives would not expose it; only the
        // failed send does.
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
    // Until it has been waited for, an ended child still counts as an existing process, and its
    // pid would look alive.
    waitpid(child, nullptr, 0);
    const std::string gone = folder + "/" + gx::mailbox::folder::SocketName("TformGlimmerax", "y", child, 1);
    // An empty plain file is enough here, as the name alone ties it to the ended process.
    close(open(gone.c_str(), O_CREAT | O_WRONLY, 0600));

    // Two dead entries and one live receiver: only the live one is counted.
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
    // mkdir() reduces its mode by the umask, for example 0777 to 0755 under 022. chmod() is not
    // affected and really opens the folder to everyone.
    chmod(folder.c_str(), 0777);
    std::string error;
    std::vector<TMessage> got;
    EXPECT_EQ(TReceiver::Create("TGlimmeraxBeat", "Glimmerax Beat", [&](const TMessage &m) { got.push_back(m); },
                                &error),
              nullptr);
    EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
    // The sending side refuses the folder as well and reports that nobody was reached.
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxBeat", {"glimmerax_beat", 0, 1}), 0);

    // With the mode put right, the owner is the only thing left to object to.
    chmod(folder.c_str(), 0700);
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    // Clears the earlier message so that the check below sees only the new one.
    error.clear();
    EXPECT_TRUE(gx::mailbox::MailboxFolder(&error).empty());
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
}

TEST_F(Mailbox, MalformedDatagramsAreDroppedAndCounted)
{
    std::vector<TMessage> got;
    auto r = Receiver("TfDmxBridge", "DmxBridge", got);
    // The receiver is the only entry, and its path is needed to send bytes that the encoder would
    // not produce.
    const auto entries = gx::mailbox::folder::Entries(Folder());
    ASSERT_EQ(entries.size(), 1u);
    const std::string path = entries[0].path;

    unsigned char good[gx::mailbox::wire::kMaxDatagram];
    // The bad datagrams are made from this valid one with one thing wrong in each, so that each is
    // dropped for its own reason.
    const size_t n = gx::mailbox::wire::Encode({"DMXBRIDGE", 0, 0x0AFF}, good);
    ASSERT_GT(n, 0u);
    std::vector<std::vector<unsigned char>> bad;
    bad.emplace_back(good, good + 10);                           // short
    bad.emplace_back(good, good + n);                            // long: a byte too many
    bad.back().push_back('X');
    bad.emplace_back(good, good + n);                            // unknown version
    bad.back()[4] = 3;
    bad.emplace_back(good, good + n);                            // name not UTF-8
    bad.back()[gx::mailbox::wire::kHead] = 0xFF;
    bad.emplace_back(gx::mailbox::wire::kMaxDatagram + 100, 'G'); // far too long
    for (const auto &d : bad)
        SendRaw(path, d.data(), d.size());
    // The valid datagram goes last. They are read in order, so once it has arrived the bad ones
    // have been read and the dropped count is final.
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
    // The event loop does not run in here, so nothing is read. A post to a full queue returns 0 at
    // once instead of waiting.
    for (int k = 0; k < 10000; ++k)
        taken += gx::mailbox::PostToClass("TGlimmeraxDMXIn", {"DMXBRIDGE_GET_CHANNEL", 0, k});
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 10000); // the queue filled and the rest were let go
    // Exactly the posts that were reported as taken arrive, no more and no fewer.
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(got.size()) == taken; }));
    EXPECT_EQ(got.front().lParam, 0); // what was queued arrives in order
}

TEST_F(Mailbox, AFullFirstReceiverLosesThePostAndALaterNamesakeDoesNotGetIt)
{
    std::vector<TMessage> first, later;
    auto r1 = Receiver("TGlimmeraxDMXIn", "Glimmerax DMX Input", first);
    auto r2 = Receiver("TGlimmeraxDMXIn", "Glimmerax DMX Input", later);
    int taken = 0;
    // Both receivers have the same class and title, and the post is for the first. Once that one
    // is full PostTo() returns false; it does not try the second, which still has room.
    for (int k = 0; k < 200; ++k) // nobody reads meanwhile
        taken += gx::mailbox::PostTo("TGlimmeraxDMXIn", "Glimmerax DMX Input", {"DMXBRIDGE_GET_CHANNEL", 0, k}) ? 1 : 0;
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 200);
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(first.size()) == taken; }));
    // Gives a message that went to the second receiver by mistake the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(later.empty());
}

TEST_F(Mailbox, AHandlerMayDestroyItsReceiver)
{
    // Declared before the handler, which captures it by reference and resets it from inside its
    // own call.
    std::unique_ptr<TReceiver> r;
    int calls = 0;
    r = TReceiver::Create("TformBeatscan", "Beat Detection", [&](const TMessage &) {
        // Counted before the reset, because nothing the handler has captured should be used once
        // its receiver is gone.
        ++calls;
        r.reset();
    });
    ASSERT_NE(r, nullptr);
    gx::mailbox::PostToClass("TformBeatscan", {"WM_CLOSE", 0, 0});
    // Both messages are queued before the loop runs. The first destroys the receiver, so the
    // second must not be handed out and the count stays at 1.
    gx::mailbox::PostToClass("TformBeatscan", {"WM_CLOSE", 0, 0});
    ASSERT_TRUE(WaitFor([&] { return r == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// A list of n messages: runs of the same name (as a DMX frame has) between others.
std::vector<TMessage> Numbered(int n)
{
    // The other name comes at 7, 57, 107 and so on, so the name changes there and back again right
    // after. The number is in both values, as k and -k, so a lost, doubled or swapped message is
    // noticed.
    std::vector<TMessage> list;
    for (int k = 0; k < n; ++k)
        list.push_back({k % 50 == 7 ? "glimmerax_beat" : "DMXBRIDGE_GET_CHANNEL", static_cast<uint64_t>(k), -k});
    return list;
}

void ExpectSameList(const std::vector<TMessage> &got, const std::vector<TMessage> &expected)
{
    // Sizes first, as the loop indexes both lists. This ends only the helper, not the test that
    // called it.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].name, expected[k].name) << k;
        EXPECT_EQ(got[k].wParam, expected[k].wParam) << k;
        EXPECT_EQ(got[k].lParam, expected[k].lParam) << k;
    }
}

TEST_F(Mailbox, ABatchArrivesWholeAndInOrderAmongSinglePosts)
{
    std::vector<TMessage> a, b;
    auto ra = Receiver("TGlimmeraxDMXIn", "Glimmerax DMX Input", a);
    auto rb = Receiver("TGlimmeraxDMXIn", "Other", b);
    // Covers repeated names, a name that returns after others, a name beyond ASCII and the
    // extremes of both values. The smallest 64-bit number is written as a subtraction because its
    // digits alone do not fit the signed type.
    const std::vector<TMessage> batch = {{"DMXBRIDGE_GET_CHANNEL", 0, 0x0A80},
                                         {"DMXBRIDGE_GET_CHANNEL", 0, 0x0B81},
                                         {"glimmerax_beat", ~0ull, -9223372036854775807ll - 1},
                                         {"Grüße ✓", 1, 2},
                                         {"DMXBRIDGE_GET_CHANNEL", 5, 0x0C82}};
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxDMXIn", {"first", 0, 1}), 2);
    // The two results count different things: PostBatchToClass() the receivers, here 2, and
    // PostBatchTo() the messages taken, here all 5.
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TGlimmeraxDMXIn", batch), 2);
    EXPECT_EQ(gx::mailbox::PostBatchTo("TGlimmeraxDMXIn", "Other", batch), batch.size());
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxDMXIn", {"last", 0, 2}), 2);
    std::vector<TMessage> expectA = {{"first", 0, 1}};
    expectA.insert(expectA.end(), batch.begin(), batch.end());
    expectA.push_back({"last", 0, 2});
    std::vector<TMessage> expectB = expectA;
    // The second receiver got the batch twice, both before the last single post: 1 + 5 + 5 + 1 =
    // 12 messages against 7 for the first.
    expectB.insert(expectB.end() - 1, batch.begin(), batch.end());
    ASSERT_TRUE(WaitFor([&] { return a.size() >= expectA.size() && b.size() >= expectB.size(); }));
    QCoreApplication::processEvents();
    ExpectSameList(a, expectA);
    ExpectSameList(b, expectB);

    // Nothing that cannot travel, and nothing for nobody.
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TGlimmeraxDMXIn", {}), 0);
    // One name that cannot be sent, here an empty one, holds back the whole list, including the
    // good message before it.
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TGlimmeraxDMXIn", {{"fine", 0, 0}, {"", 0, 0}}), 0);
    EXPECT_EQ(gx::mailbox::PostBatchTo("TGlimmeraxDMXIn", "Nobody", batch), 0u);
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TNobody", batch), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.size(), expectA.size());
    // The refused lists never left the sender, so no receiver had anything to drop.
    EXPECT_EQ(ra->DroppedCount() + rb->DroppedCount(), 0u);
}

TEST_F(Mailbox, ABatchLargerThanADatagramTravelsAsSeveralInOrder)
{
    std::vector<TMessage> got;
    auto r = Receiver("TfDmxBridge", "DmxBridge", got);
    const std::vector<TMessage> list = Numbered(1000);
    std::vector<gx::mailbox::wire::TBatchDatagram> datagrams;
    // Encoded here only to measure the list: it must need more than one datagram, yet few enough
    // to wait unread in the queue. PostBatchTo() does its own encoding from the list.
    ASSERT_TRUE(gx::mailbox::wire::EncodeBatch(list, datagrams));
    ASSERT_GT(datagrams.size(), 1u);
    ASSERT_LT(datagrams.size(), 8u) << "more than a receiver's queue holds";
    // The result counts messages, not datagrams.
    EXPECT_EQ(gx::mailbox::PostBatchTo("TfDmxBridge", "DmxBridge", list), list.size());
    ASSERT_TRUE(WaitFor([&] { return got.size() >= list.size(); }));
    ExpectSameList(got, list);
}

TEST_F(Mailbox, AFullReceiverTakesTheBeginningOfABatchAndHoldsUpNobody)
{
    std::vector<TMessage> slow, quick;
    auto rs = Receiver("TGlimmeraxDMXIn", "Slow", slow);
    // Far more datagrams than a queue holds, and nobody reads while they are sent.
    const std::vector<TMessage> list = Numbered(20000);
    // Sending stops when the queue is full, and the result is the number of messages in the
    // datagrams that were taken.
    const size_t taken = gx::mailbox::PostBatchTo("TGlimmeraxDMXIn", "Slow", list);
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, list.size());
    EXPECT_EQ(gx::mailbox::PostBatchTo("TGlimmeraxDMXIn", "Slow", list), 0u) << "its queue is full";
    // A receiver that takes nothing is not counted, so the only one of the class gives 0.
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TGlimmeraxDMXIn", list), 0);

    // A second receiver of the class is not held up by the full one.
    auto rq = Receiver("TGlimmeraxDMXIn", "Quick", quick);
    const std::vector<TMessage> small = Numbered(300);
    // Only the new receiver is counted; the full one is passed over without waiting.
    EXPECT_EQ(gx::mailbox::PostBatchToClass("TGlimmeraxDMXIn", small), 1);
    ASSERT_TRUE(WaitFor([&] { return slow.size() >= taken && quick.size() >= small.size(); }));
    QCoreApplication::processEvents();
    // What the slow receiver got is the first part of the list without gaps, and neither of the
    // later batches added to it.
    ExpectSameList(slow, std::vector<TMessage>(list.begin(), list.begin() + static_cast<long>(taken)));
    ExpectSameList(quick, small);
}

TEST_F(Mailbox, MalformedBatchesAreDroppedWholeAndCounted)
{
    std::vector<TMessage> got;
    auto r = Receiver("TfDmxBridge", "DmxBridge", got);
    const std::string path = gx::mailbox::folder::Entries(Folder()).at(0).path;
    const std::vector<TMessage> list = {{"DMXBRIDGE", 0, 1}, {"DMXBRIDGE", 0, 2}, {"WM_CLOSE", 0, 3}};
    std::vector<gx::mailbox::wire::TBatchDatagram> datagrams;
    ASSERT_TRUE(gx::mailbox::wire::EncodeBatch(list, datagrams));
    ASSERT_EQ(datagrams.size(), 1u);
    const std::vector<unsigned char> good = datagrams[0].bytes;
    // 8 bytes of datagram head, 17 of message head and the 9 letters of DMXBRIDGE put the second
    // message at 34. It repeats that name and so has no letters of its own, which puts the third
    // at 51 and its name at 68.
    const size_t second = 8 + 17 + 9; // the second message's head
    const size_t third = second + 17; // the third's
    // The first byte of a message head is the length of the name, and 0 means the name of the
    // message before. The offsets above hold only if the encoder shortened the repeat this way.
    ASSERT_EQ(good[second], 0) << "the second message repeats the first one's name";

    // Works on a copy, so each case differs from the valid datagram in one byte.
    const auto changed = [&](size_t at, unsigned char to) {
        std::vector<unsigned char> d = good;
        d.at(at) = to;
        return d;
    };
    // Offset 6 is the low byte of the count, which is 3 in the valid datagram, and offset 8 is the
    // first name length. In the last case the 8 letters of WM_CLOSE are announced as 9, one more
    // than the datagram has.
    std::vector<std::vector<unsigned char>> bad = {
        std::vector<unsigned char>(good.begin(), good.end() - 1), // ends inside the last name
        std::vector<unsigned char>(good.begin(), good.begin() + third), // a message short
        changed(5, 1),                                            // reserved byte
        changed(6, 0),                                            // count 0
        changed(6, 4),                                            // count beyond the datagram
        changed(6, 2),                                            // bytes left after the last message
        changed(8, 0),                                            // the first message has no name to repeat
        changed(8, 129),                                          // name too long
        changed(third + 17, 0x01),                                // a control character in the last name
        changed(third, 9),                                        // a name length past the end
    };
    bad.push_back(good);
    bad.back().push_back('X'); // a byte too many
    std::vector<unsigned char> huge = good; // over the size bound, though well-formed inside
    while (huge.size() <= gx::mailbox::wire::kMaxBatchDatagram)
        huge.insert(huge.end(), good.begin() + second, good.begin() + third);
    // Each copy of the second message adds 17 bytes, so the growth divided by 17 gives the number
    // added to the first 3. With the count right, low byte first, the size is the only rule
    // broken.
    const size_t count = list.size() + (huge.size() - good.size()) / 17;
    huge[6] = static_cast<unsigned char>(count);
    huge[7] = static_cast<unsigned char>(count >> 8);
    bad.push_back(huge);
    for (const auto &d : bad) { // more than a queue holds: each is read before the next
        SendRaw(path, d.data(), d.size());
        // Read after sending but before the loop runs, so the count cannot yet include this
        // datagram.
        const uint64_t dropped = r->DroppedCount();
        ASSERT_TRUE(WaitFor([&] { return r->DroppedCount() > dropped; })) << &d - bad.data();
    }
    // After 12 bad datagrams the receiver must still take a valid one, and none of their messages
    // may turn up in the list.
    SendRaw(path, good.data(), good.size());

    ASSERT_TRUE(WaitFor([&] { return got.size() >= list.size(); }));
    QCoreApplication::processEvents();
    ExpectSameList(got, list);
    EXPECT_EQ(r->DroppedCount(), bad.size());
}

TEST(MailboxWire, BatchesSplitAtTheSizeBoundAndReadBackAsTheList)
{
    using gx::mailbox::wire::TBatchDatagram;
    // The names have the full 128 letters and neighbours differ, so none can be shortened as a
    // repeat. Each message takes the most it can, 17 + 128 = 145 bytes, which is also the margin
    // used below to tell a full datagram.
    std::vector<TMessage> longNames;
    for (int k = 0; k < 100; ++k)
        longNames.push_back({std::string(128, static_cast<char>('a' + k % 26)), 1, k});
    const std::vector<TMessage> cases[] = {{{"one", 0, 1}}, Numbered(240), Numbered(241), Numbered(5000), longNames};
    for (const auto &list : cases) {
        std::vector<TBatchDatagram> datagrams;
        ASSERT_TRUE(gx::mailbox::wire::EncodeBatch(list, datagrams));
        std::vector<TMessage> back, part;
        // Each datagram is decoded by itself, so it must start with a message that carries its
        // name, even where the list was split inside a run of the same name.
        for (const TBatchDatagram &d : datagrams) {
            EXPECT_LE(d.bytes.size(), gx::mailbox::wire::kMaxBatchDatagram);
            ASSERT_TRUE(gx::mailbox::wire::DecodeAny(d.bytes.data(), d.bytes.size(), part));
            // Holds for each datagram in turn because decoding replaces what was in the list
            // rather than adding to it.
            EXPECT_EQ(part.size(), d.messages);
            back.insert(back.end(), part.begin(), part.end());
        }
        SCOPED_TRACE(list.size());
        ExpectSameList(back, list);
        // Full datagrams: a split only where the next message does not fit.
        for (size_t k = 0; k + 1 < datagrams.size(); ++k)
            EXPECT_GT(datagrams[k].bytes.size() + 17 + 128, gx::mailbox::wire::kMaxBatchDatagram);
    }
}

TEST(MailboxWire, MessagesSurviveTheRoundTripAndBadNamesAreRefused)
{
    struct Case {
        TMessage m;
        bool ok;
    };
    // Names may have 1 to 128 bytes of valid UTF-8 without control characters. The values are
    // free, so both extremes must come back unchanged.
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
        // Encode() returns the number of bytes written, and 0 for a name it refuses.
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
    // The class contains both characters that matter in a file name here: the ~ that separates the
    // fields and the / that separates folders. Both have to be escaped and come back as they were.
    const std::string name = gx::mailbox::folder::SocketName("T~odd/class", "Glimmerax DMX Input", 4242, 3);
    EXPECT_EQ(name.find('/'), std::string::npos);
    gx::mailbox::folder::TEntry e;
    ASSERT_TRUE(gx::mailbox::folder::ParseName(name, e));
    EXPECT_EQ(e.info.className, "T~odd/class");
    EXPECT_EQ(e.info.title, "Glimmerax DMX Input");
    EXPECT_EQ(e.info.pid, 4242);
    EXPECT_EQ(e.serial, 3);
    // In order: too few fields twice, a process number of 0, a serial that is no number, an escape
    // without hex digits, and an empty class.
    for (const char *junk : {"plain", "a~b~c", "a~b~0~1", "a~b~12~x", "a~%zz~1~1", "~t~1~1"})
        EXPECT_FALSE(gx::mailbox::folder::ParseName(junk, e)) << junk;
}

TEST_F(Mailbox, TheCommandPostsListsAndSaysWhenNobodyListens)
{
    const QString tool = QStringLiteral(GX_BIN_DIR "/glimmerax-mailbox");
    QProcess post;
    post.start(tool, {"post", "--class", "TGlimmeraxBeat", "glimmerax_beat", "0", "1200"});
    ASSERT_TRUE(post.waitForFinished(10000));
    // The exit code tells a script that nobody was there; the reason goes to standard error.
    EXPECT_EQ(post.exitCode(), 1);
    EXPECT_TRUE(post.readAllStandardError().contains("no receiver of class \"TGlimmeraxBeat\""));

    QProcess listen;
    listen.start(tool, {"listen", "--class", "TGlimmeraxBeat", "--title", "Glimmerax Beat", "--count", "1"});
    // Wait for this line before posting: it shows that the receiver exists, and a message sent
    // earlier would find nobody.
    ASSERT_TRUE(listen.waitForReadyRead(10000));
    EXPECT_EQ(listen.readLine().trimmed(), "listening");

    QProcess list;
    list.start(tool, {"list"});
    ASSERT_TRUE(list.waitForFinished(10000));
    // One line for each receiver, with class and title separated by tabs and more after them.
    EXPECT_TRUE(list.readAllStandardOutput().startsWith("TGlimmeraxBeat\tGlimmerax Beat\t"));

    post.start(tool, {"post", "--class", "TGlimmeraxBeat", "--title", "Glimmerax Beat", "glimmerax_beat", "0",
                      "1200"});
    ASSERT_TRUE(post.waitForFinished(10000));
    EXPECT_EQ(post.exitCode(), 0) << post.readAllStandardError().constData();
    // With --count 1 the listener ends by itself after the first message, so waiting for it also
    // waits for the delivery.
    ASSERT_TRUE(listen.waitForFinished(10000));
    EXPECT_EQ(listen.readAllStandardOutput().trimmed(), "glimmerax_beat 0 1200");
}

} // namespace
