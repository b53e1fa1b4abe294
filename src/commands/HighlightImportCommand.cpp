#include "commands/HighlightImportCommand.h"

#include "app/ProgramPaths.h"
#include "app/util/DuplicateText.h"
#include "app/util/FileReader.h"
#include "commands/ImportCommand.h"
#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "commands/SimilarCardHint.h"
#include "import/HighlightCsv.h"
#include "import/KOReaderHighlights.h"
#include "import/KindleClippings.h"
#include "store/CardStore.h"
#include "store/StoredDuplicates.h"
#include "store/TdmQuotarium.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace quotarium {

const QString HighlightImportCommand::NothingChecked = QStringLiteral("내용이 없습니다!");
const QString HighlightImportCommand::SourceMissing = QStringLiteral("출처가 없습니다!");
const QString HighlightImportCommand::Stored = QStringLiteral("개 인용구를 불러왔습니다.");

namespace {

QString Caption(HighlightImportCommand::Format format) {
    switch (format) {
    case HighlightImportCommand::Format::Kindle:
        return QStringLiteral("Kindle 하이라이트 가져오기");
    case HighlightImportCommand::Format::KOReader:
        return QStringLiteral("KOReader 하이라이트 가져오기");
    case HighlightImportCommand::Format::Csv:
        return QStringLiteral("CSV 가져오기");
    }
    return QString();
}

QString Filter(HighlightImportCommand::Format format) {
    switch (format) {
    case HighlightImportCommand::Format::Kindle:
        return QStringLiteral("Kindle My Clippings|*.txt");
    case HighlightImportCommand::Format::KOReader:
        return QStringLiteral("KOReader 메타데이터, JSON, Markdown|*.lua;*.json;*.md");
    case HighlightImportCommand::Format::Csv:
        return QStringLiteral("하이라이트 CSV|*.csv");
    }
    return QString();
}

// The book's title a sidecar stands for: its folder "<book>.sdr" without the extension.
QString BookOfSidecar(const QString& path) {
    QString folder = QFileInfo(path).absoluteDir().dirName();
    if (folder.endsWith(QLatin1String(".sdr")))
        folder.chop(4);
    return folder;
}

} // namespace

HighlightImportCommand::HighlightImportCommand(CardStore& store, Screen& screen, const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , paths_(paths) {
}

HighlightReadResult HighlightImportCommand::readFile(Format format, const QString& path) {
    const FileReadResult file = ReadOtherProgramFile(path);
    if (!file.ok)
        return HighlightReadResult::failure(file.errorText);
    switch (format) {
    case Format::Kindle:
        return ReadKindleClippings(file.bytes);
    case Format::Csv:
        return ReadHighlightCsv(file.bytes);
    case Format::KOReader:
        break;
    }
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return ReadKOReaderJson(file.bytes);
    if (name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive))
        return ReadKOReaderMarkdown(file.bytes);
    return ReadKOReaderSidecar(file.bytes, BookOfSidecar(path));
}

HighlightReadResult HighlightImportCommand::readKOReaderFolder(const QString& folder) {
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsKOReaderSidecarName(it.fileName()))
            paths << path;
    }
    std::sort(paths.begin(), paths.end());
    HighlightReadResult result;
    QStringList failures;
    for (const QString& path : paths) {
        const HighlightReadResult one = readFile(Format::KOReader, path);
        if (one.ok)
            result.entries += one.entries;
        else
            failures << QDir(folder).relativeFilePath(path) + QStringLiteral(": ") + one.errorText;
    }
    if (result.entries.isEmpty()) {
        if (paths.isEmpty())
            return HighlightReadResult::failure(
                QStringLiteral("폴더에 KOReader 메타데이터 파일(metadata.*.lua)이 없습니다: ") + folder);
        return HighlightReadResult::failure(failures.join(QLatin1Char('\n')));
    }
    result.ok = true;
    return result;
}

bool HighlightImportCommand::previewRows(const QList<HighlightEntry>& entries,
                                         QList<HighlightImportRow>& rows, QString& errorText) {
    QStringList keys;
    keys.reserve(entries.size());
    for (const HighlightEntry& entry : entries)
        keys << DuplicateKey(entry.citation);
    const DuplicateIndex index(keys);
    std::vector<StoredMatch> stored;
    if (!FindStoredDuplicates(store_.workingSet().connection(), index, stored, errorText, &screen_))
        return false;
    const std::vector<RepeatMark> repeats = MarkRepeats(index);
    rows.clear();
    rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const HighlightEntry& entry = entries[i];
        HighlightImportRow row;
        row.citation = entry.citation;
        row.source = entry.source;
        if (stored[size_t(i)].kind != DuplicateKind::None)
            row.mark =
                QStringLiteral("이미 있는 카드와 ") + SimilarCardHint::KindText(stored[size_t(i)].kind);
        else if (repeats[size_t(i)].kind != DuplicateKind::None)
            row.mark = QString::number(repeats[size_t(i)].of + 1) + QStringLiteral("행과 ") +
                       SimilarCardHint::KindText(repeats[size_t(i)].kind);
        else if (entry.superseded)
            row.mark = QStringLiteral("더 긴 하이라이트가 있음");
        else if (entry.kind == HighlightEntry::Kind::Note)
            row.mark = QStringLiteral("메모");
        row.checked = row.mark.isEmpty();
        QStringList details;
        // A page reads "p. 22" as it stands; any other place (a Kindle location) is named as one.
        if (entry.location.startsWith(QLatin1String("p. ")))
            details << entry.location;
        else if (!entry.location.isEmpty())
            details << QStringLiteral("위치 ") + entry.location;
        if (!entry.note.isEmpty())
            details << QStringLiteral("메모: ") + entry.note;
        row.details = details.join(QStringLiteral(" · "));
        rows << row;
    }
    return true;
}

void HighlightImportCommand::preview(const QString& caption, const QList<HighlightEntry>& entries) {
    HighlightImportExchange exchange;
    exchange.caption = caption;
    QString errorText;
    if (!previewRows(entries, exchange.rows, errorText)) {
        screen_.showPlatformError(errorText);
        return;
    }
    screen_.runHighlightImport(exchange);
    if (exchange.confirmed)
        importRows(exchange.rows);
}

void HighlightImportCommand::importFile(Format format) {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString path = screen_.askOpenFileName(paths_.dataDir, Filter(format));
    if (path.isEmpty())
        return;
    const HighlightReadResult result = readFile(format, path);
    if (!result.ok) {
        screen_.showPlatformError(result.errorText);
        return;
    }
    preview(Caption(format) + QStringLiteral(" - ") + path, result.entries);
}

void HighlightImportCommand::importKOReaderFolder() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString folder = screen_.askFolderName(paths_.dataDir);
    if (folder.isEmpty())
        return;
    const HighlightReadResult result = readKOReaderFolder(folder);
    if (!result.ok) {
        screen_.showPlatformError(result.errorText);
        return;
    }
    preview(Caption(Format::KOReader) + QStringLiteral(" - ") + folder, result.entries);
}

void HighlightImportCommand::pasteMany() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString text = screen_.clipboardText();
    HighlightImportExchange exchange;
    exchange.caption = QStringLiteral("클립보드에서 여러 장 붙여넣기");
    exchange.offersSplit = true;
    QString errorText;
    bool failed = false;
    exchange.resplit = [&](bool everyLine) {
        QList<HighlightEntry> entries =
            SplitPastedCards(text, everyLine ? PasteSplit::EveryLine : PasteSplit::BlankLines);
        // What was taken off a pasted card is shown as such, not as a note of the reader's.
        QStringList taken;
        for (HighlightEntry& entry : entries) {
            taken << entry.note;
            entry.note.clear();
        }
        QList<HighlightImportRow> rows;
        if (!previewRows(entries, rows, errorText))
            failed = true;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!taken[i].isEmpty())
                rows[i].details = QStringLiteral("뺀 줄: ") + taken[i];
        return rows;
    };
    exchange.rows = exchange.resplit(false);
    if (failed) {
        screen_.showPlatformError(errorText);
        return;
    }
    screen_.runHighlightImport(exchange);
    if (exchange.confirmed)
        importRows(exchange.rows);
}

bool HighlightImportCommand::importRows(const QList<HighlightImportRow>& rows) {
    QList<ImportCard> cards;
    for (const HighlightImportRow& row : rows)
        if (row.checked)
            cards.append({row.citation, row.source.trimmed()});
    return StoreImportedCards(store_, screen_, runs_, LongRuns::Kind::TextImport, cards, maxBatchCards_,
                              Stored);
}

} // namespace quotarium
