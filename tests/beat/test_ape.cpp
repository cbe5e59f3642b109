// glimmerax.ape loaded the way the visualiser loads it: the entry, the
// factory's description, two effect objects, frames with and without a beat,
// configuration saved and loaded, the objects destroyed. Beats are caught by
// receivers of the Beat module's class in this process.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include "ape_interface.h"
#include "beat_test_support.h"
#include "gx_mailbox.h"

using gx::mailbox::TMessage;
using gx::mailbox::TReceiver;

namespace {

// Loads the library anew for each test with a runtime folder of the test's own. Members are
// destroyed in reverse order, so environment_ puts the variables back before runtime_ deletes the
// folder they name.
class Ape : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        // The XDG rules ask for a runtime folder that only its owner can enter.
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test, and
        // RTLD_LOCAL keeps the library's symbols out of the test program's global scope.
        library_ = dlopen(GX_BIN_DIR "/glimmerax.ape", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        entry_ = reinterpret_cast<TApeEntry>(dlsym(library_, AVS_APE_ENTRY));
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when library_ may still be null.
        // The effects must be deleted before this point, since their code lives in the library.
        if (library_)
            dlclose(library_);
    }
    // The callback keeps a reference to into, so the vector must outlive the receiver. The tests
    // declare the vectors first, which destroys them last.
    std::unique_ptr<TReceiver> Receiver(const char *title, std::vector<TMessage> &into)
    {
        auto r = TReceiver::Create("TGlimmeraxBeat", title, [&into](const TMessage &m) { into.push_back(m); });
        EXPECT_NE(r, nullptr);
        return r;
    }

    QTemporaryDir runtime_;
    TScopedEnvironment environment_;
    void *library_ = nullptr;
    TApeEntry entry_ = nullptr;
};

TEST_F(Ape, EntryFactoryRenderConfigurationAndDestroy)
{
    std::vector<TMessage> first, second, otherTitle;
    // The creation order matters: a and b share a title, and the test expects a, the earlier one,
    // to get the beats.
    auto a = Receiver("Glimmerax Beat", first);
    auto b = Receiver("Glimmerax Beat", second);
    auto c = Receiver("Something Else", otherTitle);

    char *info = nullptr;
    TApeFactory factory = nullptr;
    int instance = 0;
    ASSERT_EQ(entry_(&instance, &info, &factory), 1);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info, "Vantrel Glimmerax: Beat");
    ASSERT_NE(factory, nullptr);

    char desc[128];
    // Filling the buffer with x makes a missing end of string show up in the comparison below.
    // Given a buffer, the factory describes itself and makes no effect; given null, it makes one.
    std::memset(desc, 'x', sizeof desc);
    EXPECT_EQ(factory(desc), nullptr);
    EXPECT_STREQ(desc, "Glimmerax / Beat Transmitter v1.0");

    C_RBASE *effects[2] = {factory(nullptr), factory(nullptr)};
    ASSERT_NE(effects[0], nullptr);
    ASSERT_NE(effects[1], nullptr);
    ASSERT_NE(effects[0], effects[1]);

    char vis[2][2][576] = {};
    std::vector<int> frame(64 * 48, 0x123456), out(64 * 48, 0);
    const std::vector<int> frameBefore = frame;
    struct {
        // Both effects render each frame and each sends one message per beat, so the running total
        // goes 0, 2, 2, 4.
        int isBeat;
        size_t expected; // messages on the first receiver after rendering both effects
    } frames[] = {{0, 0}, {1, 2}, {0, 2}, {1, 4}};
    for (const auto &f : frames) {
        for (C_RBASE *e : effects)
            EXPECT_EQ(e->render(vis, f.isBeat, frame.data(), out.data(), 64, 48), 0);
        // A rising total can be waited for. When it should stay the same, the loop runs for 100 ms
        // so that an unwanted message has time to arrive before the count is compared.
        if (f.expected > first.size())
            EXPECT_TRUE(WaitFor([&] { return first.size() >= f.expected; }, 5000));
        else
            WaitFor([] { return false; }, 100);
        EXPECT_EQ(first.size(), f.expected) << "after a frame with isBeat " << f.isBeat;
    }
    for (const TMessage &m : first) {
        EXPECT_EQ(m.name, "glimmerax_beat");
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, 0);
    }
    EXPECT_TRUE(second.empty()) << "only the first receiver with the title gets the beat";
    EXPECT_TRUE(otherTitle.empty());
    // The effect only watches for beats, so neither the frame nor the output buffer may change.
    EXPECT_EQ(frame, frameBefore);
    EXPECT_EQ(out, std::vector<int>(64 * 48, 0));

    for (C_RBASE *e : effects) {
        EXPECT_STREQ(e->get_desc(), "Glimmerax / Beat Transmitter v1.0");
        EXPECT_EQ(e->conf(&instance, nullptr), nullptr);
        unsigned char config[16];
        // The pattern shows that save_config leaves the first byte alone as well as answering a
        // size of 0.
        std::memset(config, 0xAB, sizeof config);
        EXPECT_EQ(e->save_config(config), 0);
        EXPECT_EQ(config[0], 0xAB);
        e->load_config(config, 0);
        e->load_config(nullptr, 0);
        delete e; // the first virtual operation: destroy
    }
}

TEST_F(Ape, BeatWithoutAnyReceiverIsLostQuietly)
{
    char *info = nullptr;
    TApeFactory factory = nullptr;
    ASSERT_EQ(entry_(nullptr, &info, &factory), 1);
    C_RBASE *e = factory(nullptr);
    char vis[2][2][576] = {};
    int fb[4] = {}, out[4] = {};
    // With nobody listening, render must still answer 0 as it does for a delivered beat.
    EXPECT_EQ(e->render(vis, 1, fb, out, 2, 2), 0);
    // A receiver that comes later is found by the next beat.
    std::vector<TMessage> got;
    auto r = Receiver("Glimmerax Beat", got);
    EXPECT_EQ(e->render(vis, 1, fb, out, 2, 2), 0);
    EXPECT_TRUE(WaitFor([&] { return got.size() == 1; }, 5000));
    delete e;
}

} // namespace

int main(int argc, char **argv)
{
    // WaitFor runs this object's event loop, so it must exist before the tests start.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
