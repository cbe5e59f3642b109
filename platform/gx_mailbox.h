// The mailbox: messages between the programs of one user on one machine, in
// place of posted window messages. A receiver is a (class, title) pair owned by
// a process, bound as a Unix datagram socket in $XDG_RUNTIME_DIR/glimmerax/
// (fallback ~/.glimmerax-mailbox/). Senders find receivers by class, and by
// title where asked; nothing ever waits for an answer.
//
// Threads: receivers are created, read and destroyed on the thread that runs
// the Qt event loop they were created on (the main thread). Posting and the
// queries may run on any thread; posting never blocks.
//
// The wire format is documented in docs/MAILBOX.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define GX_MAILBOX_API __attribute__((visibility("default")))
#else
#define GX_MAILBOX_API
#endif

namespace gx::mailbox {

// One posted message: a registered-message name ("glimmerax_beat", "DMXBRIDGE",
// "WM_CLOSE", ...) and its two parameters.
struct TMessage {
    std::string name;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// A live receiver as the folder shows it.
struct TReceiverInfo {
    std::string className;
    std::string title;
    int64_t pid = 0;
};

// The close request a host or a user sends to end a companion program.
inline constexpr const char *kCloseMessage = "WM_CLOSE";

class GX_MAILBOX_API TReceiver {
public:
    using THandler = std::function<void(const TMessage &)>;

    // Binds the receiver and starts reading it on the current thread's event
    // loop; every well-formed message goes to handler. Answers null, with the
    // reason in *error, when the mailbox folder is unsafe or the socket cannot be
    // bound.
    static std::unique_ptr<TReceiver> Create(const std::string &className, const std::string &title,
                                             THandler handler, std::string *error = nullptr);
    virtual ~TReceiver() = default; // unbinds and removes the socket

    virtual const std::string &ClassName() const = 0;
    virtual const std::string &Title() const = 0;
    // Datagrams that were not well-formed messages and were dropped unread.
    virtual uint64_t DroppedCount() const = 0;

protected:
    TReceiver() = default;
};

// Posts to every live receiver of the class; answers how many took the message.
GX_MAILBOX_API int PostToClass(const std::string &className, const TMessage &message);
// Posts to the first live receiver of the class with that title; false when none took it.
GX_MAILBOX_API bool PostTo(const std::string &className, const std::string &title, const TMessage &message);
// Several messages for the same receivers, travelling together: each receiver
// takes them as few datagrams (and wake-ups) as their size allows and hands them
// to its handler one by one, in order, as it hands on single posts. A receiver
// that refuses one datagram (its queue is full) is sent nothing more of the
// list, so what it took is always the list's beginning. A list that holds a
// message that cannot travel (an empty, long or non-text name) is not posted;
// an empty list posts nothing.
//
// To every live receiver of the class; answers how many took the whole list.
GX_MAILBOX_API int PostBatchToClass(const std::string &className, const std::vector<TMessage> &messages);
// To the first live receiver of the class with that title; answers how many
// messages, from the first on, it took (0 when none took any).
GX_MAILBOX_API size_t PostBatchTo(const std::string &className, const std::string &title,
                                  const std::vector<TMessage> &messages);
// Whether a live receiver of the class (and the title, when given) exists.
GX_MAILBOX_API bool ReceiverExists(const std::string &className, const std::string *title = nullptr);
// Every live receiver; sockets of dead processes are removed on the way.
GX_MAILBOX_API std::vector<TReceiverInfo> ListReceivers();
// The mailbox folder, created 0700 when missing; empty (and *error set) when it is
// unsafe: owned by another user, or open to group or others.
GX_MAILBOX_API std::string MailboxFolder(std::string *error = nullptr);

} // namespace gx::mailbox
