// portdrv's verbs against a temporary root with a recording modprobe.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fake_system.h"
#include "hardware_support.h"

using gxtest::FakeSystem;

namespace {

// Nothing has no boot-time list, Manual has the list but an unloaded driver, and Running has both
// the list and a loaded driver.
enum class Before { Nothing, Manual, Running };

// The arguments after --root, and the state expected once portdrv has ended. The calls are the
// arguments of each modprobe run in order, so "-r ppdev" is an unload and "ppdev" a load.
struct VerbCase {
    const char *what;
    Before before;
    std::vector<std::string> verb;
    bool installed, autoStart, loaded;
    std::vector<std::string> calls;
    bool errors; // a line on standard error
};

// The lines the boot-time loader reads: neither empty nor comments.
std::vector<std::string> ActiveLines(const std::string &list)
{
    // A line counts as a comment if its very first character is # or ;. The emptiness test comes
    // first, so line[0] is only looked at when there is one.
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line[0] != ';')
            lines.push_back(line);
    return lines;
}

void Prepare(const FakeSystem &system, Before before)
{
    // Leaves the fake system as it was built, with neither a list nor a loaded driver.
    if (before == Before::Nothing)
        return;
    // An installation from earlier, its list edited by hand since.
    gxtest::WriteFile(system.BootList(), "# old\nppdev\n");
    // Manual and Running share the same list and differ only in whether the driver is loaded.
    system.SetLoaded(before == Before::Running);
}

} // namespace

// Verbs are matched exactly, by letter case and position: "Start" and "now start" change nothing
// and print an error. Installing over a running driver unloads it first, and only installauto
// loads it again, hence its two calls.
TEST(Portdrv, VerbsInstallRemoveStartAndStopTheDriver)
{
    const VerbCase cases[] = {
        {"installauto on a running driver gives a fresh running one", Before::Running, {"installauto"}, true, true,
         true, {"-r ppdev", "ppdev"}, false},
        {"installauto from nothing", Before::Nothing, {"installauto"}, true, true, true, {"ppdev"}, false},
        {"installmanual leaves it installed but stopped", Before::Running, {"installmanual"}, true, false, false,
         {"-r ppdev"}, false},
        {"installmanual from nothing", Before::Nothing, {"installmanual"}, true, false, false, {}, false},
        {"remove leaves nothing", Before::Running, {"remove"}, false, false, false, {"-r ppdev"}, false},
        {"remove of nothing ends normally", Before::Nothing, {"remove"}, false, false, false, {}, true},
        {"start", Before::Manual, {"start"}, true, false, true, {"ppdev"}, false},
        {"start of a running driver", Before::Running, {"start"}, true, false, true, {}, false},
        {"stop", Before::Running, {"stop"}, true, false, false, {"-r ppdev"}, false},
        {"start of a driver that is not installed", Before::Nothing, {"start"}, false, false, false, {}, true},
        {"Start in another letter case does nothing", Before::Manual, {"Start"}, true, false, false, {}, true},
        {"STOP does nothing", Before::Running, {"STOP"}, true, false, true, {}, true},
        {"no verb does nothing", Before::Running, {}, true, false, true, {}, true},
        {"the verb must come first", Before::Manual, {"now", "start"}, true, false, false, {}, true},
    };
    for (const VerbCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new system for every case, so neither the list nor the recorded calls carry over.
        FakeSystem system;
        Prepare(system, c.before);
        // The root option comes before the verb, so c.verb begins where portdrv expects its verb.
        // An empty one leaves just the option.
        std::vector<std::string> args{"--root", system.Root()};
        args.insert(args.end(), c.verb.begin(), c.verb.end());
        std::string errors;
        // The exit code is 0 in all cases, even the refused ones; standard error is what tells
        // them apart.
        EXPECT_EQ(system.RunPortdrv(args, &errors), 0);
        EXPECT_EQ(!errors.empty(), c.errors) << errors;
        EXPECT_EQ(std::filesystem::exists(system.BootList()), c.installed);
        // The size check comes first because the case without a verb has no element 0. rfind with
        // position 0 is a prefix test that matches both install verbs.
        const bool installs = c.verb.size() == 1 && c.verb[0].rfind("install", 0) == 0;
        const std::string list = gxtest::ReadFile(system.BootList());
        if (c.installed && installs) { // a fresh list; only auto start loads at boot
            // The old list had an active ppdev line. Keeping it would make installmanual load the
            // driver at boot, so an install has to replace the file.
            EXPECT_NE(list, "# old\nppdev\n");
            // After installmanual the file exists but has no active line: its presence marks the
            // installation, its content decides about loading at boot.
            EXPECT_EQ(ActiveLines(list), c.autoStart ? std::vector<std::string>{"ppdev"} : std::vector<std::string>{});
        } else if (c.installed) {
            // Start, stop and refused verbs must leave a list edited by hand exactly as it was.
            EXPECT_EQ(list, "# old\nppdev\n");
        }
        EXPECT_EQ(system.Loaded(), c.loaded);
        // Compares order as well as content: a load before the unload would fail here.
        EXPECT_EQ(system.TakeCalls(), c.calls);
    }
}

// Installing and starting are separate steps with their own prefix in the message, and a failed
// step does not undo an earlier one. Each block below has its own fake system.
TEST(Portdrv, FailedStepsSayWhyAndTheExitCodeStaysZero)
{
    {
        SCOPED_TRACE("modprobe fails");
        FakeSystem system;
        system.BreakModprobe();
        std::string errors;
        EXPECT_EQ(system.RunPortdrv({"--root", system.Root(), "installauto"}, &errors), 0);
        // The verb was installauto, yet the message names the start step, since the install step
        // had already succeeded.
        EXPECT_EQ(errors, "portdrv: start: " + system.Root() + "/sbin/modprobe ppdev failed (exit 1)\n");
        EXPECT_TRUE(std::filesystem::exists(system.BootList())) << "installed, not started";
        EXPECT_FALSE(system.Loaded());
    }
    {
        SCOPED_TRACE("the kernel has no ppdev");
        FakeSystem system;
        // Without modules.dep portdrv cannot find ppdev among the kernel's modules. It must notice
        // before writing, so no list is left behind.
        std::filesystem::remove(system.KernelModules() + "/modules.dep");
        std::string errors;
        EXPECT_EQ(system.RunPortdrv({"--root", system.Root(), "installmanual"}, &errors), 0);
        EXPECT_NE(errors.find("portdrv: install: the running kernel has no ppdev module"), std::string::npos)
            << errors;
        EXPECT_FALSE(std::filesystem::exists(system.BootList()));
    }
    {
        SCOPED_TRACE("the boot-time list cannot be written");
        FakeSystem system;
        // A plain file sits where the list's folder should be, so the list cannot be created below
        // it. This fails for root too, unlike a folder with its write permission removed.
        gxtest::WriteFile(system.Root() + "/etc/modules-load.d", "a file where the folder belongs");
        std::string errors;
        EXPECT_EQ(system.RunPortdrv({"--root", system.Root(), "installauto"}, &errors), 0);
        EXPECT_NE(errors.find("portdrv: install: "), std::string::npos) << errors;
        EXPECT_TRUE(system.TakeCalls().empty()) << "not started without an installation";
    }
}
