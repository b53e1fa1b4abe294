#pragma once

#include "app/util/DuplicateText.h"

#include <QString>
#include <vector>

namespace quotarium {

class EventPump;
class SqliteConnection;

// The stored card that an indexed text repeats most strongly.
struct StoredMatch {
    qint64 idx = -1; // -1: none
    DuplicateKind kind = DuplicateKind::None;
    QString citation;
};

// Compares every stored card with the texts of `index` (DuplicateIndex: each card only with the texts
// that share a bigram a match needs), reading the cards a batch at a time with no read open between
// two batches, where `events` (when given) handles the window's events. `matches` gets one entry per
// indexed text: the strongest match, of equals the card with the lowest idx. False, with the engine's
// text, when the cards cannot be read.
bool FindStoredDuplicates(SqliteConnection& connection, const DuplicateIndex& index,
                          std::vector<StoredMatch>& matches, QString& errorText, EventPump* events = nullptr);

} // namespace quotarium
