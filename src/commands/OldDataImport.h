#pragma once

#include "app/ProgramPaths.h"

#include <QString>
#include <limits>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;

// "이전 버전 자료 가져오기": every record of a tagged card file (the first version's data file or any
// backup) becomes a new card, and its source enters the source list.
class OldDataImport {
public:
    static const QString OpenFilter;
    static const QString Question;
    static const QString Loaded;

    OldDataImport(CardStore& store, Screen& screen, const ProgramPaths& paths);

    void run();
    // Imports the file without asking; false when it stopped at a failure.
    bool importFile(const QString& path);

    // The window's runs, which an import joins and which may ask it to stop between two batches.
    void setRuns(LongRuns* runs) { runs_ = runs; }
    // At most this many cards between two rounds of event handling (the time limit holds in any case).
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }

private:
    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    LongRuns* runs_ = nullptr;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
};

} // namespace quotarium
