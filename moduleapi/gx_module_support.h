// Helpers that module libraries share on top of the common unit: a record with
// every layout field at its default, and name lists built item by item.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glimmerax_module.h"

namespace gx {

// A record with layout fields -1, no ports, no settings, no data.
inline TModuleRecord *NewRecord(void *hostWindow, const char *name)
{
    auto *r = static_cast<TModuleRecord *>(std::calloc(1, sizeof(TModuleRecord)));
    r->HostWindow = hostWindow;
    r->Name = name;
    r->HasSettings = 0;
    r->Width = r->MinHeight = r->InputsTop = r->TitleTop = r->OutputsTop = -1;
    r->InputNames = "";
    r->OutputNames = "";
    return r;
}

inline void FreeRecord(TModuleRecord *r)
{
    std::free(r);
}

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

// Builds "prefix1suffix|prefix2suffix|...|" for k = first..last into a buffer the
// module owns (free with FreeText). With first > last the numbers count down.
inline char *NumberedNames(const std::string &prefix, int first, int last,
                           const std::string &suffix = "")
{
    std::string list;
    const int step = first <= last ? 1 : -1;
    for (int k = first;; k += step) {
        list += prefix + Decimal(k) + suffix + "|";
        if (k == last)
            break;
    }
    return strdup(list.c_str());
}

// Builds "name|name|...|" with the name count times.
inline char *RepeatedNames(const std::string &name, int count)
{
    std::string list;
    for (int k = 0; k < count; ++k)
        list += name + "|";
    return strdup(list.c_str());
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

// Defines show, hide, open and save of a module without settings: the first three
// do nothing, save writes the empty text. Use once, at file scope.
#define GX_NO_SETTINGS_EXPORTS()                                                          \
    extern "C" {                                                                          \
    GX_EXPORT void show(TModuleRecord *, void *) {}                                       \
    GX_EXPORT void hide(TModuleRecord *) {}                                               \
    GX_EXPORT void open(TModuleRecord *, const char *) {}                                 \
    GX_EXPORT int32_t save(TModuleRecord *, char *buffer, int32_t maxLen)                 \
    {                                                                                     \
        if (buffer && maxLen >= 0)                                                        \
            buffer[0] = '\0';                                                            \
        return 0;                                                                         \
    }                                                                                     \
    }
