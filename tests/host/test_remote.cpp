// The remote page's host side in the real main window: a WebSocket client in
// the test's own event loop speaks to TRemoteShow over loopback. The browser
// test (tests/remote) drives the headless program; this one covers what needs
// the window: changes made at the window reach the page, only changes are sent,
// and "Show on Remote" decides what the page shows.
#include "host_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QWebSocket>

#include <sys/stat.h>

#include "engine/TProcessingClock.h"
#include "reserved_port.h"
#include "shell/TCommandLine.h"
#include "shell/TRemoteServer.h"
#include "shell/TRemoteSettings.h"
#include "shell/TRemoteShow.h"
#include "shell/TformGlimmerax.h"
#include "show/DesktopTextFile.h"
#include "show/TDesktopDocument.h"
#include "show/TShowSession.h"

namespace {

TEST(RemoteCommandLine, TheOptionalPortAndTheDesktopFile)
{
    const struct {
        QStringList args;
        int port;
        QString file;
        QStringList unknown;
    } cases[] = {
        {{}, -1, "", {}},
        {{"--headless", "show.gxd"}, -1, "show.gxd", {}},
        {{"--remote"}, 0, "", {}},
        {{"--remote", "9400"}, 9400, "", {}},
        {{"--remote", "show.gxd"}, 0, "show.gxd", {}},
        {{"--headless", "--remote", "9400", "show.gxd"}, 9400, "show.gxd", {}},
        {{"--remote=9401", "show.gxd"}, 9401, "show.gxd", {}},
        {{"--remote", "70000", "show.gxd"}, -1, "show.gxd", {"--remote 70000"}},
        {{"--remote=pin"}, -1, "", {"--remote=pin"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TCommandLine cmd = TCommandLine::Parse(c.args);
        EXPECT_EQ(cmd.RemotePort, c.port);
        EXPECT_EQ(cmd.DesktopFile, c.file);
        EXPECT_EQ(cmd.Unknown, c.unknown);
    }
}

class RemoteTest : public HostTest {
protected:
    void SetUp() override
    {
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        HostTest::SetUp();
        window = std::make_unique<TformGlimmerax>(TestAppDir());
        window->Session().Clock().SetPaused(true); // the test runs the passes
    }
    void TearDown() override
    {
        client.reset();
        remote.reset();
        window.reset();
        HostTest::TearDown();
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    TModule *place(const QString &fileName, const QString &settings, int left)
    {
        TDesktopView *d = window->Desktop();
        TModule *m = d->AddModule(10, left, true, d->NewModuleId(), fileName);
        m->Ops().open(m->Record(), settings.toUtf8().constData());
        return m;
    }

    // A Level and a Button (key B) on a saved desktop, the remote on, one page in.
    void start()
    {
        level = place("in_fader.dll", "1000,", 10);
        button = place("in_pushkey.dll", ",66,", 100);
        file = home.path() + "/show.gxd";
        DesktopText::SaveDesktopText(*window->Desktop(), file);
        ASSERT_TRUE(window->Session().Document().OpenDesktop(file));
        level = window->Desktop()->Modules()[0];
        button = window->Desktop()->Modules()[1];
        TRemoteSettings s;
        s.RemoteControl = true;
        s.RemoteInterface = "127.0.0.1";
        s.SetPin("4711");
        s.Write();
        // The port as the command line gives it.
        remote = TRemoteShow::Start(window->Session(), port.Number());
        ASSERT_NE(remote, nullptr);
        client = std::make_unique<QWebSocket>();
        QObject::connect(client.get(), &QWebSocket::textMessageReceived, [this](const QString &t) {
            received.push_back(QJsonDocument::fromJson(t.toUtf8()).object());
        });
        client->open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(remote->Server().Port())));
        ASSERT_TRUE(until([&] { return client->state() == QAbstractSocket::ConnectedState; }));
        say({{"pin", "4711"}});
        ASSERT_TRUE(until([&] { return has("layout"); }));
    }

    bool until(const std::function<bool()> &test, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!test() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // What an event loop's exec does: objects let go with deleteLater go.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return test();
    }
    void say(const QJsonObject &o) { client->sendTextMessage(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
    bool has(const QString &key) const
    {
        for (const QJsonObject &m : received)
            if (m.contains(key))
                return true;
        return false;
    }
    // One pass of the show, then the remote's look at it; the messages it sent.
    std::vector<QJsonObject> pass()
    {
        received.clear();
        window->Desktop()->Pass();
        remote->Poll();
        // Two round trips of the event loop carry what was sent to the client.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return received;
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const QJsonObject &m : received)
            for (const QJsonValue g : m.value("layout").toObject().value("groups").toArray())
                for (const QJsonValue c : g.toObject().value("controls").toArray())
                    ids << c.toObject().value("id").toString();
        return ids;
    }

    QTemporaryDir home;
    gxtest::ReservedPort port;
    QByteArray oldConfig;
    QString file;
    std::unique_ptr<TformGlimmerax> window;
    std::unique_ptr<TRemoteShow> remote;
    std::unique_ptr<QWebSocket> client;
    std::vector<QJsonObject> received;
    TModule *level = nullptr, *button = nullptr;
};

} // namespace

TEST_F(RemoteTest, ThePinIsStoredAsADigestAndChecked)
{
    {
        QSettings q("Glimmerax", "Glimmerax");
        q.setValue("RemotePin", "2468");
    }
    const TRemoteSettings s = TRemoteSettings::Read();
    EXPECT_TRUE(s.RemotePin.startsWith("pbkdf2-sha256$")) << "kept in clear";
    EXPECT_EQ(QSettings("Glimmerax", "Glimmerax").value("RemotePin").toString(), s.RemotePin)
        << "the clear PIN stayed in the settings";
    EXPECT_TRUE(s.PinMatches("2468"));
    for (const QString wrong : {"2469", "", "24680", "246", " 2468"})
        EXPECT_FALSE(s.PinMatches(wrong)) << wrong.toStdString();
    TRemoteSettings again;
    again.SetPin("2468");
    EXPECT_NE(again.RemotePin, s.RemotePin) << "no salt";
}

TEST_F(RemoteTest, WithoutAPinTheRemoteStaysOff)
{
    TRemoteSettings s;
    s.RemoteControl = true;
    s.Write();
    EXPECT_EQ(TRemoteShow::Start(window->Session(), 0), nullptr);
}

TEST_F(RemoteTest, WindowChangesReachThePageOnceAndOnlyWhenChanged)
{
    start();
    // The first picture holds every value.
    ASSERT_TRUE(until([&] { return has("v"); }));
    QJsonObject first;
    for (const QJsonObject &m : received)
        if (m.contains("v"))
            first = m.value("v").toObject();
    EXPECT_EQ(first.value(level->Id()).toString(), "1000");
    EXPECT_EQ(first.value(button->Id()).toString(), "0");

    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(pass().empty()) << "a pass without a change sent something";

    // The Button's key pressed at the window: the page sees it in the next pass.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &press);
    auto sent = pass();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("v").toObject(), (QJsonObject{{button->Id(), "1"}}));
    EXPECT_TRUE(pass().empty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &release);
    sent = pass();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("v").toObject(), (QJsonObject{{button->Id(), "0"}}));

    // A value from the page reaches the Level's output in the next pass.
    received.clear();
    say({{"set", level->Id()}, {"v", "4321"}});
    ASSERT_TRUE(until([&] { return has("v"); }));
    EXPECT_EQ(received.back().value("v").toObject(), (QJsonObject{{level->Id(), "4321"}}));
    char text[32] = {};
    level->Ops().remote(level->Record(), nullptr, text, sizeof text - 1);
    EXPECT_STREQ(text, "4321");
}

TEST_F(RemoteTest, ShowOnRemoteChoosesTheControlsAndTheRestIsOutOfReach)
{
    start();
    EXPECT_EQ(shownIds(), (QStringList{level->Id(), button->Id()})) << "no choice: every control module";
    EXPECT_TRUE(TRemoteShow::ShownOnRemote(window->Session(), *button));

    TRemoteShow::ToggleChoice(window->Session(), *button);
    EXPECT_FALSE(TRemoteShow::ShownOnRemote(window->Session(), *button));
    EXPECT_TRUE(TRemoteShow::ShownOnRemote(window->Session(), *level));
    EXPECT_TRUE(QFile::exists(file + ".remote"));
    const auto sent = pass();
    received = sent;
    EXPECT_EQ(shownIds(), QStringList{level->Id()});

    // The Button left the page: the page cannot press it any more.
    received.clear();
    say({{"set", button->Id()}, {"v", "1"}});
    ASSERT_TRUE(until([&] { return has("error"); }));
    char text[8] = {};
    button->Ops().remote(button->Record(), nullptr, text, sizeof text - 1);
    EXPECT_STREQ(text, "0");

    // The desktop file itself stays as it was.
    QFile desktopFile(file);
    ASSERT_TRUE(desktopFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(desktopFile.readAll().contains("remote"));
    TRemoteShow::ToggleChoice(window->Session(), *button);
    EXPECT_TRUE(TRemoteShow::ShownOnRemote(window->Session(), *button));
}

TEST_F(RemoteTest, ConnectionsAreCountedUntilTheyEndWhateverTheyWere)
{
    start();
    ASSERT_EQ(remote->Server().ConnectionCount(), 1);
    const quint16 port = remote->Server().Port();
    // Page loads, refused upgrades, a head that never ends, WebSockets that close.
    const QByteArray requests[] = {
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", // no key
        "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: x\r\n", // unfinished
    };
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int round = 0; round < 10; ++round)
        for (const QByteArray &r : requests) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, port);
            s->write(r);
            sockets.push_back(std::move(s));
        }
    until([&] { return remote->Server().ConnectionCount() == TRemoteServer::MaxConnections; }, 1000);
    EXPECT_LE(remote->Server().ConnectionCount(), TRemoteServer::MaxConnections);
    sockets.clear();
    // A head that never ends and a handshake that fails go within 6 s.
    EXPECT_TRUE(until([&] { return remote->Server().ConnectionCount() == 1; }, 8000))
        << "connections left over: " << remote->Server().ConnectionCount();
    // And a new page still gets in.
    QWebSocket again;
    again.open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(port)));
    EXPECT_TRUE(until([&] { return again.state() == QAbstractSocket::ConnectedState; }));
}

TEST_F(RemoteTest, PauseGoesBothWaysBetweenTheWindowAndThePage)
{
    start();
    remote->SetPause = [this](bool on) { window->ViewCommands().SetPause(on); }; // as the program does
    window->Session().Clock().SetPaused(false);
    window->ViewCommands().SetPause(false);
    pass();
    // Paused at the window: no pass runs, and the page still hears of it.
    received.clear();
    window->ViewCommands().SetPause(true);
    ASSERT_TRUE(until([&] { return has("paused"); }));
    EXPECT_TRUE(received.back().value("paused").toBool());
    // Resumed from the page: the window's signs follow.
    say({{"pause", false}});
    ASSERT_TRUE(until([&] { return !window->Session().Clock().Paused(); }));
    EXPECT_FALSE(window->windowTitle().contains("PAUSED"));
    say({{"pause", true}});
    ASSERT_TRUE(until([&] { return window->Session().Clock().Paused(); }));
    EXPECT_TRUE(window->windowTitle().contains("[PAUSED]")) << window->windowTitle().toStdString();
}

// The choice beside the desktop is read back as written; what is not a plain
// file of ours (a FIFO would block the main thread, a huge file is no choice)
// reads as no choice.
TEST(RemoteChoice, ReadBackAndOnlyFromAPlainFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString desktop = dir.filePath("show.gxd");
    ASSERT_TRUE(TRemoteShow::WriteChoice(desktop, {"12", "34"}));
    EXPECT_EQ(TRemoteShow::ReadChoice(desktop), (std::set<QString>{"12", "34"}));

    const QString fifoDesktop = dir.filePath("fifo.gxd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(TRemoteShow::ChoiceFile(fifoDesktop)).constData(), 0600), 0);
    EXPECT_TRUE(TRemoteShow::ReadChoice(fifoDesktop).empty());

    const QString hugeDesktop = dir.filePath("huge.gxd");
    QFile huge(TRemoteShow::ChoiceFile(hugeDesktop));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray(70 * 1024, 'x'));
    huge.close();
    EXPECT_TRUE(TRemoteShow::ReadChoice(hugeDesktop).empty());
}
