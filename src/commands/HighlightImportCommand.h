#pragma once

#include "commands/HighlightImportExchange.h"
#include "import/CardReader.h"
#include "import/HighlightEntry.h"
#include "store/CardBatchInserter.h"

#include <QString>
#include <limits>
#include <optional>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;
struct ProgramPaths;

// Cards from where readers highlight, through any CardReader (ReaderItems() lists them): a Kindle's
// "My Clippings.txt", KOReader's sidecar files (one, or every one under a folder) and its JSON and
// Markdown exports, the highlight CSV of highlight services, and many quotations pasted at once. The
// reader reads what the user picked; the rows that repeat a stored card or another row (and a Kindle
// highlight's shorter versions) are marked, shown in the preview dialog, and the ticked rows are stored
// in batches, the count shown as it goes.
class HighlightImportCommand {
public:
    // Shown when the preview is confirmed without a ticked row, or with a ticked row without a source.
    static const QString NothingChecked;
    static const QString SourceMissing;
    // Follows the count of cards stored, in the closing message and the status text.
    static const QString Stored;
    // What the window says while the rows are compared with the stored cards and each other.
    static const QString Marking;
    // The mark of an entry that the reader found cut off, or may have.
    static const QString MaybeCut;
    // Heads the reader's warnings, shown before the preview.
    static const QString ReadPast;

    HighlightImportCommand(CardStore& store, Screen& screen, const ProgramPaths& paths);

    // The menu command of a reader: the user picks what it reads (a file, a folder, or the clipboard's
    // text is taken), the reader's warnings are shown, then its entries in the preview; the rows the
    // user ticks are stored. A reader that offers the split choice is read again for each choice.
    void run(const CardReader& reader);

    // The preview's rows for these entries: each marked and left unticked when it repeats a stored card
    // or an earlier row (naming which), when it is a shorter version of another highlight, when it is a
    // note, or when it may have been cut off. An entry's note follows `noteLabel` ("메모: " when empty)
    // in its details. The marking runs off the window's thread while the screen shows its progress.
    // False, with the engine's text, when the stored cards cannot be read; false with no text when the
    // user stopped it.
    bool previewRows(const QList<HighlightEntry>& entries, QList<HighlightImportRow>& rows,
                     QString& errorText, QStringView noteLabel = {});

    // Stores the ticked rows in their order, their sources entered into the source list; the count so
    // far shows while it runs. False when a card could not be stored (those before it stay).
    bool importRows(const QList<HighlightImportRow>& rows);

    void setRuns(LongRuns* runs) { runs_ = runs; }
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }

private:
    // The rows of a read for the preview; nothing when it failed or the user stopped the marking, after
    // the error box when there is a reason to show.
    std::optional<QList<HighlightImportRow>> rowsOf(const CardReader& reader,
                                                    const HighlightReadResult& read);

    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    LongRuns* runs_ = nullptr;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
};

} // namespace quotarium
