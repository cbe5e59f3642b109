// Reading the fields of the panel inputs' settings and scene texts, which are
// taken one after another with NextItem.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "decimal_field.h"
#include "gx_common.h"

namespace gx {

// The next field as a number. A missing (empty) field reads 0, and so does a
// field that is not a whole decimal number, without a report.
inline int32_t NextNumber(std::string &list, char separator = ',')
{
    return NumberOr(NextItem(list, separator));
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
