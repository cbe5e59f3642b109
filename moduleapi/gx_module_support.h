// Helpers that module libraries share on top of the common unit: decimal
// texts, port name lists built item by item, and the wiring of one port.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glimmerax_module.h"

namespace gx {

// Decimal text of n. Not std::to_string: its digit table would become a visible
// (unique) symbol of the library, beside the interface's exports.
inline std::string Decimal(long long n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", n);
    return text;
}

// "prefix1suffix|prefix2suffix|...|" for k = first..last; with first > last the
// numbers count down. For TModuleBase::SetInputNames and SetOutputNames.
inline std::string NumberedText(const std::string &prefix, int first, int last, const std::string &suffix = "")
{
    std::string list;
    const int step = first <= last ? 1 : -1;
    for (int k = first;; k += step) {
        list += prefix + Decimal(k) + suffix + "|";
        if (k == last)
            break;
    }
    return list;
}

// "name|name|...|" with the name count times.
inline std::string RepeatedText(const std::string &name, int count)
{
    std::string list;
    for (int k = 0; k < count; ++k)
        list += name + "|";
    return list;
}

// The same list in a buffer the module owns and frees with FreeText, for a
// module that keeps the list itself.
inline char *NumberedNames(const std::string &prefix, int first, int last, const std::string &suffix = "")
{
    return strdup(NumberedText(prefix, first, last, suffix).c_str());
}

inline char *JoinNames(const std::string &a, const std::string &b)
{
    return strdup((a + b).c_str());
}

inline void FreeText(const char *text)
{
    std::free(const_cast<char *>(text));
}

// Whether field `port` (1-based) of a connection list ("1||1|") is wired.
inline bool PortWired(const char *connections, int port)
{
    if (!connections)
        return false;
    int field = 1;
    const char *p = connections;
    while (*p && field < port) {
        if (*p == '|')
            ++field;
        ++p;
    }
    return field == port && *p && *p != '|';
}

} // namespace gx
