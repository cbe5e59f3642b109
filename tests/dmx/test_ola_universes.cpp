// The Configuration's DMX page asks the running olad for its universes and
// their patched ports.
#include "dmx_support.h"
#include "shell/TOlaUniverses.h"

using namespace gxtest;

namespace {

// Has TOlaUniverses fetch the universe list from a private olad, once while it runs and once after
// it has stopped. Each answer comes later through the Fetched signal, as lines of text or an
// error, so the test waits for a flag the slot sets.
class OlaUniverses : public OlaTest {};

TEST_F(OlaUniverses, ListsEveryUniverseWithItsPatchedPortsOrSaysWhyNot)
{
    ASSERT_TRUE(probe->Register(3)); // a universe a client listens to, without a port
    TOlaUniverses ola;
    QStringList lines;
    QString error;
    bool done = false;
    QObject::connect(&ola, &TOlaUniverses::Fetched, [&](const QStringList &l, const QString &e) {
        lines = l;
        error = e;
        done = true;
    });
    ola.Fetch(olad->Port());
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Universe 3 was registered above; universe 1, with its port, comes from the fixture.
    ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("Universe 1 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("out: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Dummy", Qt::CaseInsensitive)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Universe 3 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("no port patched")) << lines[1].toStdString();

    olad->Stop();
    // Without this reset the wait would end at once on the first answer.
    done = false;
    ola.Fetch(olad->Port());
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(error.contains("does not answer")) << error.toStdString();
}

} // namespace
