#include "store/StoredDuplicates.h"

#include "store/CardBatchReader.h"
#include "store/EventPump.h"

namespace quotarium {

bool FindStoredDuplicates(SqliteConnection& connection, const DuplicateIndex& index,
                          std::vector<StoredMatch>& matches, QString& errorText, EventPump* events) {
    matches.assign(size_t(index.size()), StoredMatch());
    if (index.size() == 0)
        return true;
    CardBatchReader reader(connection, 2048);
    std::vector<CardRow> cards;
    for (;;) {
        if (!reader.next(cards)) {
            errorText = reader.errorText();
            return false;
        }
        if (cards.empty())
            return true;
        for (const CardRow& card : cards) {
            index.match(DuplicateKey(card.citation), [&](qsizetype i, DuplicateKind kind) {
                StoredMatch& match = matches[size_t(i)];
                if (kind > match.kind)
                    match = {card.idx, kind, card.citation};
            });
        }
        if (events)
            events->processEvents();
    }
}

} // namespace quotarium
