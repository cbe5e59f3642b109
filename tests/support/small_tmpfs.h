// A small tmpfs of a test's own, to be filled up: what a full disk does to a
// save. Mounting needs the right to (CI runs as root); a test skips without it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs {
public:
    explicit SmallTmpfs(const char *size = "256k")
    {
        if (!folder_.isValid())
            return;
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                           options.constData()) == 0;
        if (!mounted_)
            error_ = errno;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool Mounted() const { return mounted_; }
    QString Why() const { return QString("cannot mount a tmpfs here (%1); needs CAP_SYS_ADMIN").arg(strerror(error_)); }
    QString Path(const QString &name = QString()) const
    {
        return name.isEmpty() ? folder_.path() : folder_.path() + "/" + name;
    }
    // Fills every free byte; answers how many bytes went in.
    qint64 Fill()
    {
        const int fd = ::open(QFile::encodeName(Path("filler")).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return -1;
        const QByteArray chunk(4096, 'f');
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), chunk.size());
            if (n <= 0)
                break;
            total += n;
        }
        for (;;) { // the last partial page
            const ssize_t n = ::write(fd, chunk.constData(), 1);
            if (n <= 0)
                break;
            total += n;
        }
        ::close(fd);
        return total;
    }
    // Frees the space again.
    void Empty() { ::unlink(QFile::encodeName(Path("filler")).constData()); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    int error_ = 0;
};
