#include "app/util/FileWriter.h"

#include "app/util/FileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quotarium {

namespace {

// Small writes (a line at a time) are gathered before they reach the system.
constexpr qsizetype BufferSize = 64 * 1024;

// The temporary file's name: the prefix, random letters and the suffix. A short name of its own, so
// that a target name near the system's length limit still leaves room.
constexpr char TemporaryPrefix[] = ".quotarium-";
constexpr char TemporarySuffix[] = ".tmp";
constexpr int TemporaryLetters = 10;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

QByteArray temporaryName(const QByteArray& folder) {
    QByteArray name = folder + '/' + TemporaryPrefix;
    for (int i = 0; i < TemporaryLetters; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return name + TemporarySuffix;
}

bool isTemporaryName(QByteArrayView name) {
    const QByteArrayView prefix(TemporaryPrefix);
    const QByteArrayView suffix(TemporarySuffix);
    if (name.size() != prefix.size() + TemporaryLetters + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return false;
    const QByteArrayView letters = name.sliced(prefix.size(), TemporaryLetters);
    return std::all_of(letters.begin(), letters.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// A write under way touches its file at least every buffer's worth; one untouched this long was cut
// off (a kill, a crash, a power cut).
constexpr time_t AbandonedAfterSeconds = 60;

} // namespace

FileWriter::FileWriter(const QString& path)
    : path_(path) {
}

FileWriter::~FileWriter() {
    discard();
}

void FileWriter::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty() && !committed_)
        ::unlink(temporary_.constData());
    temporary_.clear();
    buffer_.clear();
}

bool FileWriter::open() {
    if (failed_)
        return false;
    if (fd_ >= 0 || committed_)
        return fail(Step::Open, QStringLiteral("File already open"));

    // A link is followed, so the file it points to is replaced and the link stays.
    const QFileInfo given(path_);
    const QString canonical = given.isSymLink() ? given.canonicalFilePath() : QString();
    const QString target = canonical.isEmpty() ? given.absoluteFilePath() : canonical;
    target_ = QFile::encodeName(target);

    struct stat old {};
    const bool exists = ::stat(target_.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failWithError(Step::Open, errno);
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return fail(Step::Open, NotRegularFileReason(old.st_mode));
        // A file its owner made read-only is not replaced behind their back.
        if (::access(target_.constData(), W_OK) != 0)
            return failWithError(Step::Open, errno);
    }

    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName(folder);
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int error = errno;
            temporary_.clear();
            return failWithError(Step::Open, error);
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return failWithError(Step::Open, EEXIST);
    }
    // The replacement keeps the permissions of the file it replaces (a file system without them
    // refuses, which changes nothing).
    if (exists)
        (void)::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(BufferSize);
    return true;
}

bool FileWriter::write(const QByteArray& bytes) {
    return write(bytes.constData(), bytes.size());
}

bool FileWriter::write(const char* data, qint64 size) {
    if (failed_)
        return false;
    if (fd_ < 0)
        return fail(Step::Write, QStringLiteral("File not open"));
    if (size <= 0)
        return true;
    if (buffer_.size() + size > BufferSize && !flushBuffer())
        return false;
    if (size >= BufferSize)
        return writeAll(data, size);
    buffer_.append(data, size);
    return true;
}

bool FileWriter::flushBuffer() {
    if (buffer_.isEmpty())
        return true;
    const bool ok = writeAll(buffer_.constData(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool FileWriter::writeAll(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failWithError(Step::Write, errno);
        }
        if (written == 0)
            return failWithError(Step::Write, ENOSPC);
        data += written;
        size -= written;
    }
    return true;
}

bool FileWriter::commit() {
    if (failed_)
        return false;
    if (fd_ < 0)
        return fail(Step::Write, QStringLiteral("File not open"));
    if (!flushBuffer())
        return false;
    // The bytes are on the disk before the name moves: a crash then leaves the old file or the
    // whole new one. A file system that cannot sync says so with EINVAL and is not refused.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        return failWithError(Step::Write, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return failWithError(Step::Write, errno);
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return failWithError(Step::Write, errno);
    committed_ = true;
    temporary_.clear();
    // The new name itself reaches the disk; the file is in place whatever this gives.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileWriter::failWithError(Step step, int error) {
    return fail(step, qt_error_string(error));
}

bool FileWriter::fail(Step step, const QString& reason) {
    if (!failed_) {
        failed_ = true;
        // The program's own sentence names the file; the system's reason follows as it gives it.
        const QString sentence = step == Step::Open ? QStringLiteral("파일을 열 수 없습니다: %1")
                                                    : QStringLiteral("파일을 쓸 수 없습니다: %1");
        errorText_ = sentence.arg(QDir::toNativeSeparators(path_)) + u'\n' + reason;
    }
    discard();
    return false;
}

FileWriteResult FileWriter::result() const {
    if (failed_)
        return FileWriteResult{false, errorText_};
    return {};
}

FileWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    FileWriter writer(path);
    if (writer.open() && writer.write(bytes))
        writer.commit();
    return writer.result();
}

int RemoveAbandonedTemporaryFiles(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder);
    DIR* dir = ::opendir(name.constData());
    if (!dir)
        return 0;
    const int fd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(QByteArrayView(entry->d_name)))
            continue;
        // Only a plain file of the writer's own is taken: never a link (or what it points to), a
        // folder or anything else that happens to bear such a name.
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (now - info.st_mtime <= AbandonedAfterSeconds)
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace quotarium
