/*
 * Splits text at line breaks and finds the first overlong line.
 */
#include "TextLines.h"

#include <QRegularExpression>

QStringList SplitLines(const QString &text)
{
    // CR LF comes first, or its CR would match alone and leave an extra empty line.
    static const QRegularExpression breaks("\r\n|\n|\r");
    QStringList lines = text.split(breaks);
    // Drops one empty tail only: "a\n\n" still gives "a" and an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

qsizetype FirstLongLine(const QString &text, qsizetype limit)
{
    qsizetype line = 1;
    qsizetype length = 0;
    const qsizetype size = text.size();
    for (qsizetype k = 0; k < size; ++k) {
        const QChar c = text.at(k);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && k + 1 < size && text.at(k + 1) == u'\n')
                ++k; // CR LF is one break
            ++line;
            length = 0;
        } else if (++length > limit) {
            return line;
        }
    }
    return 0;
}
