/*
 * Keeps a set of used ids for each desktop being loaded, so that testing an id is one look-up.
 * Without an open load, Taken and Fresh ask the desktop itself. Entries are keyed by the desktop's
 * address, so each Open needs its Close before the desktop is freed.
 */
#include "LoadIds.h"

#include <QRandomGenerator>
#include <QSet>

#include <map>

#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"

namespace LoadIds {

namespace {
struct TIndex {
    int depth = 0;
    QSet<QString> ids;
};
// Main thread only, as every load.
std::map<const TDesktopView *, TIndex> g_open;
} // namespace

void Open(const TDesktopView &desktop)
{
    TIndex &index = g_open[&desktop];
    // Only the outermost Open fills the set; nested ones just raise the depth.
    if (index.depth++ > 0)
        return;
    index.ids.reserve(static_cast<qsizetype>(desktop.Modules().size()));
    for (const TModule *m : desktop.Modules())
        index.ids.insert(m->Id());
}

void Close(const TDesktopView &desktop)
{
    const auto it = g_open.find(&desktop);
    if (it != g_open.end() && --it->second.depth <= 0)
        g_open.erase(it);
}

bool Taken(const TDesktopView &desktop, const QString &id)
{
    const auto it = g_open.find(&desktop);
    return it != g_open.end() ? it->second.ids.contains(id) : desktop.FindById(id) != nullptr;
}

QString Fresh(const TDesktopView &desktop)
{
    if (g_open.find(&desktop) == g_open.end())
        return desktop.NewModuleId();
    for (;;) {
        // Draws from 0 to 99999998 until one is free. The id is not recorded here; the caller
        // passes it to Add.
        const QString id = QString::number(QRandomGenerator::global()->bounded(99999999));
        if (!Taken(desktop, id))
            return id;
    }
}

void Add(const TDesktopView &desktop, const QString &id)
{
    const auto it = g_open.find(&desktop);
    if (it != g_open.end())
        it->second.ids.insert(id);
}

} // namespace LoadIds
