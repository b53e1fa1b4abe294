#include "import/HighlightCsv.h"

#include "app/util/SpreadsheetCell.h"

namespace quotarium {

bool ParseCsv(QStringView text, QList<QStringList>& records, QString& errorText) {
    QStringList record;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field began with a quote
    bool anyInRecord = false;
    int line = 1;
    int quoteLine = 1;
    const auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        records << record;
        record.clear();
        anyInRecord = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = anyInRecord = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            endField();
            anyInRecord = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else {
            field += c;
            anyInRecord = true;
        }
    }
    if (quoted) {
        errorText =
            QStringLiteral("CSV 파일을 읽을 수 없습니다: %1번째 줄에서 연 따옴표가 닫히지 않았습니다.")
                .arg(quoteLine);
        return false;
    }
    if (anyInRecord || !field.isEmpty())
        endRecord();
    return true;
}

HighlightReadResult ReadHighlightCsv(QByteArrayView bytes) {
    QList<QStringList> records;
    QString errorText;
    if (!ParseCsv(DecodeUtf8File(bytes), records, errorText))
        return HighlightReadResult::failure(errorText);
    if (records.isEmpty())
        return HighlightReadResult::failure(QStringLiteral("CSV 파일이 비어 있습니다."));
    const QStringList& header = records.first();
    const auto column = [&header](QLatin1StringView name) {
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return qsizetype(-1);
    };
    const qsizetype highlight = column(QLatin1StringView("Highlight"));
    if (highlight < 0)
        return HighlightReadResult::failure(
            QStringLiteral("CSV 파일의 첫 줄에 \"Highlight\" 열이 없습니다: 하이라이트 CSV가 아닙니다."));
    const qsizetype title = column(QLatin1StringView("Book Title"));
    const qsizetype author = column(QLatin1StringView("Book Author"));
    const qsizetype note = column(QLatin1StringView("Note"));
    const qsizetype location = column(QLatin1StringView("Location"));
    // A cell the program wrote inert (a leading "'" before a formula start) gives its text back.
    const auto cell = [](const QStringList& record, qsizetype index) {
        return index >= 0 && index < record.size() ? SpreadsheetCellText(record[index]) : QString();
    };
    HighlightReadResult result;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& record = records[r];
        HighlightEntry entry;
        entry.citation = CleanImportedText(cell(record, highlight));
        entry.note = CleanImportedText(cell(record, note));
        entry.location = CleanImportedText(cell(record, location));
        entry.source = TitleAndAuthor(cell(record, title), cell(record, author));
        if (entry.citation.isEmpty()) {
            if (entry.note.isEmpty())
                continue;
            entry.citation = entry.note;
            entry.note.clear();
            entry.kind = HighlightEntry::Kind::Note;
        }
        result.entries.append(std::move(entry));
    }
    if (result.entries.isEmpty())
        return HighlightReadResult::failure(QStringLiteral("CSV 파일에 가져올 하이라이트가 없습니다."));
    result.ok = true;
    return result;
}

} // namespace quotarium
