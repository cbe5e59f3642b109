// TBridgeWatch on a driven clock: a bridge that ends is started again, at most
// three times a minute, only while the Launch setting is on, and the status
// bar is told each time.
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/TBridgeWatch.h"

namespace {

struct FakeBridge {
    bool wanted = true;
    bool alive = true;
    bool startable = true;
    int starts = 0;
    qint64 now = 0;
    QStringList said;
    TBridgeWatch watch{TBridgeWatch::TSeams{[this] { return wanted; }, [this] { return alive; },
                                            [this] {
                                                if (!startable)
                                                    return false;
                                                ++starts;
                                                return true;
                                            },
                                            [this](const QString &text) { said << text; }, [this] { return now; }}};
    // Checks once a second for ms.
    void run(qint64 ms)
    {
        for (const qint64 end = now + ms; now < end; now += 1000)
            watch.Check();
    }
};

} // namespace

TEST(BridgeWatch, AnEndedBridgeIsStartedAgainWithinASecondAndTheStatusBarSaysSo)
{
    FakeBridge b;
    b.watch.Arm();
    b.run(5000);
    EXPECT_EQ(b.starts, 0) << "a running bridge is left alone";
    b.alive = false;
    b.run(1000);
    EXPECT_EQ(b.starts, 1);
    EXPECT_EQ(b.said, QStringList{"The DMX bridge had ended; it was started again."});
    b.run(5000);
    EXPECT_EQ(b.starts, 1) << "a bridge just started is given time to come up";
    b.alive = true;
    b.run(3000);
    b.alive = false;
    b.run(1000);
    EXPECT_EQ(b.starts, 2) << "once up, its end is seen at the next check";
}

TEST(BridgeWatch, AtMostThreeStartsAMinuteAndNoneWhileTheSettingIsOff)
{
    FakeBridge b;
    b.watch.Arm();
    b.alive = false; // it ends as soon as it starts
    b.run(59000);
    EXPECT_EQ(b.starts, 3);
    EXPECT_EQ(b.said.count("The DMX bridge keeps ending; it is started again at most 3 times a minute."), 1)
        << b.said.join('\n').toStdString();
    b.run(12000);
    EXPECT_EQ(b.starts, 4) << "a minute after the first start another is allowed";

    FakeBridge off;
    off.watch.Arm();
    off.wanted = false;
    off.alive = false;
    off.run(60000);
    EXPECT_EQ(off.starts, 0);
    EXPECT_TRUE(off.said.isEmpty());

    FakeBridge missing;
    missing.watch.Arm();
    missing.startable = false;
    missing.alive = false;
    missing.run(60000);
    EXPECT_EQ(missing.said, QStringList{"The DMX bridge has ended and cannot be started again."});
    EXPECT_FALSE(missing.watch.Armed());

    FakeBridge unarmed; // no bridge was started at the host's start
    unarmed.alive = false;
    unarmed.run(30000);
    EXPECT_EQ(unarmed.starts, 0);
}
