/*
 * Pages through the cards by key: each call binds the lowest key still wanted, collects up to a
 * batch of rows and resets the statement before it returns.
 */
#include "store/CardBatchReader.h"

#include "store/Statements.h"

#include <limits>

namespace quotarium {

CardBatchReader::CardBatchReader(SqliteConnection& connection, int batchSize)
    : statement_(connection, sql::SelectCardsFrom())
    , batchSize_(batchSize)
    , from_(std::numeric_limits<qint64>::min()) {
}

bool CardBatchReader::next(std::vector<Card>& cards) {
    cards.clear();
    if (done_)
        return true;
    statement_.bindInt64(1, from_);
    statement_.bindInt64(2, batchSize_);
    SqliteStatement::Step step;
    while ((step = statement_.step()) == SqliteStatement::Step::Row)
        cards.push_back(ReadCard(statement_));
    statement_.reset();
    if (step == SqliteStatement::Step::Error) {
        cards.clear();
        done_ = true;
        return false;
    }
    // A short batch means the end; so does a card at the largest key, since adding 1 to it would
    // overflow.
    if (cards.size() < size_t(batchSize_) || cards.back().idx == std::numeric_limits<qint64>::max())
        done_ = true;
    else
        from_ = cards.back().idx + 1;
    return true;
}

} // namespace quotarium
