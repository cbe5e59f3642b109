// Reading one decimal field of a settings or scene text, in the two ways the
// modules' texts ask for: a field that is not a whole decimal number is either
// reported to the host ("EConvertError: ...") and leaves the setting as it was,
// or reads as a fallback without a word. Either way a hand-edited file never
// breaks a module.
#pragma once

#include <string>

#include "gx_common.h"

namespace gx {

// Stores the field's number in value and answers true; otherwise reports the
// field and answers false with value untouched.
inline bool ReadDecimalField(const std::string &field, int32_t &value)
{
    if (ParseDecimal(field, value))
        return true;
    ReportConversionError(field);
    return false;
}

// The first ","-separated field of text: an empty field keeps value (answers
// false); otherwise as ReadDecimalField.
inline bool ReadLeadingDecimalField(const char *text, int32_t &value)
{
    std::string list = text ? text : "";
    const std::string field = NextItem(list, ',');
    return !field.empty() && ReadDecimalField(field, value);
}

// The field's number, or fallback (0 unless said otherwise) when it is not a
// whole decimal number, the empty field included. Nothing is reported: the
// texts of the control and panel inputs read so on every load and recall.
inline int32_t NumberOr(const std::string &field, int32_t fallback = 0)
{
    int32_t value = 0;
    return ParseDecimal(field, value) ? value : fallback;
}

} // namespace gx
