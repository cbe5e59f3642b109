/*
 * Opens a path, checks that it is a regular file within a size limit, and either reads it whole or
 * tells why not. Read and Problem share openChecked and its messages; Read turns the reason into
 * EFOpenError and closes through Descriptor, while Problem returns it as text and closes by hand.
 * The size found at opening is only a first guess, so Read holds to the limit again as bytes
 * arrive.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/GxError.h"

namespace RegularFile {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString cannotOpen(const QString &path, const QString &why)
{
    return QString("Cannot open file \"%1\". %2").arg(path, why);
}

QString notRegular(const QString &path)
{
    return cannotOpen(path, "It is not a regular file.");
}

QString tooLarge(const QString &path, qint64 size, qint64 limit)
{
    return cannotOpen(path, QString("It holds %1 bytes; a file of this kind may hold at most %2.")
                                .arg(size)
                                .arg(limit));
}

// Closes on every way out of Read, its throws included; copying is barred because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens without blocking (a FIFO would wait for a writer) and checks what was
// opened. Devices are refused before they are opened: opening some has effects.
// Answers the descriptor, or -1 with the problem in *why (errno in *error).
int openChecked(const QString &path, qint64 limit, QString *why, int *error, struct stat *st)
{
    const QByteArray name = QFile::encodeName(path);
    *error = 0;
    // A failing stat is passed over here: the open below decides for itself and supplies the errno
    // for the message.
    if (::stat(name.constData(), st) == 0 && !S_ISREG(st->st_mode)) {
        *why = notRegular(path);
        return -1;
    }
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *error = errno;
        *why = cannotOpen(path, systemError(*error));
        return -1;
    }
    if (::fstat(fd, st) != 0) {
        *error = errno;
        *why = cannotOpen(path, systemError(*error));
    } else if (!S_ISREG(st->st_mode)) {
        *why = notRegular(path);
    } else if (st->st_size > limit) {
        *why = tooLarge(path, st->st_size, limit);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

QByteArray Read(const QString &path, qint64 limit)
{
    QString why;
    int error = 0;
    struct stat st {};
    Descriptor fd(openChecked(path, limit, &why, &error, &st));
    if (fd.get() < 0)
        throw EFOpenError(why.toStdString());
    QByteArray bytes;
    // One byte more than fstat reported lets an unchanged file end with a read of 0 without
    // growing the buffer: 100 bytes go into 101.
    bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file grew after fstat: read on, but never past the limit.
            if (used > limit)
                throw EFOpenError(tooLarge(path, used, limit).toStdString());
            // Capped at limit + 1, as one byte too many is enough to refuse the file: a full
            // buffer of 101 grows to 4298, or to limit + 1 if that is less.
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(used * 2 + 4096, limit + 1)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFOpenError(cannotOpen(path, systemError(errno)).toStdString());
        if (n == 0)
            break;
        used += n;
    }
    if (used > limit)
        throw EFOpenError(tooLarge(path, used, limit).toStdString());
    bytes.resize(static_cast<qsizetype>(used));
    return bytes;
}

QString Problem(const QString &path, qint64 limit)
{
    QString why;
    int error = 0;
    struct stat st {};
    const int fd = openChecked(path, limit, &why, &error, &st);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    // error stays 0 when the type or size was the reason, so those refusals keep their text and
    // only ENOENT is passed over.
    return error == ENOENT ? QString() : why;
}

} // namespace RegularFile
