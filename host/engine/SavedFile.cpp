/*
 * Hands the bytes to WholeFile::Write and turns a false answer into a message followed by an
 * exception.
 */
#include "SavedFile.h"

#include <QFile>

#include "engine/GxError.h"
#include "engine/TMessages.h"
#include "whole_file.h"

namespace SavedFile {

void Write(const QString &fileName, const QByteArray &bytes)
{
    std::string why;
    if (WholeFile::Write(QFile::encodeName(fileName).toStdString(), std::string_view(bytes.constData(), bytes.size()),
                         why))
        return;
    const QString text = QString("Cannot create file \"%1\". %2\r\nThe file keeps what it held before.")
                             .arg(fileName, QString::fromLocal8Bit(why.c_str()));
    // The message goes out before the throw, so a caller that catches EFCreateError need not
    // report it again.
    TMessages::Show("Error", text, TMessageIcon::Error);
    throw EFCreateError(text.toStdString());
}

} // namespace SavedFile
