#include "app/util/FileReader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace quotarium {

namespace {

FileReadResult failure(const QString& what, const QString& path, const QString& reason) {
    FileReadResult result;
    result.ok = false;
    result.errorText = QStringLiteral("%1 \"%2\". %3").arg(what, path, reason);
    return result;
}

FileReadResult cannotOpen(const QString& path, const QString& reason) {
    return failure(QStringLiteral("Cannot open file"), path, reason);
}

FileReadResult cannotRead(const QString& path, const QString& reason) {
    return failure(QStringLiteral("Cannot read file"), path, reason);
}

// Closes the file on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString NotRegularFileReason(mode_t mode) {
    if (S_ISDIR(mode))
        return qt_error_string(EISDIR);
    return QStringLiteral("Not a regular file");
}

FileReadResult ReadRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Checked before the opening, which a device may answer with an action of its own.
    if (::stat(name.constData(), &info) != 0)
        return cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return cannotOpen(path, NotRegularFileReason(info.st_mode));

    const OpenFile file{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return cannotOpen(path, qt_error_string(errno));
    if (::fstat(file.fd, &info) != 0)
        return cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return cannotOpen(path, NotRegularFileReason(info.st_mode));

    // The size at the start bounds the read: a file that grows meanwhile is taken as it was.
    FileReadResult result;
    try {
        result.bytes.resize(qsizetype(info.st_size));
    } catch (const std::bad_alloc&) {
        return cannotRead(path, qt_error_string(ENOMEM));
    }
    qsizetype done = 0;
    while (done < result.bytes.size()) {
        const ssize_t got = ::read(file.fd, result.bytes.data() + done, size_t(result.bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return cannotRead(path, qt_error_string(errno));
        }
        if (got == 0)
            break; // the file became shorter
        done += got;
    }
    result.bytes.truncate(done);
    return result;
}

} // namespace quotarium
