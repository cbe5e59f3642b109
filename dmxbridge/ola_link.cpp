/*
 * Runs the OLA client on a thread of its own, inside a SelectServer loop. Frames enter through
 * Send() on the caller's thread and cross over in pending_; the loop takes the newest one, sends
 * it and repeats it when nothing was sent for a while. Frames of the input universe go the other
 * way through the input callback, which is called on the link's thread. If OLA is absent or the
 * connection drops, a repeating timeout tries to connect again while the newest frame is kept.
 */
#include "ola_link.h"

#include "hand_over.h"

#include <atomic>
#include <chrono>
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

class TOlaLink::TImpl {
public:
    TImpl(TSettings settings, TInput input, TNotice notice)
        : settings_(settings), input_(std::move(input)), notice_(std::move(notice))
    {
        current_.fill(0);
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
        // Terminate ends ss_.Run() from outside; the join then waits until run() has taken the
        // connection apart.
        ss_.Terminate();
        thread_.join();
    }

    void Send(const TDmxFrame &frame)
    {
        // Put returns true just for the first frame since the last take, so a fast sender queues
        // one callback rather than one per frame.
        if (pending_.Put(frame))
            ss_.Execute(ola::NewSingleCallback(this, &TImpl::takePending));
    }

    uint64_t FramesSent() const { return framesSent_; }

private:
    void run()
    {
        if (!connect()) {
            say("OLA is not reachable: no olad answers on 127.0.0.1:" + std::to_string(settings_.port) +
                ". Levels are kept; trying again every 2 s (start olad, see README).");
            startRetrying();
        }
        // Registered once here and not in connect(), so reconnecting does not add a second tick.
        ss_.RegisterRepeatingTimeout(250, ola::NewCallback(this, &TImpl::resendTick));
        ss_.Run();
        disconnect();
        // Callbacks still queued can run when ss_ is destroyed; this flag keeps them from sending.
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
        if (!client_->Setup()) {
            // The client goes before the socket because it was built on a bare pointer to it.
            client_.reset();
            socket_.reset();
            return false;
        }
        client_->SetCloseHandler(ola::NewSingleCallback(this, &TImpl::closed));
        client_->SetDMXCallback(ola::NewCallback(this, &TImpl::received));
        ss_.AddReadDescriptor(socket_.get());
        connected_ = true;
        client_->RegisterUniverse(settings_.inputUniverse, ola::client::REGISTER,
                                  ola::NewSingleCallback(this, &TImpl::registered));
        client_->FetchUniverseInfo(settings_.outputUniverse, ola::NewSingleCallback(this, &TImpl::outputInfo));
        say("connected to OLA on port " + std::to_string(settings_.port) + ": levels go to universe " +
            std::to_string(settings_.outputUniverse) + ", channels come from universe " +
            std::to_string(settings_.inputUniverse) + ".");
        // Take keeps returning true once a frame was ever put, so after a reconnect the newest
        // frame goes out again even if it was already taken while offline.
        takePendingNow();
        return true;
    }

    void disconnect()
    {
        if (!client_)
            return;
        connected_ = false;
        // The loop and the client both hold bare pointers to the socket, so it leaves the loop
        // first, then the client is destroyed, and the socket goes last.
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
        // Cleared at once, so a send that runs before lost() does not use the dead connection.
        connected_ = false;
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
        ss_.RegisterRepeatingTimeout(kRetryMs, ola::NewCallback(this, &TImpl::retry));
    }

    // A repeating timeout is dropped when its callback returns false, so a successful connect ends
    // the retries.
    bool retry() { return !connect(); } // true: keep trying

    void registered(const ola::client::Result &result)
    {
        if (!result.Success())
            say("OLA refused input universe " + std::to_string(settings_.inputUniverse) + ": " + result.Error());
    }

    void outputInfo(const ola::client::Result &result, const ola::client::OlaUniverse &)
    {
        if (!result.Success())
            say("OLA has no universe " + std::to_string(settings_.outputUniverse) +
                " yet: patch an output port to it (ola_patch or olad's web page) to see the levels.");
    }

    void received(const ola::client::DMXMetadata &metadata, const ola::DmxBuffer &buffer)
    {
        if (metadata.universe != settings_.inputUniverse || !input_)
            return;
        TDmxFrame levels{};
        // Get reads count as the room available and sets it to the number of slots copied; slots
        // beyond that stay 0.
        unsigned int count = levels.size();
        buffer.Get(levels.data(), &count);
        input_(levels, count);
    }

    void takePending()
    {
        takePendingNow();
    }

    void takePendingNow()
    {
        // Nothing to say before the first level: a bridge nobody uses never
        // blacks out a universe.
        if (pending_.Take(&current_))
            sendCurrent();
    }

    bool resendTick()
    {
        // Looked at every 250 ms, so the gap between repeats can exceed kResendMs by about one
        // tick. sentOnce_ keeps the tick quiet until a real frame has gone out.
        if (connected_ && sentOnce_ && Clock::now() - lastSent_ >= std::chrono::milliseconds(kResendMs))
            sendCurrent();
        return true;
    }

    void sendCurrent()
    {
        // Without a connection the frame simply stays in current_, where connect() finds the
        // newest state to send.
        if (!connected_ || stopped_)
            return;
        client_->SendDMX(settings_.outputUniverse, ola::DmxBuffer(current_.data(), current_.size()),
                         ola::client::SendDMXArgs());
        lastSent_ = Clock::now();
        sentOnce_ = true;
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

    // Shared by both threads: Send() puts, the loop takes.
    THandOver<TDmxFrame> pending_;

    // The link's thread only.
    TDmxFrame current_;
    bool connected_ = false;
    bool sentOnce_ = false;
    bool stopped_ = false;
    Clock::time_point lastSent_;
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
    // Atomic because the link's thread counts while other threads may read the total.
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
    // The thread must be joined before impl_ goes, as destroying a joinable std::thread ends the
    // program.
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

void TOlaLink::Send(const TDmxFrame &frame)
{
    impl_->Send(frame);
}

uint64_t TOlaLink::FramesSent() const
{
    return impl_->FramesSent();
}
