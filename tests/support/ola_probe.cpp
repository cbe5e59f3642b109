// The probe's client runs on its own thread, as libola wants; each call is
// handed to that thread and waited for.
#include "ola_daemon.h"

#include <functional>
#include <future>
#include <mutex>
#include <thread>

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

namespace gxtest {

using ola::client::DMXMetadata;
using ola::client::Result;
// Shared with the callbacks: an answer that comes after the caller gave up
// still has somewhere to go.
using TDone = std::shared_ptr<std::promise<bool>>;
using TLevels = std::shared_ptr<std::vector<uint8_t>>;

// Each request of OlaProbe becomes a job queued on ss_, whose loop runs on thread_; the libola
// reply callback then fulfils the promise the caller waits on. While that loop runs, client_ and
// socket_ are touched from its thread only and so need no lock, whereas frames_ is shared with the
// callers under mutex_. A client exists from a successful connect() until drop(), and a request
// outside that span fails at once instead of waiting.
class OlaProbe::TImpl {
public:
    explicit TImpl(uint16_t port) : port_(port)
    {
        ola::InitLogging(ola::OLA_LOG_FATAL, ola::OLA_LOG_STDERR);
        // Started in the body, not the initializer list: ss_ is declared after thread_ and would
        // not be constructed yet.
        thread_ = std::thread([this] { ss_.Run(); });
    }
    ~TImpl()
    {
        // The connection is torn down while the loop still runs, because drop() belongs on its
        // thread; after Terminate() the job would not be run.
        call([this](const TDone &done) {
            drop();
            done->set_value(true);
        });
        ss_.Terminate();
        thread_.join();
    }

    // Runs work on the client's thread; it sets the promise when olad answered.
    bool call(const std::function<void(const TDone &)> &work, int ms = 5000)
    {
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = done->get_future();
        // The job lives on the heap with its own copy of work, since this call can return before
        // it runs; runJob() deletes it.
        auto job = new std::function<void()>([work, done] { work(done); });
        ss_.Execute(ola::NewSingleCallback(&TImpl::runJob, job));
        if (answer.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready)
            return false;
        return answer.get();
    }

    bool connect()
    {
        return call([this](const TDone &done) {
            if (client_) {
                done->set_value(true);
                return;
            }
            using namespace ola::network;
            socket_.reset(TCPSocket::Connect(IPV4SocketAddress(IPV4Address::Loopback(), port_)));
            if (!socket_) {
                done->set_value(false);
                return;
            }
            client_ = std::make_unique<ola::client::OlaClient>(socket_.get());
            client_->Setup();
            // A single-use callback is enough here, as each new client gets its own; frames arrive
            // repeatedly and need the permanent kind.
            client_->SetCloseHandler(ola::NewSingleCallback(this, &TImpl::closed));
            client_->SetDMXCallback(ola::NewCallback(this, &TImpl::received));
            ss_.AddReadDescriptor(socket_.get());
            done->set_value(true);
        });
    }

    // Null while not connected. Ask for it inside a job, since drop() can destroy the client
    // between two jobs.
    ola::client::OlaClient *client() { return client_.get(); }

    static void answered(TDone done, const Result &result) { done->set_value(result.Success()); }
    static void fetched(TDone done, TLevels into, const Result &result,
                        const DMXMetadata &, const ola::DmxBuffer &buffer)
    {
        // Levels are padded to a full universe, so 3 received slots become 512 with 509 zeros.
        // They are stored before the promise is set, which makes them visible to the waiting
        // thread.
        if (result.Success()) {
            into->assign(buffer.GetRaw(), buffer.GetRaw() + buffer.Size());
            into->resize(512, 0);
        }
        done->set_value(result.Success());
    }

    mutable std::mutex mutex_;
    std::vector<TFrame> frames_;

private:
    static void runJob(std::function<void()> *job)
    {
        (*job)();
        delete job;
    }
    void received(const DMXMetadata &metadata, const ola::DmxBuffer &buffer)
    {
        // The arrival time is taken before the lock, so a reader holding the mutex does not delay
        // it.
        TFrame f{metadata.universe, std::vector<uint8_t>(buffer.GetRaw(), buffer.GetRaw() + buffer.Size()),
                 std::chrono::steady_clock::now()};
        f.levels.resize(512, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back(std::move(f));
    }
    // Called from within the client's own handling of the close, so destroying it is left to a
    // later job.
    void closed() { ss_.Execute(ola::NewSingleCallback(this, &TImpl::drop)); }
    // Does nothing without a client, so a queued close followed by the destructor is harmless. The
    // socket leaves the loop first, and the client goes before the socket it points to.
    void drop()
    {
        if (!client_)
            return;
        ss_.RemoveReadDescriptor(socket_.get());
        client_->Stop();
        client_.reset();
        socket_->Close();
        socket_.reset();
    }

    uint16_t port_;
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
    std::thread thread_;
    ola::io::SelectServer ss_;
};

OlaProbe::OlaProbe(uint16_t port) : impl_(std::make_unique<TImpl>(port)) {}

OlaProbe::~OlaProbe() = default;

bool OlaProbe::Connect(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!impl_->connect()) {
        // Checked only after a failure, so at least one attempt is made. With ms = 100 and instant
        // refusals, attempts fall near 0, 50 and 100 ms; one that hangs can overrun the deadline
        // by its own timeout.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool OlaProbe::Patch(unsigned device, unsigned port, bool output, unsigned universe)
{
    return impl_->call([=, this](const TDone &done) {
        if (!impl_->client())
            return done->set_value(false);
        impl_->client()->Patch(device, port, output ? ola::client::OUTPUT_PORT : ola::client::INPUT_PORT,
                               ola::client::PATCH, universe,
                               ola::NewSingleCallback(&TImpl::answered, done));
    });
}

bool OlaProbe::Fetch(unsigned universe, std::vector<uint8_t> &levels)
{
    // A late reply writes here rather than into the caller's vector, which may be gone by then;
    // levels stays unchanged on failure.
    auto into = std::make_shared<std::vector<uint8_t>>();
    const bool ok = impl_->call([=, this](const TDone &done) {
        if (!impl_->client())
            return done->set_value(false);
        impl_->client()->FetchDMX(universe, ola::NewSingleCallback(&TImpl::fetched, done, into));
    });
    if (ok)
        levels = *into;
    return ok;
}

bool OlaProbe::Send(unsigned universe, const std::vector<uint8_t> &levels)
{
    return impl_->call([=, this](const TDone &done) {
        if (!impl_->client())
            return done->set_value(false);
        // Passing a callback makes libola request an acknowledgement, so true means olad answered
        // the send. A DmxBuffer holds at most 512 slots and drops the rest.
        ola::client::SendDMXArgs args(ola::NewSingleCallback(&TImpl::answered, done));
        impl_->client()->SendDMX(universe, ola::DmxBuffer(levels.data(), levels.size()), args);
    });
}

bool OlaProbe::Register(unsigned universe)
{
    return impl_->call([=, this](const TDone &done) {
        if (!impl_->client())
            return done->set_value(false);
        // Frames of all registered universes land in the same list, told apart by their universe
        // field.
        impl_->client()->RegisterUniverse(universe, ola::client::REGISTER,
                                          ola::NewSingleCallback(&TImpl::answered, done));
    });
}

std::vector<OlaProbe::TFrame> OlaProbe::Frames() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    return impl_->frames_;
}

size_t OlaProbe::FrameCount() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    return impl_->frames_.size();
}

void OlaProbe::ClearFrames()
{
    std::lock_guard<std::mutex> lock(impl_->mutex_);
    impl_->frames_.clear();
}

} // namespace gxtest
