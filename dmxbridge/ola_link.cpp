/*
 * Runs an OLA client on a thread of its own, where a SelectServer loop connects to olad on the
 * loopback address, sends frames and passes received DMX to the input callback. Send leaves the
 * newest frame per universe in a map under a mutex, and Listen names a further input universe;
 * both queue their work on the loop with Execute. The loop keeps the last frame of each universe,
 * to repeat it on a timer and replay it after a reconnect. Stop ends the loop and joins the
 * thread.
 */
#include "ola_link.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// libola's headers still use std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#pragma GCC diagnostic pop

namespace {
using Clock = std::chrono::steady_clock;
}

// The connection, current_ and listened_ are used without a lock because the loop's thread works
// on them; new entry points for other threads must go through Execute, the mutex or an atomic.
class TOlaLink::TImpl {
public:
    // While the loop runs, input and notice are called on its thread, so they must do their own
    // hand-over to other threads.
    TImpl(TSettings settings, TInput input, TNotice notice)
        : settings_(settings), input_(std::move(input)), notice_(std::move(notice))
    {
        listened_.insert(settings_.inputUniverse);
    }

    void Start()
    {
        if (thread_.joinable())
            return;
        thread_ = std::thread([this] { run(); });
    }

    void Stop()
    {
        if (!thread_.joinable())
            return;
        ss_.Terminate();
        thread_.join();
    }

    // Frames merge per universe: two sends for universe 1 before the loop wakes leave just the
    // second, while a frame for universe 2 stays beside it. pendingQueued_ keeps a burst of sends
    // from queuing more than one wake-up.
    void Send(const TUniverseFrames &frames)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(pendingMutex_);
            for (const auto &[universe, frame] : frames)
                pending_[universe] = frame;
            wake = !pendingQueued_;
            pendingQueued_ = true;
        }
        if (wake)
            ss_.Execute(ola::NewSingleCallback(this, &TImpl::takePending));
    }

    void Listen(uint32_t universe)
    {
        ss_.Execute(ola::NewSingleCallback(this, &TImpl::listen, universe));
    }

    uint64_t FramesSent() const { return framesSent_; }
    bool Connected() const { return connectedNow_; }

private:
    void run()
    {
        if (!connect()) {
            say("OLA is not reachable: no olad answers on 127.0.0.1:" + std::to_string(settings_.port) +
                ". Levels are kept; trying again every 2 s (start olad, see README).");
            startRetrying();
        }
        ss_.RegisterRepeatingTimeout(250, ola::NewCallback(this, &TImpl::resendTick));
        ss_.Run();
        // Taken apart here, on the thread that used the client and socket, once no loop callback
        // can be running.
        disconnect();
        stopped_ = true;
    }

    bool connect()
    {
        using namespace ola::network;
        socket_.reset(TCPSocket::Connect(IPV4SocketAddress(IPV4Address::Loopback(), settings_.port)));
        if (!socket_)
            return false;
        socket_->SetNoDelay();
        client_ = std::make_unique<ola::client::OlaClient>(socket_.get());
        // On failure the client goes before the socket, since it holds a plain pointer to it.
        if (!client_->Setup()) {
            client_.reset();
            socket_.reset();
            return false;
        }
        client_->SetCloseHandler(ola::NewSingleCallback(this, &TImpl::closed));
        client_->SetDMXCallback(ola::NewCallback(this, &TImpl::received));
        ss_.AddReadDescriptor(socket_.get());
        // Must be true before the sends below, as sendUniverse does nothing while it is false.
        connected_ = true;
        connectedNow_ = true;
        // A new connection starts with no registrations, so each listened universe is registered
        // again.
        for (const uint32_t universe : listened_)
            client_->RegisterUniverse(universe, ola::client::REGISTER,
                                      ola::NewSingleCallback(this, &TImpl::registered, universe));
        client_->FetchUniverseInfo(settings_.outputUniverse, ola::NewSingleCallback(this, &TImpl::outputInfo));
        say("connected to OLA on port " + std::to_string(settings_.port) + ": levels go to universe " +
            std::to_string(settings_.outputUniverse) + ", channels come from universe " +
            std::to_string(settings_.inputUniverse) + ".");
        // Pending frames are taken first so that the replay sends the newest levels. A universe
        // just taken goes out twice, with the same levels.
        takePendingNow();
        for (const auto &out : current_)
            sendUniverse(out.first);
        return true;
    }

    void disconnect()
    {
        // Makes a second call harmless, as when the loop ends after lost() with no reconnect
        // between.
        if (!client_)
            return;
        connected_ = false;
        connectedNow_ = false;
        // The socket leaves the loop before it is closed, and the client is destroyed before the
        // socket it points to.
        ss_.RemoveReadDescriptor(socket_.get());
        client_->Stop();
        client_.reset();
        socket_->Close();
        socket_.reset();
    }

    // The client reports the closed socket from inside its own reading; the
    // connection is taken apart on the next turn of the loop.
    void closed()
    {
        // Lowered at once so that nothing is sent on the dead socket before lost() runs; frames
        // arriving meanwhile are still kept in current_.
        connected_ = false;
        connectedNow_ = false;
        ss_.Execute(ola::NewSingleCallback(this, &TImpl::lost));
    }

    void lost()
    {
        disconnect();
        say("lost the connection to OLA (olad stopped?). Levels are kept; trying again every 2 s.");
        startRetrying();
    }

    void startRetrying()
    {
        // One timer serves one outage: retry() ends it by returning false on success, and the next
        // lost() starts another.
        ss_.RegisterRepeatingTimeout(kRetryMs, ola::NewCallback(this, &TImpl::retry));
    }

    bool retry() { return !connect(); } // true: keep trying

    void registered(uint32_t universe, const ola::client::Result &result)
    {
        if (!result.Success())
            say("OLA refused input universe " + std::to_string(universe) + ": " + result.Error());
    }

    void listen(uint32_t universe)
    {
        // The insert comes first, so a universe named while offline is remembered and registered
        // by connect(); a repeated one stops here.
        if (!listened_.insert(universe).second || !connected_)
            return;
        client_->RegisterUniverse(universe, ola::client::REGISTER,
                                  ola::NewSingleCallback(this, &TImpl::registered, universe));
    }

    void outputInfo(const ola::client::Result &result, const ola::client::OlaUniverse &)
    {
        if (!result.Success())
            say("OLA has no universe " + std::to_string(settings_.outputUniverse) +
                " yet: patch an output port to it (ola_patch or olad's web page) to see the levels.");
    }

    void received(const ola::client::DMXMetadata &metadata, const ola::DmxBuffer &buffer)
    {
        if (!listened_.count(metadata.universe) || !input_)
            return;
        TDmxFrame levels{};
        // Goes in as the room in levels and comes back as the number of channels copied; the
        // channels beyond it stay 0.
        unsigned int count = levels.size();
        buffer.Get(levels.data(), &count);
        input_(metadata.universe, levels, count);
    }

    void takePending()
    {
        takePendingNow();
    }

    void takePendingNow()
    {
        // Nothing to say before a universe's first level: a bridge nobody
        // uses never blacks out a universe.
        taken_.clear();
        {
            // The swap keeps the lock short and leaves the sending outside it. The flag falls
            // under the same lock, so a later Send queues a new wake-up.
            std::lock_guard<std::mutex> lock(pendingMutex_);
            taken_.swap(pending_);
            pendingQueued_ = false;
        }
        for (const auto &[universe, frame] : taken_) {
            // Stored even while disconnected, which is what connect() replays.
            current_[universe].frame = frame;
            sendUniverse(universe);
        }
    }

    bool resendTick()
    {
        const Clock::time_point now = Clock::now();
        for (auto &[universe, out] : current_)
            if (now - out.lastSent >= std::chrono::milliseconds(kResendMs))
                sendUniverse(universe);
        return true;
    }

    void sendUniverse(uint32_t universe)
    {
        // Returning before lastSent and the count change means that a frame held back offline does
        // not count as sent.
        if (!connected_ || stopped_)
            return;
        TOutput &out = current_[universe];
        client_->SendDMX(universe, ola::DmxBuffer(out.frame.data(), out.frame.size()), ola::client::SendDMXArgs());
        out.lastSent = Clock::now();
        ++framesSent_;
    }

    void say(const std::string &line)
    {
        if (notice_)
            notice_(line);
    }

    const TSettings settings_;
    const TInput input_;
    const TNotice notice_;

    std::mutex pendingMutex_;
    std::map<uint32_t, TDmxFrame> pending_;
    bool pendingQueued_ = false;

    // The link's thread only.
    struct TOutput {
        TDmxFrame frame{};
        Clock::time_point lastSent;
    };
    std::map<uint32_t, TOutput> current_;
    std::map<uint32_t, TDmxFrame> taken_;
    std::set<uint32_t> listened_;
    bool connected_ = false;
    bool stopped_ = false;
    // Copy of connected_ that other threads may read through Connected().
    std::atomic<bool> connectedNow_{false};
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
    std::atomic<uint64_t> framesSent_{0};
    std::thread thread_;
    // Last, so that it goes first: callbacks still queued run while the rest lives.
    ola::io::SelectServer ss_;
};

TOlaLink::TOlaLink(TSettings settings, TInput input, TNotice notice)
    : impl_(std::make_unique<TImpl>(settings, std::move(input), std::move(notice)))
{
    // The bridge says what matters itself; OLA's own lines would repeat every retry.
    ola::InitLogging(ola::OLA_LOG_FATAL, ola::OLA_LOG_STDERR);
}

TOlaLink::~TOlaLink()
{
    // The thread must be joined before impl_ goes, since destroying a joinable std::thread ends
    // the process. After an earlier Stop this does nothing.
    Stop();
}

void TOlaLink::Start()
{
    impl_->Start();
}

void TOlaLink::Stop()
{
    impl_->Stop();
}

void TOlaLink::Send(const TUniverseFrames &frames)
{
    impl_->Send(frames);
}

void TOlaLink::Listen(uint32_t universe)
{
    impl_->Listen(universe);
}

bool TOlaLink::Connected() const
{
    return impl_->Connected();
}

uint64_t TOlaLink::FramesSent() const
{
    return impl_->FramesSent();
}
