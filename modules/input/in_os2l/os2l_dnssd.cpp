/*
 * Announces a TCP port as an "_os2l._tcp" service through the Avahi daemon for as long as the
 * object lives. Once the client is running, ClientChanged calls Publish, which fills the entry
 * group and commits it; GroupChanged then hears the outcome. A name collision at either step leads
 * to Rename and another Publish. Errors are kept as text for Problem(), and an established group
 * clears them.
 */
#include "os2l_dnssd.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <mutex>

namespace gx::os2l {

// group and name need no lock: the callbacks use them, and the constructor and destructor touch
// them only while Avahi's thread is not running.
struct TAdvertisement::Impl {
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    AvahiEntryGroup *group = nullptr;
    uint16_t port = 0;
    char *name = nullptr;
    mutable std::mutex lock; // guards problem (Avahi's thread writes it)
    std::string problem;

    void SetProblem(const std::string &text)
    {
        std::lock_guard<std::mutex> l(lock);
        problem = text;
    }

    // Runs on Avahi's thread (or inside avahi_client_new).
    void Publish(AvahiClient *c)
    {
        // Uses c and not the client member, which is still null when the callback runs inside
        // avahi_client_new. The group is made once and reused after resets.
        if (!group)
            group = avahi_entry_group_new(c, &Impl::GroupChanged, this);
        if (!group) {
            SetProblem(avahi_strerror(avahi_client_errno(c)));
            return;
        }
        // Entries already there mean the service was added before; adding it again would collide
        // with itself.
        if (!avahi_entry_group_is_empty(group))
            return;
        const int r = avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                    name, "_os2l._tcp", nullptr, nullptr, port, nullptr);
        // A collision known at once. Rename also resets the group, so the second Publish gets past
        // the check for an empty one.
        if (r == AVAHI_ERR_COLLISION) {
            Rename();
            Publish(c);
            return;
        }
        // A failed add has its error in r; a failed commit leaves it with the client.
        if (r < 0 || avahi_entry_group_commit(group) < 0)
            SetProblem(avahi_strerror(r < 0 ? r : avahi_client_errno(c)));
    }

    void Rename()
    {
        // The new name is derived from the old one, so the old one is freed only afterwards.
        char *other = avahi_alternative_service_name(name);
        avahi_free(name);
        name = other;
        if (group)
            avahi_entry_group_reset(group);
    }

    static void GroupChanged(AvahiEntryGroup *g, AvahiEntryGroupState state, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            self->Rename();
            self->Publish(avahi_entry_group_get_client(g));
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            self->SetProblem(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(g))));
        } else if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
            self->SetProblem("");
        }
    }

    static void ClientChanged(AvahiClient *c, AvahiClientState state, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING: self->Publish(c); break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The daemon's own host name is not settled, so the entries are withdrawn; the next
            // S_RUNNING publishes them again.
            if (self->group)
                avahi_entry_group_reset(self->group);
            break;
        case AVAHI_CLIENT_FAILURE: self->SetProblem(avahi_strerror(avahi_client_errno(c))); break;
        default: break;
        }
    }
};

TAdvertisement::TAdvertisement(uint16_t port) : impl_(std::make_unique<Impl>())
{
    impl_->port = port;
    impl_->name = avahi_strdup("Glimmerax");
    impl_->poll = avahi_threaded_poll_new();
    if (!impl_->poll) {
        impl_->SetProblem("no event loop for Avahi");
        return;
    }
    int error = 0;
    // The client is set up before the thread starts, so nothing else runs callbacks meanwhile.
    impl_->client = avahi_client_new(avahi_threaded_poll_get(impl_->poll), AvahiClientFlags(0), &Impl::ClientChanged,
                                     impl_.get(), &error);
    if (!impl_->client) {
        impl_->SetProblem(avahi_strerror(error));
        return;
    }
    if (avahi_threaded_poll_start(impl_->poll) < 0)
        impl_->SetProblem("Avahi's thread did not start");
}

TAdvertisement::~TAdvertisement()
{
    // Stopping first ensures that no callback is running while the client is freed. The poll goes
    // last because the client is attached to it. Each check covers a constructor that returned
    // early.
    if (impl_->poll)
        avahi_threaded_poll_stop(impl_->poll);
    if (impl_->client)
        avahi_client_free(impl_->client); // frees the entry group with it
    if (impl_->poll)
        avahi_threaded_poll_free(impl_->poll);
    avahi_free(impl_->name);
}

std::string TAdvertisement::Problem() const
{
    std::lock_guard<std::mutex> l(impl_->lock);
    return impl_->problem;
}

} // namespace gx::os2l
