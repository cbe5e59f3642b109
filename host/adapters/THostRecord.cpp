/*
 * Supplies the record base and the default operations for host-made modules. The record's name
 * fields are raw pointers into strings the object owns, which is why it cannot be copied.
 */
#include "THostRecord.h"

THostRecord::THostRecord(void *hostWindow, const QString &name) : TModuleRecord{}, name_(name.toStdString())
{
    HostWindow = hostWindow;
    Name = name_.c_str();
    Width = MinHeight = InputsTop = TitleTop = OutputsTop = -1;
    InputNames = inputNames_.c_str();
    OutputNames = outputNames_.c_str();
}

void THostRecord::SetPorts(int inputs, const std::string &inputNames, int outputs, const std::string &outputNames)
{
    // Assigning may move the text, so both pointers are taken again afterwards.
    inputNames_ = inputNames;
    outputNames_ = outputNames;
    InputCount = inputs;
    OutputCount = outputs;
    InputNames = inputNames_.c_str();
    OutputNames = outputNames_.c_str();
}

std::string NumberedPortNames(const char *prefix, int count, const char *suffix)
{
    std::string out;
    for (int i = 1; i <= count; ++i)
        out += prefix + std::to_string(i) + suffix + "|";
    return out;
}

void HostNoShow(TModuleRecord *, void *) {}
void HostNoHide(TModuleRecord *) {}
void HostNoOpen(TModuleRecord *, const char *) {}

int32_t HostSaveNothing(TModuleRecord *, char *buffer, int32_t maxLen)
{
    if (buffer && maxLen > 0)
        buffer[0] = '\0';
    return 0;
}

namespace {
void destroyHostRecord(TModuleRecord *record)
{
    // The virtual destructor lets this one function also free the state of derived records.
    delete RecordState<THostRecord>(record);
}
} // namespace

void HostBaseOps(TModuleOps &ops)
{
    // Wipes the whole table, so an adapter must call this before it sets its own operations.
    ops = TModuleOps{};
    ops.destroy = &destroyHostRecord;
    ops.show = &HostNoShow;
    ops.hide = &HostNoHide;
    ops.open = &HostNoOpen;
    ops.save = &HostSaveNothing;
}
