// The mailbox against a hostile neighbour: a sender that floods a receiver,
// a folder that someone else could make first, folders open to others.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

#include "event_wait.h"
#include "gx_mailbox.h"

using gx::mailbox::TMessage;
using gx::mailbox::TReceiver;

namespace {

// Runs the event loop until pred holds or the deadline passes.
using gxtest::WaitFor;

// One environment variable set (or unset) for a test, put back after it.
class ScopedVariable {
public:
    // A null value unsets the variable for the test. had_ is kept apart from old_ because qgetenv
    // answers an empty array both for an unset variable and for one set to nothing. Only the
    // pointer to the name is stored, so the name must outlive the object, as a literal does.
    ScopedVariable(const char *name, const QByteArray *value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// The flood is posted before the event loop runs, so it waits in the receiver's queue as one
// backlog. A zero timer armed by the first message then shows how many messages were handled
// before the loop got to anything else.
TEST(MailboxFlood, AWakeUpHandsOnABoundedShareAndTheEventLoopRunsBetween)
{
    QTemporaryDir runtime;
    chmod(local(runtime.path()).c_str(), 0700);
    const QByteArray path = QFile::encodeName(runtime.path());
    ScopedVariable variable("XDG_RUNTIME_DIR", &path);

    size_t handled = 0;
    long long handledWhenTheLoopRan = -1;
    std::vector<TMessage> got;
    std::string error;
    auto receiver = TReceiver::Create(
        "TGlimmeraxBeat", "Glimmerax Beat",
        [&](const TMessage &m) {
            // The timer's lambda reads handled when it fires, not when it is armed, so it catches
            // the count at the loop's first turn after message one.
            if (handled++ == 0) // runs as soon as the event loop gets its turn
                QTimer::singleShot(0, [&] { handledWhenTheLoopRan = static_cast<long long>(handled); });
            got.push_back(m);
        },
        &error);
    ASSERT_NE(receiver, nullptr) << error;

    // A flood: datagrams of 200 beats each, as many as the receiver's queue takes.
    size_t sent = 0;
    // At most 9 * 200 = 1800 messages go out. Numbering runs on from sent, so the second full
    // batch starts at 200. A batch taken only in part ends the loop, which keeps the accepted
    // numbers 0 to sent - 1 without a gap.
    for (int d = 0; d < 9; ++d) {
        std::vector<TMessage> beats;
        for (int k = 0; k < 200; ++k)
            beats.push_back({"glimmerax_beat", 0, static_cast<int64_t>(sent + k)});
        const size_t took = gx::mailbox::PostBatchTo("TGlimmeraxBeat", "Glimmerax Beat", beats);
        sent += took;
        if (took < beats.size())
            break;
    }
    // The bound checked below is 496 messages; a backlog of 1000 or more makes sure that handling
    // it all in one go would exceed it.
    ASSERT_GE(sent, 1000u) << "the receiver's queue holds too few datagrams for the test";

    ASSERT_TRUE(WaitFor([&] { return got.size() >= sent; }));
    // Still -1 here would mean that the timer never fired.
    ASSERT_GE(handledWhenTheLoopRan, 0);
    EXPECT_LT(handledWhenTheLoopRan, 256 + 240) << "the event loop waited for " << handledWhenTheLoopRan << " of "
                                                 << sent << " messages";
    // WaitFor stops at sent or more, so this equality is what catches a message delivered twice.
    ASSERT_EQ(got.size(), sent);
    for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k].lParam, static_cast<int64_t>(k)) << "in order, none lost";
}

TEST(MailboxHome, WithoutARuntimeFolderTheMailboxLiesInTheUsersHome)
{
    QTemporaryDir home;
    chmod(local(home.path()).c_str(), 0700);
    const QByteArray homePath = QFile::encodeName(home.path());
    // The null pointer takes the variable away, which leaves HOME to decide where the folder goes.
    ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable ownHome("HOME", &homePath);

    std::string error;
    const std::string folder = gx::mailbox::MailboxFolder(&error);
    EXPECT_EQ(folder, local(home.path()) + "/.glimmerax-mailbox") << error;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link in the folder's place would not pass
    // with the mode of its target.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // rfind with position 0 can match only at the start, so this says that the path does not begin
    // with that prefix.
    EXPECT_NE(folder.rfind("/tmp/glimmerax-", 0), 0u) << "a name in /tmp another user could take first";

    std::vector<TMessage> got;
    auto receiver = TReceiver::Create("TGlimmeraxBeat", "Glimmerax Beat", [&](const TMessage &m) { got.push_back(m); },
                                      &error);
    ASSERT_NE(receiver, nullptr) << error;
    EXPECT_EQ(gx::mailbox::PostToClass("TGlimmeraxBeat", {"glimmerax_beat", 0, 1200}), 1);
    EXPECT_TRUE(WaitFor([&] { return got.size() == 1; }));
    receiver.reset();

    // A home others may write to could get someone else's folder put in place.
    chmod(local(home.path()).c_str(), 0770);
    // Emptied so that the text searched below can come only from the refused call.
    error.clear();
    EXPECT_TRUE(gx::mailbox::MailboxFolder(&error).empty());
    EXPECT_NE(error.find("open to other users' writing"), std::string::npos) << error;
    chmod(local(home.path()).c_str(), 0700);
}

TEST(MailboxHome, AFolderOpenToGroupOrOthersInAnyWayIsRefused)
{
    QTemporaryDir runtime;
    chmod(local(runtime.path()).c_str(), 0700);
    const QByteArray path = QFile::encodeName(runtime.path());
    ScopedVariable variable("XDG_RUNTIME_DIR", &path);
    const std::string folder = local(runtime.path()) + "/glimmerax";
    // The test makes the folder itself, so MailboxFolder meets one that already exists and has to
    // judge its mode.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Group and others are each tried alone: 0710 gives the group nothing but search permission,
    // and 0705 leaves the group out and opens the folder to others.
    const struct {
        mode_t mode;
        bool refused;
    } cases[] = {{0700, false}, {0750, true}, {0770, true}, {0710, true}, {0705, true}, {0777, true}};
    for (const auto &c : cases) {
        // chmod sets the mode exactly, whereas the mode given to mkdir is cut by the umask.
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        std::string error;
        const std::string got = gx::mailbox::MailboxFolder(&error);
        EXPECT_EQ(got.empty(), c.refused) << std::oct << c.mode;
        if (c.refused) {
            EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
            // A receiver must fail on the same folder, not just the query for its path. The empty
            // handler does not matter, as no receiver is expected.
            EXPECT_EQ(TReceiver::Create("TfDmxBridge", "DmxBridge", {}, &error), nullptr) << std::oct << c.mode;
        }
    }
}
