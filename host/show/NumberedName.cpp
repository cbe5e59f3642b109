/*
 * Counts up from one past the list's size to the first untaken name, ignoring case.
 */
#include "NumberedName.h"

QString NumberedName(const QString &base, const QStringList &taken)
{
    for (qsizetype n = taken.size() + 1;; ++n) {
        const QString name = base + ' ' + QString::number(n);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}
