// Saving the files a show is made of (desktops, programs, the program list):
// whole or not at all (WholeFile). A failed save keeps the old file, says so in
// a message box (standard error without a screen) and throws EFCreateError, so
// that the step that saved goes no further.
#pragma once

#include <QByteArray>
#include <QString>

namespace SavedFile {

void Write(const QString &fileName, const QByteArray &bytes);

} // namespace SavedFile
