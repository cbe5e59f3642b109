// Two desktops in the real engine, one driving the other over TCP on loopback:
// a NetworkServer on the first mirrors its channels into a NetworkClient on the
// second, and the client finds the server again after it has been restarted.
#include "host_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <map>

#include "reserved_port.h"
#include "desktop/TDesktopWiring.h"

namespace {

class NetworkDesktop : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        SetFakeClockMs(50000);
        receiving = std::make_unique<TDesktopView>(nullptr, nullptr);
    }
    void TearDown() override
    {
        receiving.reset();
        HostTest::TearDown();
    }

    TModule *AddTo(TDesktopView &view, const QString &fileName, const QString &settingsText)
    {
        TModule *m = view.AddModule(10, 10, true, view.NewModuleId(), fileName);
        m->Ops().open(m->Record(), settingsText.toUtf8().constData());
        return m;
    }

    // The last value each sink of the receiving desktop got.
    std::map<std::string, unsigned> SinkValues() const
    {
        std::map<std::string, unsigned> values;
        for (const ProbeCall &c : ProbeCalls())
            if (c.output == 0)
                values[c.label] = c.value;
        return values;
    }

    // Both desktops pass, the event loop runs between them, until the sinks
    // read `expected` (a deadline, not a wait for time to pass).
    bool MirrorUntil(const std::map<std::string, unsigned> &expected)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            ClearProbeCalls();
            desktop->Pass();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            receiving->Pass();
            if (SinkValues() == expected)
                return true;
        }
        return false;
    }

    TModule *AddServer()
    {
        TModule *server = Add("out_netsend.dll", port + ",");
        EXPECT_TRUE(desktop->Wiring().ConnectLoaded(sourceA, 1, server, 1));
        EXPECT_TRUE(desktop->Wiring().ConnectLoaded(sourceB, 1, server, 2));
        return server;
    }

    std::unique_ptr<TDesktopView> receiving;
    gxtest::ReservedPort reserved;
    QString port = QString::number(reserved.Number());
    TModule *sourceA = nullptr;
    TModule *sourceB = nullptr;
};

} // namespace

TEST_F(NetworkDesktop, ChannelsMirrorAcrossDesktopsAndSurviveAServerRestart)
{
    sourceA = Add("test_src1.dll", "srcA,T,1200");
    sourceB = Add("test_src1.dll", "srcB,T,5119");
    TModule *server = AddServer();

    // Reconnects every second when the server is gone.
    TModule *client = AddTo(*receiving, "in_netreceive.dll", "127.0.0.1," + port + ",,1");
    TModule *sink1 = AddTo(*receiving, "test_sink.dll", "sink1");
    TModule *sink2 = AddTo(*receiving, "test_sink.dll", "sink2");
    ASSERT_TRUE(receiving->Wiring().ConnectLoaded(client, 1, sink1, 1));
    ASSERT_TRUE(receiving->Wiring().ConnectLoaded(client, 2, sink2, 1));

    ASSERT_TRUE(MirrorUntil({{"sink1", 1200}, {"sink2", 5119}}));

    // The server goes: the client's channels drop to 0.
    desktop->DeleteModule(server);
    ASSERT_TRUE(MirrorUntil({{"sink1", 0}, {"sink2", 0}}));

    // A new server on the same port with new values; the client's next attempt
    // comes once more than its interval has passed.
    sourceA->Ops().open(sourceA->Record(), "srcA,T,2222");
    AddServer();
    SetFakeClockMs(52000);
    ASSERT_TRUE(MirrorUntil({{"sink1", 2222}, {"sink2", 5119}}));
}
