/*
 * Carries values from the caller's thread to a worker that owns the liblo address and does the
 * sending. Each input has one slot, so a newer value replaces one not yet sent. Callers store
 * their data first and bump wakes_ last; the worker reads wakes_ first and looks at the data
 * after, and this opposite order keeps a change from being slept through. The destination crosses
 * under the mutex, with generation_ telling the worker to copy it again.
 */
#include "osc_sender.h"

#include <chrono>

#include <lo/lo.h>

#include "glimmerax_module.h"

namespace gxosc {

TOscSender::TOscSender()
{
    // 0 is a value to send, so -1 marks an empty slot; this must be done before the thread starts
    // reading.
    for (auto &p : pending_)
        p.store(-1);
    thread_ = std::thread([this] { Run(); });
}

TOscSender::~TOscSender()
{
    // Set before the wake, so that the woken thread finds it and leaves its loop; join would
    // otherwise wait for ever.
    stopping_ = true;
    wakes_.fetch_add(1);
    wakes_.notify_all();
    thread_.join();
}

void TOscSender::SetDestination(const std::string &host, const std::string &port,
                                const std::array<TTarget, kOutPorts> &targets)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        host_ = host;
        port_ = port;
        targets_ = targets;
        ++generation_;
    }
    wakes_.fetch_add(1);
    wakes_.notify_one();
}

void TOscSender::Changed(int k, uint16_t value)
{
    if (k < 0 || k >= kOutPorts)
        return;
    // Relaxed is enough, as the release store to wanted_ publishes the value to the thread that
    // reads true there.
    pending_[k].store(value, std::memory_order_relaxed);
    wanted_.store(true, std::memory_order_release);
    wakes_.fetch_add(1, std::memory_order_release);
    wakes_.notify_one();
}

void TOscSender::Run()
{
    lo_address address = nullptr;
    // Differs from the initial generation 0, so the first round copies the destination.
    uint64_t seen = ~uint64_t(0);
    std::array<TTarget, kOutPorts> targets;
    while (!stopping_.load()) {
        const uint32_t wakes = wakes_.load(std::memory_order_acquire);
        if (generation_.load() != seen) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read again under the lock, so the number belongs to the targets and host copied with
            // it.
            seen = generation_.load();
            targets = targets_;
            if (address)
                lo_address_free(address);
            address = host_.empty() ? nullptr : lo_address_new(host_.c_str(), port_.c_str());
        }
        if (wanted_.load()) {
            // The rest of the pass's changes come within this time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Cleared before the slots are emptied: a change arriving during the send sets it
            // again and gets another round.
            wanted_.store(false);
            SendPending(address, targets);
        }
        wakes_.wait(wakes, std::memory_order_acquire); // at once when a wake came meanwhile
    }
    if (address)
        lo_address_free(address);
}

void TOscSender::SendPending(lo_address address, const std::array<TTarget, kOutPorts> &targets)
{
    lo_bundle bundle = lo_bundle_new(LO_TT_IMMEDIATE);
    int messages = 0;
    for (int k = 0; k < kOutPorts; ++k) {
        // Takes the value and empties the slot in one step. This happens even for an input without
        // an address or with no host set, so old values do not pile up for a later destination.
        const int32_t v = pending_[k].exchange(-1);
        if (v < 0 || targets[k].address.empty())
            continue;
        lo_message m = lo_message_new();
        switch (targets[k].as) {
        case TSendAs::Float: lo_message_add_float(m, static_cast<float>(v) / GX_VALUE_MAX); break;
        // Adding half the divisor rounds to the nearest step; v = GX_VALUE_MAX gives 127.
        case TSendAs::Int127: lo_message_add_int32(m, (v * 127 + GX_VALUE_MAX / 2) / GX_VALUE_MAX); break;
        case TSendAs::Int5119: lo_message_add_int32(m, v); break;
        }
        lo_bundle_add_message(bundle, targets[k].address.c_str(), m);
        ++messages;
    }
    if (messages > 0 && address) {
        if (lo_send_bundle(address, bundle) >= 0)
            sent_.fetch_add(1);
        else
            failed_.fetch_add(1);
    }
    // Frees the messages along with the bundle, whether or not it was sent.
    lo_bundle_free_recursive(bundle);
}

} // namespace gxosc
