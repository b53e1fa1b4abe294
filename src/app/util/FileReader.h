#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace quotarium {

struct FileReadResult {
    bool ok = true;
    QByteArray bytes;
    // "파일을 열 수 없습니다: <name>" or "파일을 읽을 수 없습니다: <name>", a line break and the system's
    // reason; or that the file is too large.
    QString errorText;
};

// The largest file of another program (an e-reader's clippings, a highlight service's export) that is
// read. Their readers hold a few times the file in memory; a larger file is refused before a byte of
// it is read. The program's own files (backups) have no such limit.
constexpr qint64 OtherProgramFileLimit = 512LL * 1024 * 1024;

// The one way the program reads a file the user chose: a regular file is read whole, as it stands
// when the read begins. Anything else is refused before a byte is read: a folder ("Is a directory"),
// a device such as /dev/zero, whose reading would never end, and a named pipe, whose opening would
// wait for a writer forever. The file is opened without waiting, so one that is swapped for a pipe
// after the check is refused all the same. The memory held is the file's size.
FileReadResult ReadRegularFile(const QString& path);
// Another program's file: the same, refusing one of more than OtherProgramFileLimit bytes.
FileReadResult ReadOtherProgramFile(const QString& path);
// The same file handed to `take` a piece at a time, for a reader that needs no more than a piece in
// memory; the result's bytes stay empty.
FileReadResult ReadRegularFileInPieces(const QString& path,
                                       const std::function<void(QByteArrayView piece)>& take);

// The reason given for a file of this kind (st_mode) where a regular file is needed.
QString NotRegularFileReason(mode_t mode);

} // namespace quotarium
