// Reading the fields of the panel inputs' settings and scene texts, which are
// taken one after another with NextItem.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "gx_common.h"

namespace gx {

// The next field as a number. A missing (empty) field reads 0; a field that is
// not a whole decimal number reads 0 too and is reported to the host.
inline int32_t NextNumber(std::string &list, char separator = ',')
{
    const std::string field = NextItem(list, separator);
    int32_t n = 0;
    if (field.empty())
        return 0;
    if (!ParseDecimal(field, n)) {
        ReportConversionError(field);
        return 0;
    }
    return n;
}

// A flag field: on when not empty.
inline bool NextFlag(std::string &list, char separator = ',')
{
    return !NextItem(list, separator).empty();
}

// A number limited to the range of a value (0 to 5119).
inline uint16_t ToValue(int64_t n)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(n, 0, GX_VALUE_MAX));
}

} // namespace gx
