// The test's second Link peer (tests/link/link_peer.cpp) in a process of its
// own, spoken to through its standard input and output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>

#ifndef GX_LINK_PEER
#error "GX_LINK_PEER must name the built link_peer program"
#endif

namespace gxtest {

// Starts the peer program with a pipe to its input and one from its output, then talks to it one
// text line at a time. Send writes a request, Line takes the next reply out of buffer_, and
// Command and StateAt pair the two, so an unread reply would be taken for the answer to a later
// command. Destruction asks the peer to quit, waits for it and closes the reply pipe last.
class TLinkPeer {
public:
    explicit TLinkPeer(double bpm)
    {
        const std::string tempo = std::to_string(bpm); // nothing is allocated after fork
        int toPeer[2], fromPeer[2];
        if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // dup2's copies lack O_CLOEXEC, so only descriptors 0 and 1 stay open across execl.
            dup2(toPeer[0], 0);
            dup2(fromPeer[1], 1);
            execl(GX_LINK_PEER, GX_LINK_PEER, tempo.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        // With the parent's copy of the write end closed, read() reports end of file once the peer
        // exits.
        close(toPeer[0]);
        close(fromPeer[1]);
        in_ = toPeer[1];
        out_ = fromPeer[0];
    }
    ~TLinkPeer()
    {
        Quit();
        if (pid_ > 0) {
            int status = 0;
            // Up to 200 waits of 10 ms, about 2 s. Once the peer is reaped here, the next waitpid
            // answers -1, not 0, and the kill is skipped.
            for (int k = 0; k < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++k)
                usleep(10000);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (out_ >= 0)
            close(out_);
    }

    // False when the peer is gone.
    bool Send(const std::string &line)
    {
        const std::string text = line + "\n";
        return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next line the peer writes ("" after 3 s without one).
    std::string Line()
    {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 3000) <= 0)
                return "";
            char chunk[512];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0)
                return "";
            // One read may bring part of a line or several; the rest stays for later calls.
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // The peer's answer; "" when it is gone.
    std::string Command(const std::string &line)
    {
        return Send(line) ? Line() : std::string();
    }

    struct TState {
        double tempo = 0, beat = 0, phase = 0;
        // Stays -1 when the reply is empty.
        int peers = -1;
    };
    TState StateAt(int64_t micros)
    {
        TState s;
        std::istringstream in(Command("state " + std::to_string(micros)));
        std::string word;
        in >> word >> s.tempo >> word >> s.beat >> word >> s.phase >> word >> s.peers;
        return s;
    }

    void Quit()
    {
        if (in_ < 0)
            return;
        Send("quit");
        close(in_);
        in_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

} // namespace gxtest
