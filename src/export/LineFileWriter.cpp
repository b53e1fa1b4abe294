/*
 * Streams lines of text to a file through FileWriter, each encoded as UTF-8 and ended by CR LF.
 * The order is open(), addLine() for each line, then commit(); result() reports how it went, as
 * WriteLineFile shows.
 */
#include "export/LineFileWriter.h"

#include <QStringList>

namespace quotarium {

namespace {
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char LineEnd[] = "\r\n";
} // namespace

LineFileWriter::LineFileWriter(const QString& path, KeepText keep, Mark mark)
    : writer_(path)
    , keepText_(keep == KeepText::Yes)
    , mark_(mark == Mark::Yes) {
}

bool LineFileWriter::open() {
    // The length is 3 because the array also holds a terminating zero, which must not reach the
    // file.
    return writer_.open() && (!mark_ || writer_.write(ByteOrderMark, 3));
}

void LineFileWriter::addLine(QStringView line) {
    if (keepText_) {
        text_ += line;
        text_ += QStringLiteral("\r\n");
    }
    // After a failure the writer ignores the rest; the result reports the first reason.
    if (!writer_.failed()) {
        writer_.write(line.toUtf8());
        writer_.write(LineEnd, 2);
    }
}

bool LineFileWriter::commit() {
    return writer_.commit();
}

FileWriteResult WriteLineFile(const QString& path, const QStringList& lines) {
    LineFileWriter file(path);
    if (file.open()) {
        for (const QString& line : lines)
            file.addLine(line);
        file.commit();
    }
    return file.result();
}

} // namespace quotarium
