/*
 * Splits with CR LF tried before the single characters, so the pair counts as one break.
 */
#include "TextLines.h"

#include <QRegularExpression>

QStringList SplitLines(const QString &text)
{
    static const QRegularExpression breaks("\r\n|\n|\r");
    QStringList lines = text.split(breaks);
    // Only one empty line is dropped: "a\n\n" gives "a" and an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
