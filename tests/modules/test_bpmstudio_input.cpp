// BPMStudio through its exports against a small HTTP server in the test that
// plays BPM Studio: decks that play or not, tempi with either decimal mark,
// error answers, a server that closes or hangs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "error_capture.h"
#include "module_harness.h"
#include "module_push.h"
#include "net_support.h"
#include "panel_support.h"
#include "thread_bpm.h"

using gxtest::ModuleInstance;
using gxtest::ModuleLibrary;

namespace {

// Answers GET requests by path on loopback, one request per connection.
class TDeckServer {
public:
    // Answer sends the route's status and body, Close drops the connection without a byte, and
    // Hang leaves the client waiting until it gives up.
    enum class TMode { Answer, Close, Hang };
    struct TRoute {
        TMode mode = TMode::Answer;
        int status = 200;
        QByteArray body;
    };

    TDeckServer()
    {
        // Port 0 lets the system pick a free port, which Address then reports. The server lives in
        // the test's own thread, so it accepts and answers only while the event loop is being
        // pumped.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, hence the loop. Passing the
            // socket as context ends the inner connection when the socket is deleted.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        });
    }

    ~TDeckServer()
    {
        // The sockets go with the server, after the records their signals update.
        for (QTcpSocket *socket : server_.findChildren<QTcpSocket *>())
            socket->disconnect();
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }
    int Requests() const { return requests_; }
    // Connections of hanging requests the client has not closed yet.
    int Hanging() const { return static_cast<int>(hanging_.size()); }
    int RequestsFor(const QByteArray &path) const { return perPath_.count(path) ? perPath_.at(path) : 0; }

    void Route(const QByteArray &path, TRoute route) { routes_[path] = std::move(route); }
    // Deck d plays ("1") at tempo, or does not ("0").
    void Deck(int d, bool plays, const QByteArray &tempo = "0")
    {
        Route("/getplaystate" + QByteArray::number(d), {TMode::Answer, 200, plays ? "1" : "0"});
        Route("/getinfo" + QByteArray::number(d) + "=3", {TMode::Answer, 200, tempo});
    }
    void Decks(bool plays1, const QByteArray &tempo1, bool plays2, const QByteArray &tempo2, bool plays3,
               const QByteArray &tempo3)
    {
        Deck(1, plays1, tempo1);
        Deck(2, plays2, tempo2);
        Deck(3, plays3, tempo3);
    }
    // Every route answers with this mode from now on.
    void AllRoutes(TMode mode)
    {
        // Only the mode changes; status and body stay. A path without a route is not touched and
        // still gets 404.
        for (auto &[path, route] : routes_)
            route.mode = mode;
    }

private:
    void Read(QTcpSocket *socket)
    {
        QByteArray &request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        pending_.erase(socket);
        ++requests_;
        ++perPath_[path];
        const TRoute route = routes_.count(path) ? routes_[path] : TRoute{TMode::Answer, 404, "no such page"};
        switch (route.mode) {
        case TMode::Hang:
            // keeps the connection open and never answers
            hanging_.insert(socket);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { hanging_.erase(socket); });
            return;
        case TMode::Close:
            socket->abort();
            socket->deleteLater();
            return;
        case TMode::Answer:
            socket->write("HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Length: " +
                          QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body);
            socket->disconnectFromHost();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            return;
        }
    }

    QTcpServer server_;
    std::map<QByteArray, TRoute> routes_;
    std::map<QTcpSocket *, QByteArray> pending_;
    std::set<QTcpSocket *> hanging_;
    std::map<QByteArray, int> perPath_;
    int requests_ = 0;
};

int Value(ModuleInstance &m)
{
    TValueBlock block = gxtest::Block(77);
    EXPECT_TRUE(m.action(0, 1, block, "", "1|"));
    return gxtest::PlainValue(block);
}

// Pumps the server until the module sends `value`.
bool SendsSoon(ModuleInstance &m, int value, int timeoutMs = 5000)
{
    // The pumping also runs the test server, so the module's requests are answered between two
    // looks at the value.
    return gxtest::net::PumpUntil([&] { return Value(m) == value; }, timeoutMs);
}

// Made before the fixture's server: its sockets need the application's event loop.
struct TApplicationFirst {
    TApplicationFirst() { gxtest::EnsureApplication(); }
};

class BpmStudioInput : public ::testing::Test {
protected:
    void SetUp() override { gxtest::ClearReportedErrors(); }
    // Polls the test server every 20 ms.
    std::string Settings(int interval = 20) const { return server.Address() + "," + std::to_string(interval); }

    // Members are built in this order and destroyed in reverse: the library goes before the
    // server, and the application is there before any socket.
    TApplicationFirst application;
    TDeckServer server;
    ModuleLibrary lib{"in_deckbpm"};
};

TEST_F(BpmStudioInput, SendsTheMeanTempoOfThePlayingDecks)
{
    ModuleInstance m(lib);
    EXPECT_EQ(Value(m), 0);
    struct Step {
        const char *what;
        bool plays[3];
        QByteArray tempo[3];
        int value;
    };
    // Values are tenths of a BPM: decks 1 and 3 give (128.0 + 130.5) / 2 = 129.25, so 1292.5, and
    // deck 2's 90 does not count because it is not playing. The order of the steps matters, as one
    // module runs them all: deck 1 keeps 128.5 from the second step, so the fifth gives (128.5 +
    // 0) / 2 = 64.25, so 642.5, rounded to the even 642.
    const Step steps[] = {
        {"decks 1 and 3", {true, false, true}, {"128.0", "90", "130.5"}, 1292}, // 1292.5 to even
        {"a comma decimal", {true, false, false}, {"128,5", "", ""}, 1285},
        {"no deck", {false, false, false}, {"", "", ""}, 0},
        {"one deck at 0 keeps its last tempo", {true, false, false}, {"0", "", ""}, 1285},
        {"a deck that never had a tempo counts 0", {true, true, false}, {"-3", "0", ""}, 642},
        {"three decks", {true, true, true}, {"100", " 120.4\r\n", "140"}, 1201},
        {"limited to 5119", {true, false, false}, {"999.9", "", ""}, 5119},
    };
    m.open(Settings());
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        server.Decks(s.plays[0], s.tempo[0], s.plays[1], s.tempo[1], s.plays[2], s.tempo[2]);
        EXPECT_TRUE(SendsSoon(m, s.value)) << "sends " << Value(m);
    }
}

TEST_F(BpmStudioInput, AnUnreachableServerKeepsTheLastValueAndIsAskedAgain)
{
    ModuleInstance m(lib);
    server.Decks(true, "128.0", false, "", true, "130.5");
    m.open(Settings());
    ASSERT_TRUE(SendsSoon(m, 1292));
    for (TDeckServer::TMode mode : {TDeckServer::TMode::Close, TDeckServer::TMode::Hang}) {
        server.AllRoutes(mode);
        const int before = server.Requests();
        // Closing: a poll every 20 ms; hanging: a poll every time-out (2 s).
        const int polls = mode == TDeckServer::TMode::Close ? 5 : 2;
        // Two hanging polls of 2 s each fit well within the 10 s allowed.
        ASSERT_TRUE(gxtest::net::PumpUntil([&] { return server.Requests() >= before + polls; }, 10000));
        EXPECT_EQ(Value(m), 1292);
    }
    // Decks replaces the routes whole, which also sets their mode back to Answer. The 5 s leave
    // time for a request that still hangs to run out.
    server.Decks(true, "100", false, "", false, "");
    EXPECT_TRUE(SendsSoon(m, 1000, 5000));
}

TEST_F(BpmStudioInput, AnErrorAnswerEndsPollingUntilTheSettingsChange)
{
    struct Case {
        const char *what;
        QByteArray path;
        TDeckServer::TRoute route;
    };
    // Each kind of question fails once by status and once by text. Deck 2's play state is asked
    // although it does not play; the tempo cases use decks 1 and 3, which do.
    const Case cases[] = {
        {"error status", "/getplaystate2", {TDeckServer::TMode::Answer, 500, "busy"}},
        {"not a number", "/getplaystate1", {TDeckServer::TMode::Answer, 200, "playing"}},
        {"tempo error status", "/getinfo3=3", {TDeckServer::TMode::Answer, 404, ""}},
        {"tempo not a number", "/getinfo1=3", {TDeckServer::TMode::Answer, 200, "fast"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModuleInstance m(lib);
        server.Decks(true, "128.0", false, "", true, "130.5");
        m.open(Settings());
        ASSERT_TRUE(SendsSoon(m, 1292));
        // Nothing is served between this count and the new route, because the server needs the
        // event loop. The next request counted for this path is therefore one that got the bad
        // answer.
        const int errorsBefore = server.RequestsFor(c.path);
        server.Route(c.path, c.route);
        ASSERT_TRUE(gxtest::net::PumpUntil([&] { return server.RequestsFor(c.path) > errorsBefore; }));
        // Good answers again, but nobody asks: the module keeps its last result.
        server.Decks(true, "100", false, "", false, "");
        const int after = server.Requests();
        gxtest::net::PumpFor(300); // 15 intervals
        EXPECT_EQ(server.Requests(), after);
        EXPECT_EQ(Value(m), 1292);
        // The address stays the same; the interval going from 20 to 30 is change enough to start
        // polling again.
        m.open(Settings(30)); // new settings start a new thread
        EXPECT_TRUE(SendsSoon(m, 1000));
    }
}

TEST_F(BpmStudioInput, StoppingDuringAHangingRequestWaitsForNoAnswer)
{
    auto m = std::make_unique<ModuleInstance>(lib);
    server.Route("/getplaystate1", {TDeckServer::TMode::Hang, 200, "1"});
    m->open(Settings());
    // Makes sure a request is in hand before the module is destroyed. From here on nothing pumps
    // the server, so no answer can help the module to stop.
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return server.Requests() >= 1; }));
    QElapsedTimer stopping;
    stopping.start();
    m.reset();
    // 2000 ms is the request time-out, so staying below it shows that stopping did not sit the
    // request out.
    EXPECT_LT(stopping.elapsed(), 2000);
}

TEST_F(BpmStudioInput, SettingsTextAndPanel)
{
    EXPECT_EQ(lib.descriptor(), "IBPMStudio|Audio");
    ModuleInstance m(lib);
    EXPECT_STREQ(m.record->OutputNames, "BPM Value");
    EXPECT_EQ(m.save(), ",100");
    struct Case {
        std::string text;
        std::string saved;
        size_t errors;
    };
    // One module takes all the texts in turn: "deck.local" saves 100 although the row before set
    // 250, so a missing interval means the default and not the earlier value. The last row must
    // stay last, since the checks below expect no server, value 0 and an interval of 500.
    const Case cases[] = {
        {"deck.local:8080,250", "deck.local:8080,250", 0},
        {"deck.local", "deck.local,100", 0},
        {"deck.local,soon", "deck.local,100", 1},
        {",500", ",500", 0}, // no server: no thread
    };
    for (const Case &c : cases) {
        gxtest::ClearReportedErrors();
        m.open(c.text);
        EXPECT_EQ(m.save(), c.saved) << c.text;
        EXPECT_EQ(gxtest::ReportedErrors().size(), c.errors) << c.text;
    }
    EXPECT_EQ(Value(m), 0);

    QWidget window;
    lib.show(m.record, &window);
    QGroupBox *box = gxtest::OnlyGroupBox(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "BPMStudio Settings");
    QStringList labels;
    for (QLabel *label : box->findChildren<QLabel *>())
        labels << label->text();
    // Sorted so that the check does not depend on the order in which the panel creates its labels.
    labels.sort();
    EXPECT_EQ(labels, QStringList({"Refresh interval (ms):", "Server address:"}));
    auto *address = box->findChild<QLineEdit *>();
    auto *interval = box->findChild<QSpinBox *>();
    auto *update = box->findChild<QPushButton *>();
    ASSERT_TRUE(address && interval && update);
    EXPECT_EQ(address->geometry().topLeft(), QPoint(8, 40));
    EXPECT_EQ(interval->geometry().topLeft(), QPoint(8, 90));
    // The button takes its height from the address field, which depends on the style and font in
    // use, so no fixed number is expected.
    EXPECT_EQ(update->geometry(), QRect(140, 90, 120, address->height()));
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(interval->minimum(), 0);
    EXPECT_EQ(interval->maximum(), 10000);
    EXPECT_EQ(interval->singleStep(), 100);
    EXPECT_EQ(interval->value(), 500);

    // The decks are ready before the click, which starts the polling. Deck 2 alone plays at 99.5,
    // so 995 is expected.
    server.Decks(false, "", true, "99.5", false, "");
    address->setText(QString::fromStdString(server.Address()));
    interval->setValue(0);
    EXPECT_EQ(m.save(), ",500"); // the fields alone change nothing
    update->click();
    EXPECT_EQ(m.save(), server.Address() + ",0");
    EXPECT_TRUE(SendsSoon(m, 995));
    lib.hide(m.record);
    EXPECT_EQ(gxtest::OnlyGroupBox(window), nullptr);
}

} // namespace

namespace {

// The poller's clock, moved by the test: a wait ends when the test has moved
// the clock past it. Each wait is an object on the poller's thread, a child of
// what it waits for, so it goes when that goes.
class TDrivenPollClock final : public TPollClock {
public:
    void After(QObject *context, int ms, std::function<void()> f) override
    {
        auto *wait = new TWait(*this, std::move(f));
        wait->setParent(context);
        std::lock_guard<std::mutex> lock(mutex_);
        wait->due = now_ + ms;
        waits_.insert(wait);
    }
    // Moves the clock on; the waits that end are served on their thread.
    void Advance(int ms)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ += ms;
        for (TWait *w : waits_)
            if (w->due <= now_ && !w->ended) {
                w->ended = true;
                QMetaObject::invokeMethod(w, [w] { w->End(); }, Qt::QueuedConnection);
            }
    }
    // Whether something waits until exactly ms from now.
    bool Waits(int ms)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const TWait *w : waits_)
            if (!w->ended && w->due == now_ + ms)
                return true;
        return false;
    }

private:
    struct TWait : QObject {
        TWait(TDrivenPollClock &clock, std::function<void()> f) : clock(clock), f(std::move(f)) {}
        ~TWait() override
        {
            std::lock_guard<std::mutex> lock(clock.mutex_);
            clock.waits_.erase(this);
        }
        void End()
        {
            deleteLater();
            f();
        }
        TDrivenPollClock &clock;
        std::function<void()> f;
        int64_t due = 0;
        bool ended = false; // guarded by the clock's mutex
    };

    std::mutex mutex_;
    int64_t now_ = 0;
    std::set<TWait *> waits_;
};

TEST(BpmStudioPoller, AHangingRequestIsGivenUpAtItsTimeOutAndTheNextPollFollowsOneIntervalLater)
{
    gxtest::EnsureApplication();
    TDeckServer server;
    server.Decks(true, "128.0", false, "", false, "");
    auto clock = std::make_shared<TDrivenPollClock>();
    TThreadBPM thread(server.Address(), 100, clock);
    auto waitsFor = [&](int ms) { return gxtest::net::PumpUntil([&] { return clock->Waits(ms); }); };

    // The first poll one interval after the start.
    ASSERT_TRUE(waitsFor(100));
    clock->Advance(99);
    gxtest::net::PumpFor(50);
    EXPECT_EQ(server.Requests(), 0);
    clock->Advance(1);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return thread.Result() == 1280; }));

    // A request that hangs is given up when the clock reaches its time-out.
    server.AllRoutes(TDeckServer::TMode::Hang);
    ASSERT_TRUE(waitsFor(100));
    const int before = server.Requests();
    clock->Advance(100);
    ASSERT_TRUE(gxtest::net::PumpUntil([&] { return server.Hanging() == 1; }));
    ASSERT_TRUE(waitsFor(TThreadBPM::kRequestTimeoutMs));
    clock->Advance(TThreadBPM::kRequestTimeoutMs - 1);
    gxtest::net::PumpFor(50);
    EXPECT_EQ(server.Hanging(), 1) << "given up before its time-out";
    clock->Advance(1);
    EXPECT_TRUE(gxtest::net::PumpUntil([&] { return server.Hanging() == 0; })) << "not given up at its time-out";
    EXPECT_EQ(server.Requests(), before + 1);
    EXPECT_EQ(thread.Result(), 1280) << "an unreachable server keeps the last result";

    // The next poll one interval after that.
    server.Decks(true, "100", false, "", false, "");
    ASSERT_TRUE(waitsFor(100));
    clock->Advance(100);
    EXPECT_TRUE(gxtest::net::PumpUntil([&] { return thread.Result() == 1000; }));
}

} // namespace
