/*
 * Reads a regular file whole or in pieces, up to the size it had once opened. The three readers
 * start with openRegular, which either fills in the descriptor and its stat record or returns the
 * failure to pass on; readSome then does the reading. A refusal or a failed system call comes back
 * as a result with ok false and a text, and OpenFile closes the descriptor on return.
 */
#include "app/util/FileReader.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quotarium {

namespace {

FileReadResult failure(const QString& text) {
    FileReadResult result;
    result.ok = false;
    result.errorText = text;
    return result;
}

FileReadResult cannotOpen(const QString& path, const QString& reason) {
    return failure(QStringLiteral("파일을 열 수 없습니다: %1\n%2").arg(path, reason));
}

FileReadResult cannotRead(const QString& path, const QString& reason) {
    return failure(QStringLiteral("파일을 읽을 수 없습니다: %1\n%2").arg(path, reason));
}

FileReadResult tooLarge(const QString& path, qint64 size, qint64 limit) {
    constexpr qint64 MiB = 1024 * 1024;
    // The size is rounded up, so a file one byte over a 512 MiB limit is shown as 513 and not as
    // 512.
    return failure(QStringLiteral("파일이 너무 커서 읽지 않습니다: %1\n파일은 %2 MB이고, 다른 프로그램의 "
                                  "파일은 %3 MB까지 읽습니다.")
                       .arg(path)
                       .arg((size + MiB - 1) / MiB)
                       .arg(limit / MiB));
}

// Closes the file on every way out.
struct OpenFile {
    // Negative until a file is open. This object owns the descriptor, so it is handed on by
    // reference: a copy would close it a second time.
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
    // O_NONBLOCK keeps the opening of a pipe from waiting, and O_NOCTTY keeps a terminal from
    // becoming the process's controlling one.
    file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return cannotOpen(path, qt_error_string(errno));
    // The path may lead to another file by now, so the kind is checked again on the descriptor.
    // This also overwrites `info`, and the callers take their size from it.
    if (::fstat(file.fd, &info) != 0)
        return cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return cannotOpen(path, NotRegularFileReason(info.st_mode));
    return std::nullopt;
}

// Reads up to size bytes into data; the count read (less at the end of the file), or -1 with errno.
qsizetype readSome(int fd, char* data, qsizetype size) {
    // A read may give less than was asked, so the loop goes on until `size` is reached; a read cut
    // short by a signal is tried again, and only a read of 0 means the end.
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

FileReadResult readWhole(const QString& path, qint64 limit) {
    OpenFile file{-1};
    struct stat info {};
    if (auto refused = openRegular(path, file, info))
        return *refused;
    // Tested before the buffer is made, so a refused file costs no memory; one of exactly `limit`
    // bytes is still read.
    if (qint64(info.st_size) > limit)
        return tooLarge(path, qint64(info.st_size), limit);
    // The size at the start bounds the read: a file that grows meanwhile is taken as it was.
    FileReadResult result;
    // The size comes from the file and may be more than memory can hold; that becomes an ordinary
    // read failure instead of an exception.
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

} // namespace

FileReadResult ReadRegularFile(const QString& path) {
    return readWhole(path, std::numeric_limits<qint64>::max());
}

FileReadResult ReadOtherProgramFile(const QString& path) {
    return readWhole(path, OtherProgramFileLimit);
}

FileReadResult ReadRegularFileInPieces(const QString& path,
                                       const std::function<void(QByteArrayView piece)>& take) {
    OpenFile file{-1};
    struct stat info {};
    if (auto refused = openRegular(path, file, info))
        return *refused;
    constexpr qsizetype PieceSize = 1024 * 1024;
    // A small file gets a buffer of its own size. For an empty one `left` is 0, so `take` is not
    // called and the result is ok.
    QByteArray piece(qsizetype(std::min<qint64>(PieceSize, info.st_size)), Qt::Uninitialized);
    qint64 left = info.st_size;
    while (left > 0) {
        // `left` keeps the total to the size at the opening: 2.5 MiB arrives as 1, 1 and 0.5 MiB,
        // and bytes added meanwhile are not read.
        const qsizetype got =
            readSome(file.fd, piece.data(), qsizetype(std::min<qint64>(piece.size(), left)));
        // Earlier pieces have already gone to `take`, so the caller must look at ok before relying
        // on what it built from them.
        if (got < 0)
            return cannotRead(path, qt_error_string(errno));
        if (got == 0)
            break;
        // The view shows the buffer that the next round overwrites; `take` must copy what it wants
        // to keep.
        take(QByteArrayView(piece.constData(), got));
        left -= got;
    }
    return {};
}

} // namespace quotarium
