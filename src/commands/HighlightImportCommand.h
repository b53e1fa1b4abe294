#pragma once

#include "commands/HighlightImportExchange.h"
#include "import/HighlightEntry.h"
#include "import/PastedCards.h"
#include "store/CardBatchInserter.h"

#include <QString>
#include <limits>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;
struct ProgramPaths;

// Cards from where readers highlight: a Kindle's "My Clippings.txt", KOReader's sidecar files (one, or
// every one under a folder) and its JSON and Markdown exports, the highlight CSV of highlight services,
// and many quotations pasted at once. Each reads its file, marks the rows that repeat a stored card or
// another row (and a Kindle highlight's shorter versions), shows them in the preview dialog and stores
// the ticked rows in batches, the count shown as it goes.
class HighlightImportCommand {
public:
    enum class Format { Kindle, KOReader, Csv };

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

    // The menu commands.
    void importKindle() { importFile(Format::Kindle); }
    void importKOReader() { importFile(Format::KOReader); }
    void importKOReaderFolder();
    void importCsv() { importFile(Format::Csv); }
    void pasteMany();

    // The entries of one file of this format (a KOReader file by its name: a sidecar, .json or .md).
    static HighlightReadResult readFile(Format format, const QString& path);
    // The entries of every KOReader sidecar under a folder, the books in the order of their paths.
    static HighlightReadResult readKOReaderFolder(const QString& folder);

    // The preview's rows for these entries: each marked and left unticked when it repeats a stored card
    // or an earlier row (naming which), when it is a shorter version of another highlight, when it is a
    // note, or when it may have been cut off. The marking runs off the window's thread while the screen
    // shows its progress. False, with the engine's text, when the stored cards cannot be read; false
    // with no text when the user stopped it.
    bool previewRows(const QList<HighlightEntry>& entries, QList<HighlightImportRow>& rows,
                     QString& errorText);

    // Stores the ticked rows in their order, their sources entered into the source list; the count so
    // far shows while it runs. False when a card could not be stored (those before it stay).
    bool importRows(const QList<HighlightImportRow>& rows);

    void setRuns(LongRuns* runs) { runs_ = runs; }
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }

private:
    void preview(const QString& caption, const HighlightReadResult& read);
    void importFile(Format format);

    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    LongRuns* runs_ = nullptr;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
};

} // namespace quotarium
