#pragma once

#include "store/CardBatchInserter.h"

#include <QString>
#include <QStringList>
#include <limits>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;

// "텍스트 파일에서 추가하기": the import dialog gathers lines and a source; every line becomes a card
// of that source, in list order, and the source enters the source list once.
class TextImportCommand {
public:
    // The source list's own message for a source it could not store.
    static const QString& SourceSaveFailed;

    // The status text once the cards are written.
    static QString Finished(qint64 count);

    TextImportCommand(CardStore& store, Screen& screen);

    // The whole command: dialog, import, refresh.
    void mmOpenCitationTextFileClick();

    // Writes the lines as cards of one source, the count so far of the total shown in the status bar;
    // shows the failure
    // messages. The result says how many cards are stored and whether a card failed.
    CardBatchInserter::Result importLines(const QStringList& lines, const QString& source);

    // The window's runs, which an import joins and which may ask it to stop between two batches.
    void setRuns(LongRuns* runs) { runs_ = runs; }
    // At most this many cards between two rounds of event handling (the time limit holds in any case).
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }

private:
    CardStore& store_;
    Screen& screen_;
    LongRuns* runs_ = nullptr;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
};

} // namespace quotarium
