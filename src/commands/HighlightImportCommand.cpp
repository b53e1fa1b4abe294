/*
 * Turns what a CardReader reads into stored cards, with a preview in between that the user can
 * change. The entries go through rowsOf and previewRows, where they are compared with the stored
 * cards and with each other; the resulting rows travel to the dialog and back in one exchange, and
 * importRows passes the ticked ones on for storing. A cancelled choice, a failed read or a stopped
 * comparison ends the command before the dialog opens.
 */
#include "commands/HighlightImportCommand.h"

#include "app/ProgramPaths.h"
#include "commands/ImportCommand.h"
#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "commands/SimilarCardHint.h"
#include "store/CardStore.h"
#include "store/StoredDuplicates.h"
#include "store/TdmQuotarium.h"

#include <algorithm>

namespace quotarium {

const QString HighlightImportCommand::NothingChecked = QStringLiteral("내용이 없습니다!");
const QString HighlightImportCommand::SourceMissing = QStringLiteral("출처가 없습니다!");
// Starts with the counter word, so it reads right only straight after a number: 12 gives "12개 인용구를
// 불러왔습니다."
const QString HighlightImportCommand::Stored = QStringLiteral("개 인용구를 불러왔습니다.");
const QString HighlightImportCommand::Marking = QStringLiteral("중복된 하이라이트를 찾고 있습니다…");
const QString HighlightImportCommand::MaybeCut = QStringLiteral("잘렸을 수 있음");
const QString HighlightImportCommand::ReadPast =
    QStringLiteral("파일에서 손상된 곳을 만났지만 나머지는 읽었습니다. 확인해 주세요:");

namespace {

// The warnings of a reader, one a line under the heading; past MaxWarningsShown, how many more.
QString WarningsText(const QStringList& warnings) {
    // With 25 warnings the text is the heading, the first 20 and a last line that counts the other
    // 5; with exactly 20 that last line is left out.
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
    // A stored card wins over a repeat within the import, so a row that is both names the card.
    if (stored.kind != DuplicateKind::None)
        return QString::number(stored.idx) + QStringLiteral("번 카드와 ") +
               SimilarCardHint::KindText(stored.kind);
    // `of` is an index from 0 while the text counts rows from 1: an `of` of 33 reads "34행과".
    if (repeat.kind != DuplicateKind::None)
        return QString::number(repeat.of + 1) + QStringLiteral("행과 ") +
               SimilarCardHint::KindText(repeat.kind);
    return QString();
}

} // namespace

HighlightImportCommand::HighlightImportCommand(CardStore& store, Screen& screen, const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , paths_(paths) {
}

bool HighlightImportCommand::previewRows(const QList<HighlightEntry>& entries,
                                         QList<HighlightImportRow>& rows, QString& errorText,
                                         QStringView noteLabel) {
    // Cleared first because the caller reads an empty text after a false return as the user's
    // stop.
    errorText.clear();
    // Two lists in the order of `entries`, without gaps, so that result i of the marking belongs
    // to entry i.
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
    // The two functions hold a reference to `marking`, which is why it has to live past this call.
    // A false return is taken as the user's stop, and errorText stays empty.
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
    // The caller's rows are replaced only from here on; after a stop or a failure they are as they
    // were.
    rows.clear();
    rows.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const HighlightEntry& entry = entries[i];
        HighlightImportRow row;
        row.card = entry.card;
        QStringList marks;
        if (entry.maybeCut)
            marks << MaybeCut;
        // At most one mark comes from this chain: a repeat hides that the entry is superseded, and
        // that in turn hides that it is a note. The cut mark stands outside the chain and can join
        // any of them, as in "잘렸을 수 있음 · 메모".
        if (const QString repeat = RepeatText(marking.stored()[size_t(i)], marking.repeats()[size_t(i)]);
            !repeat.isEmpty())
            marks << repeat;
        else if (entry.superseded)
            marks << QStringLiteral("더 긴 하이라이트가 있음");
        else if (entry.kind == HighlightEntry::Kind::Note)
            marks << QStringLiteral("메모");
        row.mark = marks.join(QStringLiteral(" · "));
        // The tick follows from the mark alone, so any mark added above also leaves its row
        // unticked.
        row.checked = row.mark.isEmpty();
        QStringList details;
        // A page reads "p. 22" as it stands; any other place (a Kindle location) is named as one.
        if (entry.location.startsWith(QLatin1String("p. ")))
            details << entry.location;
        else if (!entry.location.isEmpty())
            details << QStringLiteral("위치 ") + entry.location;
        if (!entry.note.isEmpty())
            details << (noteLabel.isEmpty() ? QStringLiteral("메모: ") : noteLabel.toString()) + entry.note;
        row.details = details.join(QStringLiteral(" · "));
        rows << row;
    }
    return true;
}

void HighlightImportCommand::run(const CardReader& reader) {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    // A path for a file or a folder, but the text itself for the clipboard; the reader is given
    // whichever it is.
    QString from;
    switch (reader.input) {
    case CardReader::Input::File:
        from = screen_.askOpenFileName(paths_.dataDir, reader.fileFilter.toString());
        break;
    case CardReader::Input::Folder:
        from = screen_.askFolderName(paths_.dataDir);
        break;
    case CardReader::Input::Clipboard:
        from = screen_.clipboardText();
        break;
    }
    HighlightImportExchange exchange;
    exchange.caption = reader.caption.toString();
    // An empty path means that nothing was chosen and ends the command quietly. An empty clipboard
    // goes on to the reader, whose result decides, and pasted text is kept out of the caption.
    if (reader.input != CardReader::Input::Clipboard) {
        if (from.isEmpty())
            return;
        exchange.caption += QStringLiteral(" - ") + from;
    }
    // The first read cuts at blank lines, which agrees with the exchange's `everyLine` starting as
    // false.
    const HighlightReadResult read = reader.read(from, PasteSplit::BlankLines);
    if (!read.ok) {
        screen_.showPlatformError(read.errorText);
        return;
    }
    if (!read.warnings.isEmpty())
        screen_.showMessage(WarningsText(read.warnings));
    std::optional<QList<HighlightImportRow>> rows = rowsOf(reader, read);
    if (!rows)
        return;
    exchange.rows = std::move(*rows);
    if (reader.offersSplit) {
        exchange.offersSplit = true;
        // Reads the same `from` again, so a clipboard that changed since then makes no difference.
        // It refers to locals of this method and must not be called once run has returned.
        exchange.resplit = [&](bool everyLine) -> std::optional<QList<HighlightImportRow>> {
            const HighlightReadResult again =
                reader.read(from, everyLine ? PasteSplit::EveryLine : PasteSplit::BlankLines);
            if (!again.ok) {
                screen_.showPlatformError(again.errorText);
                return std::nullopt;
            }
            return rowsOf(reader, again);
        };
    }
    screen_.runHighlightImport(exchange);
    if (exchange.confirmed)
        importRows(exchange.rows);
}

std::optional<QList<HighlightImportRow>> HighlightImportCommand::rowsOf(const CardReader& reader,
                                                                        const HighlightReadResult& read) {
    QList<HighlightImportRow> rows;
    QString errorText;
    // Both kinds of false end in nullopt; only a failure has a text to show.
    if (!previewRows(read.entries, rows, errorText, reader.noteLabel)) {
        // No text: the user stopped the marking.
        if (!errorText.isEmpty())
            screen_.showPlatformError(errorText);
        return std::nullopt;
    }
    return rows;
}

// Works on the rows as the dialog left them, so edited sources and changed ticks count, not what
// the reader found.
bool HighlightImportCommand::importRows(const QList<HighlightImportRow>& rows) {
    QList<Card> cards;
    for (const HighlightImportRow& row : rows) {
        if (!row.checked)
            continue;
        cards.append(row.card);
        // Trimmed on the copy, after any editing, so that " A " and "A" are stored as one source;
        // the quotation is left as it is.
        cards.last().source = row.card.source.trimmed();
    }
    // Without setMaxBatchCards the limit is the largest qint64, which in practice sets no bound.
    // `runs_` is null until setRuns is called and is passed on as it is.
    return StoreImportedCards(store_, screen_, runs_, LongRuns::Kind::TextImport, cards, maxBatchCards_,
                              Stored);
}

} // namespace quotarium
