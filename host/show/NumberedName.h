// Names for new scenes and programs: "Scene 3", "Program 2", so a list of
// twelve can be told apart live. The number is the place the new one takes
// in the list, or the next one that no other entry is called yet.
#pragma once

#include <QString>
#include <QStringList>

QString NumberedName(const QString &base, const QStringList &taken);
