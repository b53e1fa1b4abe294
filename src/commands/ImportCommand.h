#pragma once

#include "app/ProgramPaths.h"
#include "commands/Importers.h"
#include "commands/LongRuns.h"

#include <QString>
#include <limits>

namespace quotarium {

class CardStore;
class Screen;

// The command of one row of Importers(): the user picks a file in the data folder and confirms; its
// reader makes the cards, and each becomes a new card whose source enters the source list. The count
// so far shows while it runs, and the count stored at the end.
class ImportCommand {
public:
    // The count of cards stored follows "N" in the closing message and status text.
    static const QString Loaded;

    ImportCommand(const Importer& importer, CardStore& store, Screen& screen, const ProgramPaths& paths);

    const Importer& importer() const { return importer_; }

    void run();
    // Imports the file without asking; false when it stopped at a failure.
    bool importFile(const QString& path);

    // The window's runs, which an import joins and which may ask it to stop between two batches.
    void setRuns(LongRuns* runs) { runs_ = runs; }
    // At most this many cards between two rounds of event handling (the time limit holds in any case).
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }

private:
    const Importer& importer_;
    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    LongRuns* runs_ = nullptr;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
};

// Stores imported cards with the batched inserter, as one step of the history, in a run of the given
// kind; the card last stored and the count so far show while it runs, and the closing message and
// status give the count stored followed by `countText`. False when a card could not be stored (the
// cards before it stay).
bool StoreImportedCards(CardStore& store, Screen& screen, LongRuns* runs, LongRuns::Kind run,
                        const QList<Card>& cards, qint64 maxBatchCards, const QString& countText);

} // namespace quotarium
