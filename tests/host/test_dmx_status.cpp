// The main window's DMX panel in the status bar, fed by a stand-in bridge: what
// it reports, and the bridge going silent or away, each seen within a second.
#include <sys/stat.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "show_fixture.h"

namespace bridge = gx::dmxbridge;

namespace {

class DmxStatusBar : public ShowTest {
protected:
    void SetUp() override
    {
        chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        old_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()); // before the window's receivers
        ShowTest::SetUp();
    }
    void TearDown() override
    {
        ShowTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", old_);
    }
    QTemporaryDir runtime_;
    QByteArray old_;
};

bool WaitText(QLabel *label, const QString &text, int ms, qint64 *took = nullptr)
{
    QElapsedTimer t;
    t.start();
    while (label->text() != text) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    if (took)
        *took = t.elapsed();
    return true;
}

TEST_F(DmxStatusBar, ShowsTheBridgesReportAndSeesItGoSilentOrAwayWithinASecond)
{
    auto *panel = window->statusBar()->findChild<QLabel *>("dmxStatus");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(WaitText(panel, "DMX: bridge not running", 1000)) << panel->text().toStdString();

    auto stand = gx::mailbox::TReceiver::Create(bridge::kBridgeClass, bridge::kBridgeTitle,
                                                [](const gx::mailbox::TMessage &) {});
    ASSERT_NE(stand, nullptr);
    const auto report = [](bool olad, int universes, int fps) {
        gx::mailbox::PostToClass(bridge::kStatusClass,
                                 {bridge::kStatusMessage, (olad ? 1u : 0u) | (static_cast<uint64_t>(universes) << 16),
                                  fps});
    };
    report(true, 2, 88);
    EXPECT_TRUE(WaitText(panel, "DMX: olad connected, 2 universes, 88 frames/s", 1000)) << panel->text().toStdString();
    report(false, 2, 0);
    EXPECT_TRUE(WaitText(panel, "DMX: bridge running, olad not connected", 1000)) << panel->text().toStdString();

    report(true, 1, 40);
    ASSERT_TRUE(WaitText(panel, "DMX: olad connected, 1 universe, 40 frames/s", 1000));
    qint64 took = 0;
    // The bridge stops reporting (hung): nothing is known of olad any more.
    EXPECT_TRUE(WaitText(panel, "DMX: bridge running, olad not connected", 1500, &took));
    EXPECT_LT(took, 1300);
    stand.reset(); // the bridge ends
    EXPECT_TRUE(WaitText(panel, "DMX: bridge not running", 1000, &took)) << panel->text().toStdString();
}

} // namespace
