// A value handed from one thread to another where only the newest counts: the
// first hand-over since the last take asks for the taker to be woken, later
// ones only replace the value.
#pragma once

#include <mutex>

template <typename T>
class THandOver {
public:
    // true when the taker has to be woken.
    bool Put(const T &value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = value;
        given_ = true;
        if (queued_)
            return false;
        queued_ = true;
        return true;
    }
    // The newest value into *into; false while nothing was ever put.
    bool Take(T *into)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_ = false;
        if (given_)
            *into = value_;
        return given_;
    }

private:
    std::mutex mutex_;
    T value_{};
    bool given_ = false;
    bool queued_ = false;
};
