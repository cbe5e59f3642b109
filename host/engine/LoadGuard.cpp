/*
 * Keeps the count of one load and the stack of open component paths in file-wide variables without
 * locking, so loads must run on one thread. Scope resets the count as the outermost one opens and
 * closes, CountModule checks before it adds, and ComponentScope pushes and pops paths in nesting
 * order.
 */
#include "LoadGuard.h"

#include <QFileInfo>

#include <vector>

#include "engine/GxError.h"
#include "StopRequest.h"

namespace LoadGuard {

namespace {
int g_limit = DefaultModuleLimit;
int g_depth = 0;
int g_counted = 0;
std::vector<QString> g_components; // full paths, outermost first

QStringList fileNames(size_t from)
{
    QStringList names;
    for (size_t k = from; k < g_components.size(); ++k)
        names << QFileInfo(g_components[k]).fileName();
    return names;
}
} // namespace

void SetModuleLimit(int limit)
{
    g_limit = limit;
}

int ModuleLimit()
{
    return g_limit;
}

Scope::Scope()
{
    if (g_depth++ == 0)
        g_counted = 0;
}

Scope::~Scope()
{
    if (--g_depth == 0)
        g_counted = 0;
}

void CountModule()
{
    StopRequest::ThrowIfRequested();
    if (g_depth == 0)
        return;
    // With a limit of 3 the fourth call throws, and g_counted stays at 3.
    if (g_counted >= g_limit) {
        const QStringList chain = ComponentChain();
        QString text = QString("Loading stops: one load may create at most %1 modules").arg(g_limit);
        text += chain.isEmpty() ? QString(".") : " (components " + chain.join(" > ") + ").";
        throw EGlimmerax(text.toStdString());
    }
    ++g_counted;
}

int ModulesCounted()
{
    return g_depth > 0 ? g_counted : 0;
}

ComponentScope::ComponentScope(const QString &path)
{
    for (size_t k = 0; k < g_components.size(); ++k) {
        if (g_components[k] != path)
            continue;
        // Names only the loop: with a, b and c open, opening b again gives "b > c > b".
        const QString chain = (fileNames(k) << QFileInfo(path).fileName()).join(" > ");
        throw EGlimmerax(QString("The component \"%1\" contains itself (%2) and cannot be used.")
                             .arg(QFileInfo(path).fileName(), chain)
                             .toStdString());
    }
    // Reached only without a loop; a constructor that throws runs no destructor, so pushes and
    // pops stay paired.
    g_components.push_back(path);
}

ComponentScope::~ComponentScope()
{
    g_components.pop_back();
}

QStringList ComponentChain()
{
    return fileNames(0);
}

} // namespace LoadGuard
