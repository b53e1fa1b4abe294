#pragma once

#include "app/util/FileWriter.h"

#include <QString>
#include <QStringView>

namespace quotarium {

// A text file of lines as the program writes them: UTF-8 after the byte-order mark EF BB BF, every
// line, the last one included, followed by CR LF. Lines are streamed through FileWriter, so the old
// file stays whole until commit() succeeds.
class LineFileWriter {
public:
    enum class KeepText { No, Yes };
    enum class Mark { Yes, No };

    // With KeepText::Yes the writer also keeps the text it wrote (without the byte-order mark), for a
    // caller that puts it on the clipboard. With Mark::No the file begins without the byte-order mark.
    explicit LineFileWriter(const QString& path, KeepText keep = KeepText::No, Mark mark = Mark::Yes);

    // Creates the file and writes the byte-order mark.
    bool open();
    void addLine(QStringView line);
    bool commit();

    FileWriteResult result() const { return writer_.result(); }
    QString path() const { return writer_.path(); }
    // Every line followed by CR LF; empty unless the text is kept.
    const QString& text() const { return text_; }

private:
    FileWriter writer_;
    const bool keepText_;
    const bool mark_;
    QString text_;
};

// Writes the whole file at once.
FileWriteResult WriteLineFile(const QString& path, const QStringList& lines);

} // namespace quotarium
