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
    QString errorText; // "Cannot open file "<name>". <the system's reason>", or "Cannot read file …"
};

// The one way the program reads a file the user chose: a regular file is read whole, as it stands
// when the read begins. Anything else is refused before a byte is read: a folder ("Is a directory"),
// a device such as /dev/zero, whose reading would never end, and a named pipe, whose opening would
// wait for a writer forever. The file is opened without waiting, so one that is swapped for a pipe
// after the check is refused all the same. The memory held is the file's size.
FileReadResult ReadRegularFile(const QString& path);
// The same file handed to `take` a piece at a time, for a reader that needs no more than a piece in
// memory; the result's bytes stay empty.
FileReadResult ReadRegularFileInPieces(const QString& path,
                                       const std::function<void(QByteArrayView piece)>& take);

// The reason given for a file of this kind (st_mode) where a regular file is needed.
QString NotRegularFileReason(mode_t mode);

} // namespace quotarium
