// Reading one decimal field of a settings text: a field that is not a whole
// decimal number is reported to the host ("EConvertError: ...") and leaves the
// setting as it was, so a hand-edited file never breaks a module.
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

} // namespace gx
