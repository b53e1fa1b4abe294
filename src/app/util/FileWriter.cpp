#include "app/util/FileWriter.h"

#include <QDir>

namespace quotarium {

FileWriter::FileWriter(const QString& path) : path_(path), file_(path) {
    file_.setDirectWriteFallback(true);
}

FileWriter::~FileWriter() {
    if (!committed_ && file_.isOpen())
        file_.cancelWriting();
}

bool FileWriter::open() {
    if (!file_.open(QIODevice::WriteOnly))
        return fail();
    return true;
}

bool FileWriter::write(const QByteArray& bytes) {
    return write(bytes.constData(), bytes.size());
}

bool FileWriter::write(const char* data, qint64 size) {
    if (failed_ || !file_.isOpen())
        return fail();
    if (size > 0 && file_.write(data, size) != size)
        return fail();
    return true;
}

bool FileWriter::commit() {
    if (failed_ || !file_.isOpen())
        return fail();
    // commit() would report success after a failed flush of the buffer and leave a short file.
    if (!file_.flush()) {
        fail();
        file_.cancelWriting();
        return false;
    }
    if (!file_.commit())
        return fail();
    committed_ = true;
    return true;
}

bool FileWriter::fail() {
    if (!failed_) {
        failed_ = true;
        const QString reason = file_.errorString();
        errorText_ = reason.isEmpty() ? QDir::toNativeSeparators(path_)
                                      : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), reason);
    }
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

} // namespace quotarium
