/*
 * Turns the leading lines of a script into lists of port names. A text without the marker gets the
 * default header put in front and then takes the same path through the parser. A refused header
 * comes back with message set and both lists empty.
 */
#include "LuaScriptHeader.h"

namespace {

const QString kMarker = QStringLiteral("-- glimmerax=");

// "input" (or "output") before the first "=": a declaration; its name follows the "=".
bool declaration(const QString &line, const QString &word, QString *name)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    // The word may stand anywhere before the "=", and a number after it is not read: "--
    // input7=Red" as the first input line names port 1 "Red".
    const qsizetype at = line.indexOf(word);
    if (at < 0 || at >= eq)
        return false;
    *name = line.mid(eq + 1);
    return true;
}

} // namespace

QStringList DefaultLuaHeader(const QString &fileName)
{
    QStringList h{"-- glimmerax=1.0", "-- title=" + fileName, "-- caption=" + fileName};
    for (int i = 1; i <= 8; ++i)
        h << QString("-- input%1=Value %1").arg(i);
    for (int i = 1; i <= 8; ++i)
        h << QString("-- output%1=Processed value %1").arg(i);
    return h;
}

TLuaHeader ParseLuaHeader(QStringList lines, const QString &fileName)
{
    TLuaHeader h;
    if (lines.isEmpty()) {
        h.message = "This LUA file is corrupt (1)!.";
        h.caption = "Warning";
        h.icon = TMessageIcon::Warning;
        return h;
    }
    if (!lines.first().startsWith(kMarker))
        lines = DefaultLuaHeader(fileName) + lines;
    const QString first = lines.first();
    // Only "1.0" passes, apart from surrounding blanks; "1.00" is refused as well.
    if (first.mid(first.indexOf('=') + 1).trimmed() != "1.0") {
        h.message = "This LUA file is too new to be supported by this Glimmerax version.\r\nPlease upgrade your "
                    "Glimmerax program.";
        h.caption = "Information";
        h.icon = TMessageIcon::Information;
        return h;
    }
    if (lines.size() < 3) {
        h.message = "This LUA file is corrupt (2)!.";
        h.caption = "Warning";
        h.icon = TMessageIcon::Warning;
        return h;
    }
    qsizetype k = 3; // the title and caption lines are skipped unread
    QString name;
    while (k < lines.size() && declaration(lines.at(k), "input", &name)) {
        h.inputs << name;
        ++k;
    }
    // Inputs must come before outputs without a gap: a blank line after the inputs stops this loop
    // at once and leaves no outputs.
    while (k < lines.size() && declaration(lines.at(k), "output", &name)) {
        h.outputs << name;
        ++k;
    }
    return h;
}
