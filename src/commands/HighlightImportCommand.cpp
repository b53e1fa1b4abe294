#include "commands/HighlightImportCommand.h"

#include "app/ProgramPaths.h"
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
const QString HighlightImportCommand::Marking = QStringLiteral("중복된 하이라이트를 찾고 있습니다…");
const QString HighlightImportCommand::MaybeCut = QStringLiteral("잘렸을 수 있음");
const QString HighlightImportCommand::ReadPast =
    QStringLiteral("파일에서 손상된 곳을 만났지만 나머지는 읽었습니다. 확인해 주세요:");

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

// The warnings of a reader, one a line under the heading; past MaxWarningsShown, how many more.
QString WarningsText(const QStringList& warnings) {
    constexpr qsizetype MaxWarningsShown = 20;
    QString text = HighlightImportCommand::ReadPast;
    for (qsizetype i = 0; i < std::min(warnings.size(), MaxWarningsShown); ++i)
        text += QLatin1Char('\n') + warnings[i];
    if (warnings.size() > MaxWarningsShown)
        text += QStringLiteral("\n… 외 %1건").arg(warnings.size() - MaxWarningsShown);
    return text;
}

// The mark of a row that repeats a stored card or another row, naming which, so that the user can
// look it up: "12번 카드와 겹침", "34행과 같음".
QString RepeatText(const StoredMatch& stored, const RepeatMark& repeat) {
    if (stored.kind != DuplicateKind::None)
        return QString::number(stored.idx) + QStringLiteral("번 카드와 ") +
               SimilarCardHint::KindText(stored.kind);
    if (repeat.kind != DuplicateKind::None)
        return QString::number(repeat.of + 1) + QStringLiteral("행과 ") +
               SimilarCardHint::KindText(repeat.kind);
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
        const QString name = QDir(folder).relativeFilePath(path) + QStringLiteral(": ");
        if (one.ok)
            result.entries += one.entries;
        else
            failures << name + one.errorText;
        for (const QString& warning : one.warnings)
            result.warnings << name + warning;
    }
    if (result.entries.isEmpty()) {
        if (paths.isEmpty())
            return HighlightReadResult::failure(
                QStringLiteral("폴더에 KOReader 메타데이터 파일(metadata.*.lua)이 없습니다: ") + folder);
        return HighlightReadResult::failure(failures.join(QLatin1Char('\n')));
    }
    // The books that could not be read are passed by; the user hears which.
    result.warnings = failures + result.warnings;
    result.ok = true;
    return result;
}

bool HighlightImportCommand::previewRows(const QList<HighlightEntry>& entries,
                                         QList<HighlightImportRow>& rows, QString& errorText) {
    errorText.clear();
    QStringList citations;
    QStringList sources;
    citations.reserve(entries.size());
    sources.reserve(entries.size());
    for (const HighlightEntry& entry : entries) {
        citations << entry.card.citation;
        sources << entry.card.source;
    }
    // Off the window's thread, on a connection of its own: many rows against many cards take a while.
    DuplicateMarking marking(store_.workingSet().connection().fileName(), citations, sources);
    marking.start();
    if (!screen_.waitForWork(
            Marking, [&marking](int ms) { return marking.waitForEnd(ms); },
            [&marking] { return marking.fraction(); })) {
        marking.stop();
        return false;
    }
    if (!marking.ok()) {
        errorText = marking.errorText();
        return false;
    }
    rows.clear();
    rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const HighlightEntry& entry = entries[i];
        HighlightImportRow row;
        row.card = entry.card;
        QStringList marks;
        if (entry.maybeCut)
            marks << MaybeCut;
        if (const QString repeat = RepeatText(marking.stored()[size_t(i)], marking.repeats()[size_t(i)]);
            !repeat.isEmpty())
            marks << repeat;
        else if (entry.superseded)
            marks << QStringLiteral("더 긴 하이라이트가 있음");
        else if (entry.kind == HighlightEntry::Kind::Note)
            marks << QStringLiteral("메모");
        row.mark = marks.join(QStringLiteral(" · "));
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

void HighlightImportCommand::preview(const QString& caption, const HighlightReadResult& read) {
    if (!read.warnings.isEmpty())
        screen_.showMessage(WarningsText(read.warnings));
    HighlightImportExchange exchange;
    exchange.caption = caption;
    QString errorText;
    if (!previewRows(read.entries, exchange.rows, errorText)) {
        // No text: the user stopped the marking.
        if (!errorText.isEmpty())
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
    preview(Caption(format) + QStringLiteral(" - ") + path, result);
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
    preview(Caption(Format::KOReader) + QStringLiteral(" - ") + folder, result);
}

void HighlightImportCommand::pasteMany() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString text = screen_.clipboardText();
    HighlightImportExchange exchange;
    exchange.caption = QStringLiteral("클립보드에서 여러 장 붙여넣기");
    exchange.offersSplit = true;
    exchange.resplit = [&](bool everyLine) -> std::optional<QList<HighlightImportRow>> {
        QList<HighlightEntry> entries =
            SplitPastedCards(text, everyLine ? PasteSplit::EveryLine : PasteSplit::BlankLines);
        // What was taken off a pasted card is shown as such, not as a note of the reader's.
        QStringList taken;
        for (HighlightEntry& entry : entries) {
            taken << entry.note;
            entry.note.clear();
        }
        QList<HighlightImportRow> rows;
        QString errorText;
        if (!previewRows(entries, rows, errorText)) {
            if (!errorText.isEmpty())
                screen_.showPlatformError(errorText);
            return std::nullopt;
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!taken[i].isEmpty())
                rows[i].details = QStringLiteral("뺀 줄: ") + taken[i];
        return rows;
    };
    const std::optional<QList<HighlightImportRow>> rows = exchange.resplit(false);
    if (!rows)
        return;
    exchange.rows = *rows;
    screen_.runHighlightImport(exchange);
    if (exchange.confirmed)
        importRows(exchange.rows);
}

bool HighlightImportCommand::importRows(const QList<HighlightImportRow>& rows) {
    QList<Card> cards;
    for (const HighlightImportRow& row : rows) {
        if (!row.checked)
            continue;
        cards.append(row.card);
        cards.last().source = row.card.source.trimmed();
    }
    return StoreImportedCards(store_, screen_, runs_, LongRuns::Kind::TextImport, cards, maxBatchCards_,
                              Stored);
}

} // namespace quotarium
