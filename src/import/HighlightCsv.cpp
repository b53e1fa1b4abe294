/*
 * Turns the bytes of a highlight CSV into card entries in two layers. CsvReader walks the text
 * once, record by record, and remembers the damage it read past; ReadHighlightCsv takes the first
 * record as the header, finds its columns by name and makes an entry of each later row worth
 * keeping. The reader's line count and damage notes outlive the single record, so the import can
 * tell a cut last row inside its loop, but lists stray text after quotes only once the loop is
 * over.
 */
#include "import/HighlightCsv.h"

#include "app/util/SpreadsheetCell.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace quotarium {

CsvReader::CsvReader(QByteArrayView text)
    : text_(text) {
    // Starting behind the mark lets the first field begin with its own quote or name.
    if (text_.startsWith("\xEF\xBB\xBF"))
        pos_ = 3;
}

// Works on bytes and decodes a field only when it is complete: commas, quotes and line ends are
// ASCII, which never occur inside a longer UTF-8 sequence. A blank line gives a record with one
// empty field.
bool CsvReader::next(CsvRecord& record) {
    record.fields.clear();
    record.ended = false;
    // Taken before any field is read, since line breaks inside quoted fields move line_ on.
    record.line = line_;
    if (atEnd())
        return false;
    const char* data = text_.data();
    const qsizetype size = text_.size();
    const auto isEnd = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    for (;;) {
        field_.clear();
        // Only a quote at the field's very first byte opens a quoted field; 5" x keeps its quote
        // as a character.
        if (pos_ < size && data[pos_] == '"') {
            const int opened = line_;
            ++pos_;
            for (;;) {
                const char* quote =
                    static_cast<const char*>(std::memchr(data + pos_, '"', size_t(size - pos_)));
                const qsizetype stop = quote ? quote - data : size;
                // Line breaks inside the quotes belong to the field but still count, so later line
                // numbers match the file.
                line_ += int(std::count(data + pos_, data + stop, '\n'));
                field_.append(data + pos_, stop - pos_);
                if (!quote) {
                    // The rest of the text is in this field now, so the next call finds the end
                    // and returns false. The line kept is where the quote opened, not where the
                    // text ran out.
                    pos_ = size;
                    unclosedQuoteLine_ = opened;
                    record.fields << QString::fromUtf8(field_);
                    return true;
                }
                pos_ = stop + 1;
                // A doubled quote stands for one: "a ""b""" gives a "b". After adding it the
                // search goes on in the same field; a single quote closes the field.
                if (pos_ < size && data[pos_] == '"') {
                    field_.append('"');
                    ++pos_;
                    continue;
                }
                break;
            }
            // What stands between the closing quote and the field's end is kept, and told.
            qsizetype stop = pos_;
            while (stop < size && !isEnd(data[stop]))
                ++stop;
            if (stop > pos_) {
                field_.append(data + pos_, stop - pos_);
                // line_ never goes back, so comparing with the last number is enough to list a
                // line once, however many of its fields are affected.
                if (textAfterQuoteLines_.isEmpty() || textAfterQuoteLines_.last() != line_)
                    textAfterQuoteLines_ << line_;
            }
            pos_ = stop;
        } else {
            qsizetype stop = pos_;
            while (stop < size && !isEnd(data[stop]))
                ++stop;
            field_.append(data + pos_, stop - pos_);
            pos_ = stop;
        }
        record.fields << QString::fromUtf8(field_);
        // The text ended without a line end: `ended` stays false, which ReadHighlightCsv uses to
        // look for a cut last row.
        if (pos_ >= size)
            return true;
        const char c = data[pos_++];
        // A comma promises another field, even at the end of the text: "a," gives "a" and an empty
        // field.
        if (c == ',')
            continue;
        // CR LF is taken as one line end; otherwise the LF would give an extra blank record and
        // count a second line.
        if (c == '\r' && pos_ < size && data[pos_] == '\n')
            ++pos_;
        ++line_;
        record.ended = true;
        return true;
    }
}

namespace {

// Whether a row holds the header's names again.
bool RepeatsHeader(const QStringList& header, const QStringList& record) {
    if (record.size() != header.size())
        return false;
    for (qsizetype i = 0; i < header.size(); ++i) {
        QStringView name = QStringView(record[i]).trimmed();
        if (i == 0 && name.startsWith(QChar(0xFEFF))) // the second file's byte-order mark
            name = name.sliced(1);
        if (name.compare(QStringView(header[i]).trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A note ".h1" to ".h6", alone or before a text: the service's mark of a heading.
bool IsHeadingNote(QStringView note) {
    note = note.trimmed();
    // The size test comes first and guards the indexes after it. ".h2" and ".h2 Title" match;
    // ".h7" and ".h10" do not, the latter because a space must follow the digit.
    return note.size() >= 3 && note[0] == QLatin1Char('.') && note[1].toLower() == QLatin1Char('h') &&
           note[2] >= QLatin1Char('1') && note[2] <= QLatin1Char('6') &&
           (note.size() == 3 || note[3].isSpace());
}

// The line numbers of a list, the first few of them.
QString LineList(const QList<int>& lines) {
    constexpr qsizetype Shown = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(lines.size(), Shown); ++i)
        numbers << QString::number(lines[i]);
    QString text = numbers.join(QStringLiteral(", "));
    // With 13 lines the first ten are written out and the rest become " 외 3곳".
    if (lines.size() > Shown)
        text += QStringLiteral(" 외 %1곳").arg(lines.size() - Shown);
    return text;
}

} // namespace

HighlightReadResult ReadHighlightCsv(QByteArrayView bytes) {
    CsvReader reader(bytes);
    CsvRecord header;
    if (!reader.next(header))
        return HighlightReadResult::failure(QStringLiteral("CSV 파일이 비어 있습니다."));
    // A quote left open in the header has swallowed all the rows after it, so there is nothing to
    // go on with.
    if (reader.unclosedQuoteLine() > 0)
        return HighlightReadResult::failure(
            QStringLiteral("CSV 파일을 읽을 수 없습니다: %1번째 줄에서 연 따옴표가 닫히지 않았습니다.")
                .arg(reader.unclosedQuoteLine()));
    const auto column = [&header](QLatin1StringView name) {
        for (qsizetype i = 0; i < header.fields.size(); ++i)
            if (header.fields[i].trimmed().compare(name, Qt::CaseInsensitive) == 0)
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
        // A column the header lacks (index -1) and a row too short to reach it both read as empty
        // text.
        return index >= 0 && index < record.size() ? SpreadsheetCellText(record[index]) : QString();
    };
    QHash<QString, QString> sources; // one text for every row of a book
    HighlightReadResult result;
    // Room for a row at each line end, made once: a list that grows holds its old and new room at once.
    result.entries.reserve(qsizetype(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    CsvRecord record;
    while (reader.next(record)) {
        if (RepeatsHeader(header.fields, record.fields) || IsHeadingNote(cell(record.fields, note)))
            continue;
        HighlightEntry entry;
        entry.card.citation = CleanImportedText(cell(record.fields, highlight));
        entry.note = CleanImportedText(cell(record.fields, note));
        entry.location = CleanImportedText(cell(record.fields, location));
        const QString bookTitle = cell(record.fields, title);
        const QString bookAuthor = cell(record.fields, author);
        // The U+0000 between the parts keeps "AB" with "C" apart from "A" with "BC".
        const QString key = bookTitle + QChar(0) + bookAuthor;
        auto source = sources.find(key);
        if (source == sources.end())
            source = sources.insert(key, TitleAndAuthor(bookTitle, bookAuthor));
        entry.card.source = *source;
        // Only the last row can get here. If it has all the header's columns and no open quote it
        // counts as whole, since a file need not end with a line end; 4 fields under an 11-column
        // header mark it as maybe cut.
        if (!record.ended) {
            // The text ended inside this row: inside a quoted field, or before the last columns.
            if (reader.unclosedQuoteLine() > 0) {
                entry.maybeCut = true;
                result.warnings << QStringLiteral(
                                       "%1번째 줄에서 연 따옴표가 닫히지 않은 채 파일이 끝납니다: 그 "
                                       "줄의 항목은 잘렸을 수 있고, 그 뒤의 줄이 모두 그 항목에 "
                                       "들어갔을 수 있습니다.")
                                       .arg(reader.unclosedQuoteLine());
            } else if (record.fields.size() < header.fields.size()) {
                entry.maybeCut = true;
                result.warnings << QStringLiteral("%1번째 줄의 마지막 항목은 열 %2개 가운데 %3개에서 파일이 "
                                                  "끝납니다: 잘렸을 수 있습니다.")
                                       .arg(record.line)
                                       .arg(header.fields.size())
                                       .arg(record.fields.size());
            }
        }
        // A row without a highlight lives on through its note, which moves into the quotation so
        // that it stands there once. With neither, the row is dropped, though a warning given
        // above for it stays.
        if (entry.card.citation.isEmpty()) {
            if (entry.note.isEmpty())
                continue;
            entry.card.citation = entry.note;
            entry.note.clear();
            entry.kind = HighlightEntry::Kind::Note;
        }
        result.entries.append(std::move(entry));
    }
    if (!reader.textAfterQuoteLines().isEmpty())
        result.warnings << QStringLiteral(
                               "닫는 따옴표 뒤에 글자가 이어지는 줄이 있습니다(%1번째 줄): 따옴표가 "
                               "어긋나 그 근처의 항목이 합쳐지거나 나뉘었을 수 있습니다.")
                               .arg(LineList(reader.textAfterQuoteLines()));
    if (result.entries.isEmpty())
        return HighlightReadResult::failure(QStringLiteral("CSV 파일에 가져올 하이라이트가 없습니다."));
    result.ok = true;
    return result;
}

// The header's extern declaration, included above, gives this const object external linkage; a
// namespace-level const would otherwise be visible here alone. The split argument is ignored, as
// offersSplit stays false.
const CardReader HighlightCsvReader{
    .caption = u"CSV 가져오기",
    .fileFilter = u"하이라이트 CSV|*.csv",
    .read = [](const QString& path, PasteSplit) { return ReadHighlightFile(path, &ReadHighlightCsv); },
};

} // namespace quotarium
