// TMidiIn: one RtMidi input per open port, each with its own parser and queue
// (RtMidi calls each from a thread of its own), read together by the pass.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "gx_midi.h"
#include "keeper.h"
#include "ports.h"

namespace gx::midi {

namespace {

constexpr size_t kQueueEvents = 8192; // 8 s of a busy controller at 1000 a second

struct TPortReader {
    std::string name;
    TParser parser;
    TSpscQueue<TEvent, kQueueEvents> queue;
    std::unique_ptr<RtMidiIn> in;

    static void Arrived(double, std::vector<unsigned char> *message, void *self)
    {
        auto *r = static_cast<TPortReader *>(self);
        if (!message || message->empty())
            return;
        r->parser.Feed(message->data(), message->size(), SteadyNowNs(),
                       [r](const TEvent &e) { r->queue.Push(e); });
    }
};

class TMidiInImpl final : public TMidiIn {
public:
    explicit TMidiInImpl(std::string wanted)
        : wanted_(std::move(wanted)), keeper_([this] { LookNow(); }, [] {}, [this] { CloseAll(); })
    {
    }
    ~TMidiInImpl() override { keeper_.Stop(); }

    void Look(uint64_t nowMs) override { keeper_.Look(nowMs); }

    size_t Read(TEvent *out, size_t max) override
    {
        // The keeper holds the list only to add or take out a port; then this
        // pass reads nothing and the events wait for the next one.
        std::unique_lock<std::mutex> lock(readersMutex_, std::try_to_lock);
        if (!lock)
            return 0;
        size_t n = 0;
        for (auto &r : readers_)
            n += r->queue.Pop(out + n, max - n);
        return n;
    }

    TPortState State() const override { return keeper_.state.load(); }
    std::string OpenPorts() const override { return keeper_.OpenNames(); }
    uint64_t Dropped() const override
    {
        return dropped_.load(std::memory_order_relaxed);
    }
    bool TakeLost() override { return keeper_.lost.exchange(false); }

private:
    static void Close(TPortReader &r)
    {
        try {
            r.in->cancelCallback();
            r.in->closePort();
        } catch (const RtMidiError &) {
        }
    }

    // On the keeper thread, as it ends.
    void CloseAll()
    {
        std::vector<std::unique_ptr<TPortReader>> all;
        {
            std::lock_guard<std::mutex> lock(readersMutex_);
            all.swap(readers_);
        }
        for (auto &r : all)
            Close(*r);
        all.clear();
        lister_.reset();
    }

    // On the keeper thread.
    void LookNow()
    {
        if (!lister_)
            lister_ = NewIn();
        const std::vector<std::string> names = lister_ ? ListPorts(*lister_) : std::vector<std::string>{};
        std::vector<std::string> targets;
        if (wanted_.empty()) {
            targets = names;
        } else if (const std::string *found = FindWanted(names, wanted_)) {
            targets.push_back(*found);
        }

        // Ports that went away (or are no longer the one wanted) close.
        std::vector<std::unique_ptr<TPortReader>> gone;
        {
            std::lock_guard<std::mutex> lock(readersMutex_);
            for (auto it = readers_.begin(); it != readers_.end();) {
                if (std::find(targets.begin(), targets.end(), (*it)->name) == targets.end()) {
                    gone.push_back(std::move(*it));
                    it = readers_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto &r : gone) {
            dropped_.fetch_add(r->queue.Dropped(), std::memory_order_relaxed);
            Close(*r);
            if (!wanted_.empty())
                keeper_.lost.store(true);
        }

        for (const std::string &t : targets) {
            bool open = false;
            for (auto &r : readers_) // only this thread changes the list
                open = open || r->name == t;
            if (open)
                continue;
            auto r = std::make_unique<TPortReader>();
            r->name = t;
            r->in = NewIn();
            if (!r->in)
                continue;
            r->in->setCallback(&TPortReader::Arrived, r.get());
            if (!OpenByName(*r->in, t, "in"))
                continue;
            std::lock_guard<std::mutex> lock(readersMutex_);
            readers_.push_back(std::move(r));
        }

        std::string open;
        for (auto &r : readers_)
            open += (open.empty() ? "" : ", ") + r->name;
        keeper_.SetOpenNames(open);
        keeper_.state.store(readers_.empty() ? TPortState::Missing : TPortState::Open);
    }

    const std::string wanted_;
    std::unique_ptr<RtMidiIn> lister_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<TPortReader>> readers_;
    std::atomic<uint64_t> dropped_{0};
    TKeeper keeper_; // last: its thread starts once everything above exists
};

} // namespace

std::unique_ptr<TMidiIn> TMidiIn::Create(const std::string &portName)
{
    return std::make_unique<TMidiInImpl>(portName);
}

} // namespace gx::midi
