/*
 * Turns the program choice into the edit's text and back, with the leading sign carrying the
 * difference between offset and position.
 */
#include "advprogram.h"

#include "gx_common.h"
#include "gx_module_support.h"

std::string ProgramEditText(const TDetails &d)
{
    std::string text = !d.absolute && d.value >= 1 ? "+" : "";
    text += gx::Decimal(d.value);
    return text;
}

void TakeProgramEditText(TDetails &d, const std::string &text)
{
    // Set first, so the early returns for empty or unreadable text leave relative 0.
    d.absolute = false;
    d.value = 0;
    if (text.empty())
        return;
    int32_t value = 0;
    // "+5" and "-5" are offsets; ParseDecimal reads the sign with the number.
    if (!ParseDecimal(text, value)) {
        ReportConversionError(text);
        return;
    }
    d.value = value;
    d.absolute = text[0] != '+' && text[0] != '-';
}
