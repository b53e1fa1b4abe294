#pragma once

#include <QByteArray>
#include <QString>

namespace quotarium {

struct FileWriteResult {
    bool ok = true;
    // "파일을 열 수 없습니다: <name>" when the file could not be begun, "파일을 쓸 수 없습니다: <name>"
    // when its bytes or its name could not be written; the system's reason on the next line.
    QString errorText;
};

// The one way the program writes a file: bytes go to a new temporary file in the target's folder,
// which reaches the disk and then takes the target's name in one rename. Until that rename the old
// file is not touched, so a failure at any step (a full disk, a folder that refuses the new file, a
// failed sync) leaves the previous file whole, removes the temporary file and reports the file name
// with the system's reason ("No space left on device"). There is no way around the temporary file:
// a folder that refuses it makes the write fail, even when the old file itself could be written,
// because writing into the old file would lose it at the first failure.
//
// A new file gets the usual permissions (0666 less the umask); a replaced file keeps its own. A
// symbolic link is followed: the file it points to is replaced. An existing file that may not be
// written, a folder or a device in the target's place is refused.
//
// The steps are the system's own calls, not QSaveFile: its temporary file loses the reason of a
// failed write ("Unknown error"), and its fallback writes into the old file.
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
    enum class Step { Open, Write };
    bool fail(Step step, const QString& reason);
    bool failWithError(Step step, int error);
    bool flushBuffer();
    bool writeAll(const char* data, qint64 size);
    void discard();

    QString path_;
    QByteArray target_; // the file that is replaced, as the system names it
    QByteArray temporary_;
    int fd_ = -1;
    QByteArray buffer_;
    bool failed_ = false;
    bool committed_ = false;
    QString errorText_;
};

// Writes a whole file through FileWriter.
FileWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Removes from `folder` (not its subfolders) the temporary files of writes that were cut off by a
// kill or a crash, which nothing else would ever remove: only regular files named as FileWriter
// names them and left untouched for more than a minute, so that a write still under way (in another
// copy of the program, say) keeps its file. Gives the number removed; a folder that cannot be read
// gives 0.
int RemoveAbandonedTemporaryFiles(const QString& folder);

} // namespace quotarium
