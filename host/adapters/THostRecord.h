// The module record the host builds for the kinds that are not module
// libraries. The record comes first, so the operations, which receive only the
// record, get back to their own state with RecordState<T>.
#pragma once

#include <QString>

#include <cstring>
#include <string>

#include "engine/TModuleRegistry.h"
#include "glimmerax_module.h"

struct THostRecord : TModuleRecord {
    THostRecord(void *hostWindow, const QString &name);
    virtual ~THostRecord() = default;
    THostRecord(const THostRecord &) = delete;
    THostRecord &operator=(const THostRecord &) = delete;

    // Port names, each ending in "|"; the record points at the copies kept here.
    void SetPorts(int inputs, const std::string &inputNames, int outputs, const std::string &outputNames);

private:
    std::string name_;
    std::string inputNames_;
    std::string outputNames_;
};

template <typename T>
T *RecordState(TModuleRecord *record)
{
    return static_cast<T *>(record);
}

// "<prefix>1<suffix>|<prefix>2<suffix>|..." for ports 1..count.
std::string NumberedPortNames(const char *prefix, int count, const char *suffix);

// The operations every host-side kind shares: no panel, no settings text.
void HostNoShow(TModuleRecord *, void *);
void HostNoHide(TModuleRecord *);
void HostNoOpen(TModuleRecord *, const char *);
int32_t HostSaveNothing(TModuleRecord *, char *buffer, int32_t maxLen);
// Fills the shared operations and destroy (which deletes the THostRecord).
void HostBaseOps(TModuleOps &ops);
