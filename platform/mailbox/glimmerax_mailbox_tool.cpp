// glimmerax-mailbox: look at and use the mailbox from a shell.
//   glimmerax-mailbox list
//   glimmerax-mailbox post --class CLASS [--title TITLE] NAME WPARAM LPARAM
//   glimmerax-mailbox listen --class CLASS [--title TITLE] [--count N]
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gx_mailbox.h"

namespace {

// Returns the exit status as well: 0 when help was asked for, 2 when it is printed to stderr for a
// wrong call.
int Usage(FILE *to)
{
    std::fputs("usage: glimmerax-mailbox list\n"
               "       glimmerax-mailbox post --class CLASS [--title TITLE] NAME WPARAM LPARAM\n"
               "       glimmerax-mailbox listen --class CLASS [--title TITLE] [--count N]\n"
               "list prints the live receivers (class, title, process id), one per line, tab-separated.\n"
               "post sends one message to every receiver of the class, or to the first one with the\n"
               "title; it fails when no receiver takes it.\n"
               "listen creates a receiver and prints each message it gets (name, wParam, lParam)\n"
               "until N messages arrived, a close request came, or it is interrupted.\n",
               to);
    return to == stdout ? 0 : 2;
}

// Base 0 lets the prefix choose the notation, so "0x10" is 16 and "010" is 8. Empty text, trailing
// characters and values out of range are refused, but value is overwritten even then.
bool ParseNumber(const char *text, long long &value)
{
    char *end = nullptr;
    // strtoll does not clear errno on success, so an old error would look like an overflow.
    errno = 0;
    value = std::strtoll(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

struct TArgs {
    std::string className;
    std::string title;
    // Tells an empty title that was given from no title at all, which Post treats differently.
    bool hasTitle = false;
    // 0 means no limit.
    long long count = 0;
    std::vector<std::string> rest;
};

bool Parse(int argc, char **argv, TArgs &args)
{
    // Starts after the program name and the verb.
    for (int k = 2; k < argc; ++k) {
        const std::string a = argv[k];
        // An option without a value after it joins the plain arguments, as does a negative number
        // such as -1, which post needs for its parameters.
        if ((a == "--class" || a == "--title" || a == "--count") && k + 1 < argc) {
            const char *v = argv[++k];
            if (a == "--class")
                args.className = v;
            else if (a == "--title") {
                args.title = v;
                args.hasTitle = true;
            } else if (!ParseNumber(v, args.count) || args.count < 0) {
                std::fprintf(stderr, "glimmerax-mailbox: --count needs a number, not \"%s\"\n", v);
                return false;
            }
        } else {
            args.rest.push_back(a);
        }
    }
    return true;
}

int List()
{
    std::string error;
    // Asked first for its error text, since ListReceivers gives an empty list both when the folder
    // is unavailable and when nobody listens.
    if (gx::mailbox::MailboxFolder(&error).empty()) {
        std::fprintf(stderr, "glimmerax-mailbox: %s\n", error.c_str());
        return 1;
    }
    // Listing also removes socket files whose process or reader is gone.
    for (const auto &r : gx::mailbox::ListReceivers())
        std::printf("%s\t%s\t%lld\n", r.className.c_str(), r.title.c_str(), static_cast<long long>(r.pid));
    return 0;
}

int Post(const TArgs &args)
{
    long long w = 0;
    long long l = 0;
    if (args.className.empty() || args.rest.size() != 3 || !ParseNumber(args.rest[1].c_str(), w) ||
        !ParseNumber(args.rest[2].c_str(), l))
        return Usage(stderr);
    std::string error;
    if (gx::mailbox::MailboxFolder(&error).empty()) {
        std::fprintf(stderr, "glimmerax-mailbox: %s\n", error.c_str());
        return 1;
    }
    // A negative wParam wraps to unsigned, so -1 is sent as 18446744073709551615.
    gx::mailbox::TMessage m{args.rest[0], static_cast<uint64_t>(w), static_cast<int64_t>(l)};
    // With a title, one receiver is enough; without one, the message goes to the whole class and
    // success means that at least one took it.
    const bool taken = args.hasTitle ? gx::mailbox::PostTo(args.className, args.title, m)
                                     : gx::mailbox::PostToClass(args.className, m) > 0;
    if (!taken) {
        std::fprintf(stderr, "glimmerax-mailbox: no receiver of class \"%s\"%s%s%s took the message\n",
                     args.className.c_str(), args.hasTitle ? " titled \"" : "",
                     args.hasTitle ? args.title.c_str() : "", args.hasTitle ? "\"" : "");
        return 1;
    }
    return 0;
}

int Listen(int argc, char **argv, const TArgs &args)
{
    if (args.className.empty() || !args.rest.empty())
        return Usage(stderr);
    // Must exist before the receiver, whose socket notifier depends on Qt's event loop. The
    // handler's captured variables are declared ahead of the receiver too, so they outlive it.
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    long long seen = 0;
    std::string error;
    auto receiver = gx::mailbox::TReceiver::Create(
        args.className, args.title,
        [&](const gx::mailbox::TMessage &m) {
            std::printf("%s %llu %lld\n", m.name.c_str(), static_cast<unsigned long long>(m.wParam),
                        static_cast<long long>(m.lParam));
            // Output to a pipe is buffered, so without the flush a reading script would see
            // messages late.
            std::fflush(stdout);
            // A close request is printed like other messages but ends the loop without being
            // counted. With --count 2 the second message quits.
            if (m.name == gx::mailbox::kCloseMessage || (args.count > 0 && ++seen >= args.count))
                QCoreApplication::quit();
        },
        &error);
    if (!receiver) {
        std::fprintf(stderr, "glimmerax-mailbox: %s\n", error.c_str());
        return 1;
    }
    // Printed once the socket is bound, so a script that waits for this line can post straight
    // away.
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage(stderr);
    const std::string verb = argv[1];
    if (verb == "--help" || verb == "-h")
        return Usage(stdout);
    TArgs args;
    // Parse has already printed its complaint, so only the status is left to return.
    if (!Parse(argc, argv, args))
        return 2;
    if (verb == "list")
        return List();
    if (verb == "post")
        return Post(args);
    if (verb == "listen")
        return Listen(argc, argv, args);
    return Usage(stderr);
}
