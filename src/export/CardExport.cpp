/*
 * Supplies the default answers of an export and the writer of one of its files. ExportFile asks
 * the format for the path, the mark and the header when it is created, for a row with each card,
 * and for the footer at the end. It keeps only a reference to the format, which must outlive it.
 */
#include "export/CardExport.h"

namespace quotarium {

CardExport::~CardExport() = default;

QString CardExport::confirmText() const {
    return QString();
}

QString CardExport::confirmCaption() const {
    return QStringLiteral("저장하기");
}

bool CardExport::keepsListedRow() const {
    return true;
}

bool CardExport::byteOrderMark() const {
    return true;
}

QStringList CardExport::header(const ExportPage&) const {
    return {};
}

QStringList CardExport::footer() const {
    return {};
}

AfterExport CardExport::after() const {
    return AfterExport::ShowMessage;
}

QString CardExport::failedFilesMessage(const QStringList& failures, const QString& folder, int count,
                                       int files) const {
    return failures.join(QLatin1Char('\r')) + ExportMessageBreak() + savedMessage(folder, count, files);
}

QString ExportMessageBreak() {
    return QStringLiteral("\r\r");
}

ExportFile::ExportFile(const CardExport& format, const ExportPage& page, LineFileWriter::KeepText keep)
    : format_(format)
    , writer_(format.fileName(page), keep,
              format.byteOrderMark() ? LineFileWriter::Mark::Yes : LineFileWriter::Mark::No) {
    writer_.open();
    for (const QString& line : format.header(page))
        writer_.addLine(line);
}

void ExportFile::add(const Card& card) {
    writer_.addLine(format_.row(card));
    // Counts cards, not lines: a row of several lines still adds one.
    ++count_;
}

bool ExportFile::commit() {
    // The footer is added here, so commit() is meant to be called once, after the last card.
    for (const QString& line : format_.footer())
        writer_.addLine(line);
    return writer_.commit();
}

} // namespace quotarium
