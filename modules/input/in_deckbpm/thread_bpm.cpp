// The polling thread: sleep the interval, then ask each of the three decks
// whether it plays and, if so, its tempo; store the mean of the playing decks.
// A server that cannot be reached leaves the result alone; any other error (an
// error status, an answer that is not a number) ends the thread.
#include "thread_bpm.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>

#include "deckbpm.h"

namespace {

enum class TAnswerKind {
    Body,        // a successful answer
    Unreachable, // no answer at all: refused, timed out, closed
    ErrorStatus, // the server answered with an error status
};

struct TAnswer {
    TAnswerKind kind;
    QByteArray body;
};

std::optional<int> ReadInteger(const QByteArray &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A decimal number with "." or (the first) "," as the decimal separator.
std::optional<double> ReadTempo(QByteArray text)
{
    const qsizetype comma = text.indexOf(',');
    if (comma >= 0)
        text[comma] = '.';
    text = text.trimmed();
    double value = 0;
    const char *end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Qt's timers, as a QTimer's own (coarse) ones.
class TRealPollClock final : public TPollClock {
public:
    void After(QObject *context, int ms, std::function<void()> f) override
    {
        QTimer::singleShot(ms, Qt::CoarseTimer, context, std::move(f));
    }
};

// Lives in the polling thread and runs on its event loop.
class TPoller : public QObject {
public:
    TPoller(TThreadBPM &owner, const std::string &server, int32_t intervalMs, TPollClock &clock)
        : owner_(owner), server_(QString::fromStdString(server)), intervalMs_(std::max(0, intervalMs)),
          clock_(clock)
    {
        manager_.setProxy(QNetworkProxy::NoProxy); // BPM Studio runs on the local network
    }

    ~TPoller() override
    {
        // A request still in flight is abandoned unanswered.
        for (QNetworkReply *reply : manager_.findChildren<QNetworkReply *>())
            reply->disconnect(this);
    }

    void Start() { Sleep(); }

private:
    void Poll()
    {
        ok_ = true;
        count_ = 0;
        sum_ = 0;
        deck_ = 1;
        AskPlayState();
    }

    void Get(const QString &path, std::function<void(const TAnswer &)> then)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://") + server_ + path));
        request.setTransferTimeout(TThreadBPM::kRequestTimeoutMs);
        QNetworkReply *reply = manager_.get(request);
        // The transfer time-out restarts with every byte; this one does not.
        clock_.After(reply, TThreadBPM::kRequestTimeoutMs, [reply] { reply->abort(); });
        connect(reply, &QNetworkReply::finished, this, [reply, then = std::move(then)] {
            reply->deleteLater();
            if (reply->error() == QNetworkReply::NoError)
                then({TAnswerKind::Body, reply->readAll()});
            else if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                then({TAnswerKind::ErrorStatus, {}});
            else
                then({TAnswerKind::Unreachable, {}});
        });
    }

    void AskPlayState()
    {
        Get(QStringLiteral("/getplaystate") + QString::number(deck_), [this](const TAnswer &answer) {
            if (answer.kind == TAnswerKind::Unreachable) {
                ok_ = false;
                Finish();
                return;
            }
            const std::optional<int> state =
                answer.kind == TAnswerKind::Body ? ReadInteger(answer.body) : std::nullopt;
            if (!state)
                return End();
            if (*state == 1)
                AskTempo();
            else
                NextDeck();
        });
    }

    void AskTempo()
    {
        Get(QStringLiteral("/getinfo") + QString::number(deck_) + QStringLiteral("=3"), [this](const TAnswer &answer) {
            int64_t &last = lastTempo_[deck_ - 1];
            if (answer.kind != TAnswerKind::Unreachable) {
                const std::optional<double> bpm =
                    answer.kind == TAnswerKind::Body ? ReadTempo(answer.body) : std::nullopt;
                if (!bpm)
                    return End();
                const double tempo = std::nearbyint(*bpm * 10);
                if (tempo > 0)
                    last = static_cast<int64_t>(std::min(tempo, 1e9));
            }
            ++count_;
            sum_ += last;
            NextDeck();
        });
    }

    void NextDeck()
    {
        if (++deck_ > 3)
            Finish();
        else
            AskPlayState();
    }

    void Finish()
    {
        if (ok_) {
            const double mean = count_ > 0 ? std::nearbyint(static_cast<double>(sum_) / count_) : 0.0;
            owner_.StoreResult(static_cast<uint16_t>(std::clamp(mean, 0.0, 5119.0)));
        }
        Sleep();
    }

    void Sleep()
    {
        clock_.After(this, intervalMs_, [this] { Poll(); });
    }

    // The thread ends; the module keeps sending the last result.
    void End() { QThread::currentThread()->quit(); }

    TThreadBPM &owner_;
    const QString server_;
    const int intervalMs_;
    TPollClock &clock_;
    QNetworkAccessManager manager_;
    bool ok_ = true;
    int count_ = 0;
    int64_t sum_ = 0;
    int deck_ = 1;
    int64_t lastTempo_[3] = {};
};

} // namespace

TThreadBPM::TThreadBPM(std::string server, int32_t intervalMs, std::shared_ptr<TPollClock> clock)
    : server_(std::move(server)), intervalMs_(intervalMs),
      clock_(clock ? std::move(clock) : std::make_shared<TRealPollClock>())
{
    start();
}

TThreadBPM::~TThreadBPM()
{
    quit(); // also when the loop has not started yet: it then returns at once
    wait();
}

void TThreadBPM::run()
{
    TPoller poller(*this, server_, intervalMs_, *clock_);
    poller.Start();
    exec();
    // The poller goes here, on its own thread, abandoning a request in flight.
}

uint16_t TThreadBPM::Result() const
{
    std::shared_lock<std::shared_mutex> lock(resultLock_);
    return result_;
}

void TThreadBPM::StoreResult(uint16_t result)
{
    std::unique_lock<std::shared_mutex> lock(resultLock_);
    result_ = result;
}

void TThreadStop::operator()(TThreadBPM *thread) const
{
    delete thread;
}

TThreadBPMPtr StartThreadBPM(const std::string &server, int32_t intervalMs)
{
    return TThreadBPMPtr(new TThreadBPM(server, intervalMs));
}

uint16_t ThreadResult(const TThreadBPM &thread)
{
    return thread.Result();
}
