// The module tests keep Link peers and DNS-SD announcements off the machine's
// network, whatever ctest hands down: set before any test runs, so a test that
// wants them (in a network namespace of its own) turns them on itself.
#include <cstdlib>

namespace {

const bool kQuiet = [] {
    setenv("GLIMMERAX_LINK_OFF", "1", 0);
    setenv("GLIMMERAX_DNSSD_OFF", "1", 0);
    return true;
}();

} // namespace
