#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace quotarium {

struct FileWriteResult {
    bool ok = true;
    QString errorText; // the system's reason, with the file name
};

// The one way the program writes a file: bytes go to a temporary file beside the target, which
// replaces the target only once every byte has reached the disk. A failure at any step (a full
// disk, an unwritable folder) leaves the previous file whole and reports the reason.
//
// Qt 6.4's QSaveFile::commit() ignores a failed flush of its buffer, so the buffer is flushed and
// checked before commit(). When the folder forbids the temporary file but the target itself is
// writable, the file is written in place.
class FileWriter {
public:
    explicit FileWriter(const QString& path);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    // Discards everything written unless commit() succeeded.
    ~FileWriter();

    bool open();
    // Appends bytes; false after any failure (later writes are ignored).
    bool write(const QByteArray& bytes);
    bool write(const char* data, qint64 size);
    // Makes the new file take the place of the old one.
    bool commit();

    bool failed() const { return failed_; }
    FileWriteResult result() const;
    QString path() const { return path_; }

private:
    bool fail();

    QString path_;
    QSaveFile file_;
    bool failed_ = false;
    bool committed_ = false;
    QString errorText_;
};

// Writes a whole file through FileWriter.
FileWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace quotarium
