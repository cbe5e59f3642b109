// A FIFO where a program expects a file, and a guard that a step reading it
// comes back: the test holds the FIFO open for writing, so a reader that opens
// it does not block in open() but in read(); when the step has not come back
// in time, the test lets go of the FIFO (the reader sees its end) and says so.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoInPlace {
public:
    explicit FifoInPlace(const QString &path) : path_(QFile::encodeName(path))
    {
        made_ = mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            writer_ = ::open(path_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~FifoInPlace()
    {
        release();
        if (made_)
            ::unlink(path_.constData());
    }
    FifoInPlace(const FifoInPlace &) = delete;
    FifoInPlace &operator=(const FifoInPlace &) = delete;

    bool Made() const { return made_ && writer_ >= 0; }
    bool StillAFifo() const
    {
        struct stat st {};
        return stat(path_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    // Runs step; true when it came back within ms on its own.
    bool Returns(const std::function<void()> &step, int ms = 3000)
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread t([&] {
            step();
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        bool inTime = false;
        {
            std::unique_lock<std::mutex> lock(m);
            inTime = cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; });
        }
        if (!inTime)
            release();
        t.join();
        return inTime;
    }

private:
    void release()
    {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }
    QByteArray path_;
    bool made_ = false;
    int writer_ = -1;
};
