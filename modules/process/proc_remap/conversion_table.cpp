// Conversion's table: the lookup and the two texts that describe the table.
#include <algorithm>

#include "conversion.h"
#include "gx_common.h"
#include "gx_module_support.h"

namespace {

// Looks levels up in the conversion table and turns the table into text and back. The settings
// text and the edit's lines have separate readers: the first rejects the whole table on a bad
// number, the second reads a bad side as 0. Both clamp the sides to 16 bits and keep the order of
// entries, which matters because the lookup takes the first match.
constexpr uint16_t kDisplayStep = 10; // one step of the 0-512 display scale

std::string Trimmed(const std::string &text)
{
    const char *blank = " \t\r\n\v\f";
    const std::string::size_type first = text.find_first_not_of(blank);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Table sides are 16-bit numbers: a larger or negative one is held at the edge.
uint16_t TableNumber(int32_t n)
{
    return static_cast<uint16_t>(std::clamp<int32_t>(n, 0, UINT16_MAX));
}

// "<from>=<to>" with both sides whole numbers; badNumber gets the side that is not.
bool ReadItem(const std::string &item, TEntry &entry, std::string &badNumber)
{
    std::string rest = item;
    const std::string fromText = NextItem(rest, '=');
    int32_t from = 0, to = 0;
    if (!ParseDecimal(fromText, from)) {
        badNumber = fromText;
        return false;
    }
    if (!ParseDecimal(rest, to)) {
        badNumber = rest;
        return false;
    }
    entry = {TableNumber(from), TableNumber(to)};
    return true;
}

} // namespace

uint16_t Convert(const TDetails &d, uint16_t level)
{
    // Division drops the last digit, so an entry from 123 matches levels 1230 to 1239. The product
    // is formed in 32 bits, as a large "to" times 10 would wrap in 16, and is then capped at the
    // top value.
    const uint16_t shown = level / kDisplayStep;
    for (const TEntry &e : d.table)
        if (e.from == shown)
            return static_cast<uint16_t>(std::min<uint32_t>(uint32_t{e.to} * kDisplayStep, GX_VALUE_MAX));
    return d.defaultValue;
}

std::string SettingsText(const TDetails &d)
{
    std::string text = gx::Decimal(d.defaultValue) + ",";
    for (const TEntry &e : d.table)
        text += gx::Decimal(e.from) + "=" + gx::Decimal(e.to) + "_";
    return text;
}

void ReadSettingsText(TDetails &d, const std::string &text)
{
    std::string fields = text;
    int32_t defaultValue = 0;
    if (!ParseDecimal(NextItem(fields, ','), defaultValue))
        defaultValue = 0;
    // Stored before the items are read, so a new default value stays even if a bad item ends the
    // reading below.
    d.defaultValue = static_cast<uint16_t>(std::clamp<int32_t>(defaultValue, 0, GX_VALUE_MAX));

    std::string items = NextItem(fields, ',');
    // Filled apart from d.table so that an early return leaves the old entries; a text without
    // items ends with an empty table, and every level then gives the default value.
    std::vector<TEntry> table;
    while (!items.empty()) {
        const std::string item = NextItem(items, '_');
        if (item.empty())
            continue; // the text ends with "_"
        TEntry entry;
        std::string badNumber;
        if (!ReadItem(item, entry, badNumber)) {
            ReportConversionError(badNumber);
            return;
        }
        table.push_back(entry);
    }
    d.table = std::move(table);
}

std::string TableLines(const std::vector<TEntry> &table)
{
    std::string lines;
    for (const TEntry &e : table) {
        if (!lines.empty())
            lines += "\n";
        lines += gx::Decimal(e.from) + "=" + gx::Decimal(e.to);
    }
    return lines;
}

std::vector<TEntry> TableFromLines(const std::string &lines)
{
    std::vector<TEntry> table;
    std::string rest = lines;
    while (!rest.empty()) {
        const std::string line = Trimmed(NextItem(rest, '\n'));
        if (line.empty())
            continue;
        std::string sides = line;
        int32_t from = 0, to = 0;
        // Spaces around each side are dropped, so "5 = 7" reads as 5 and 7.
        if (!ParseDecimal(Trimmed(NextItem(sides, '=')), from))
            from = 0;
        if (!ParseDecimal(Trimmed(sides), to))
            to = 0;
        table.push_back({TableNumber(from), TableNumber(to)});
    }
    return table;
}
