#pragma once

#include "store/Card.h"
#include "store/SqliteDb.h"

#include <QString>
#include <vector>

namespace quotarium {

// Reads all cards of a connection in idx order, a batch at a time. No read stays open between two
// batches, so the window may handle its events there and a command run meanwhile writes at once.
class CardBatchReader {
public:
    explicit CardBatchReader(SqliteConnection& connection, int batchSize = 512);

    // The next cards after the last one given; empty at the end. False, with the engine's text, when
    // the table cannot be read.
    bool next(std::vector<Card>& cards);
    const QString& errorText() const { return statement_.errorText(); }

private:
    SqliteStatement statement_;
    int batchSize_;
    qint64 from_;
    bool done_ = false;
};

} // namespace quotarium
