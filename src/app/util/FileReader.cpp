#include "app/util/FileReader.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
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

namespace {

// Opens a regular file for reading, or gives the refusal.
std::optional<FileReadResult> openRegular(const QString& path, OpenFile& file, struct stat& info) {
    const QByteArray name = QFile::encodeName(path);
    // Checked before the opening, which a device may answer with an action of its own.
    if (::stat(name.constData(), &info) != 0)
        return cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return cannotOpen(path, NotRegularFileReason(info.st_mode));
    file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return cannotOpen(path, qt_error_string(errno));
    if (::fstat(file.fd, &info) != 0)
        return cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return cannotOpen(path, NotRegularFileReason(info.st_mode));
    return std::nullopt;
}

// Reads up to size bytes into data; the count read (less at the end of the file), or -1 with errno.
qsizetype readSome(int fd, char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size_t(size - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

FileReadResult ReadRegularFile(const QString& path) {
    OpenFile file{-1};
    struct stat info {};
    if (auto refused = openRegular(path, file, info))
        return *refused;
    // The size at the start bounds the read: a file that grows meanwhile is taken as it was.
    FileReadResult result;
    try {
        result.bytes.resize(qsizetype(info.st_size));
    } catch (const std::bad_alloc&) {
        return cannotRead(path, qt_error_string(ENOMEM));
    }
    const qsizetype done = readSome(file.fd, result.bytes.data(), result.bytes.size());
    if (done < 0)
        return cannotRead(path, qt_error_string(errno));
    result.bytes.truncate(done); // the file became shorter
    return result;
}

FileReadResult ReadRegularFileInPieces(const QString& path,
                                       const std::function<void(QByteArrayView piece)>& take) {
    OpenFile file{-1};
    struct stat info {};
    if (auto refused = openRegular(path, file, info))
        return *refused;
    constexpr qsizetype PieceSize = 1024 * 1024;
    QByteArray piece(qsizetype(std::min<qint64>(PieceSize, info.st_size)), Qt::Uninitialized);
    qint64 left = info.st_size;
    while (left > 0) {
        const qsizetype got =
            readSome(file.fd, piece.data(), qsizetype(std::min<qint64>(piece.size(), left)));
        if (got < 0)
            return cannotRead(path, qt_error_string(errno));
        if (got == 0)
            break;
        take(QByteArrayView(piece.constData(), got));
        left -= got;
    }
    return {};
}

} // namespace quotarium
