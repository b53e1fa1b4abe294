#include "store/CardBatchInserter.h"

#include "store/CardStore.h"
#include "store/EventPump.h"
#include "store/ListedSources.h"
#include "store/Statements.h"

#include <QElapsedTimer>
#include <optional>
#include <vector>

namespace quotarium {

CardBatchInserter::CardBatchInserter(CardStore& store, EventPump& events)
    : store_(store)
    , events_(events) {
}

namespace {

// Everything the store's views were told of a batch that did not reach the file is read again.
void forgetNotes(CardStore& store) {
    for (TdmQuotarium* set : {&store.workingSet(), &store.displaySet()}) {
        set->contents().noteAllChanged();
        set->sources().noteAllChanged();
    }
}

} // namespace

CardBatchInserter::Result CardBatchInserter::insert(const QList<Card>& cards) {
    SqliteConnection& db = store_.workingSet().connection();
    SqliteStatement insertCard(db, sql::InsertCard());
    // The statement AddSourceIfAbsent appends with; the set of listed texts has looked the source up.
    SqliteStatement insertSource(db, sql::InsertSource);
    Result result;
    const qint64 total = cards.size();
    ListedSources listed(db);
    std::vector<qint64> newRows;
    std::vector<qint64> newSources;
    QElapsedTimer clock;
    CardHistory& history = store_.history();
    if (history_ && !history.ready() && !history.ensureTables()) {
        result.failed = true;
        result.errorText = history.errorText();
        return result;
    }
    // The run's step once a batch holding it has been committed, and the step of the open batch.
    std::optional<qint64> runStep;
    std::optional<qint64> openStep;
    QString historyWhy;
    // Inside the batch's transaction: the step is made by the first batch and widened by the others.
    const auto recordStep = [&] {
        if (!history_ || newRows.empty())
            return true;
        openStep = runStep ? runStep : history.begin(*history_);
        if (!openStep || !history.noteAdded(*openStep, newRows)) {
            historyWhy = history.errorText();
            return false;
        }
        return true;
    };

    // Inserts card i (and enters its source); false with the reason when the card itself failed.
    enum class Step { Stored, SourceFailed, Failed };
    const auto put = [&](qint64 i, bool withSource, QString& why) {
        const Card& card = cards[i];
        BindCard(insertCard, 1, card);
        if (!insertCard.run()) {
            why = insertCard.errorText();
            return Step::Failed;
        }
        newRows.push_back(db.lastInsertRowId());
        if (!withSource || !addSources_)
            return Step::Stored;
        const QString source = StoredText(card.source);
        const std::optional<bool> known = listed.contains(source);
        if (!known)
            return Step::SourceFailed;
        if (!*known) {
            insertSource.bindText(1, source);
            if (!insertSource.run())
                return Step::SourceFailed;
            newSources.push_back(db.lastInsertRowId());
            listed.add(source);
        }
        return Step::Stored;
    };

    while (result.inserted < total && !result.failed) {
        const qint64 from = result.inserted;
        qint64 end = from;
        std::optional<qint64> sourceFailed;
        QString why;
        newRows.clear();
        newSources.clear();
        // Whatever waits to be written before this run's statements (the sources a rebuild has found)
        // is written first, as before any statement of a command.
        emit store_.aboutToWrite();
        {
            SqliteTransaction transaction(db);
            if (!transaction.isActive()) {
                result.failed = true;
                result.errorText = db.errorText();
                break;
            }
            // A list that cannot be read fails the source of every card, as its lookup would.
            if (addSources_)
                listed.sync();
            clock.start();
            while (end < total) {
                const Step step = put(end, true, why);
                if (step == Step::Failed) {
                    result.failed = true;
                    break;
                }
                ++end;
                if (step == Step::SourceFailed) {
                    sourceFailed = end - 1;
                    break;
                }
                if (end - from >= maxBatchCards_ || clock.elapsed() >= EventIntervalMs)
                    break;
            }

            historyWhy.clear();
            // A statement that failed with ROLLBACK took the whole batch with it: the cards before it
            // were stored once, so they go in again (sources too, but the one that just failed).
            if (!db.inTransaction()) {
                forgetNotes(store_);
                listed.forget();
                newRows.clear();
                newSources.clear();
                SqliteTransaction again(db);
                bool replayed = again.isActive();
                if (replayed && addSources_)
                    listed.sync();
                QString replayWhy;
                for (qint64 i = from; replayed && i < end; ++i)
                    replayed = put(i, !(sourceFailed && i == *sourceFailed), replayWhy) != Step::Failed;
                if (!replayed || !db.inTransaction() || !recordStep() || !again.commit()) {
                    if (!result.failed)
                        why = !replayWhy.isEmpty()    ? replayWhy
                              : !historyWhy.isEmpty() ? historyWhy
                                                      : db.errorText();
                    result.failed = true;
                    end = from;
                    forgetNotes(store_);
                    listed.forget();
                } else {
                    listed.wrote();
                    runStep = openStep;
                }
            } else if (!recordStep() || !transaction.commit()) {
                // A commit that fails (a full disk) loses the open batch and nothing before it.
                result.failed = true;
                why = historyWhy.isEmpty() ? db.errorText() : historyWhy;
                end = from;
                forgetNotes(store_);
                listed.forget();
            } else {
                listed.wrote();
                runStep = openStep;
            }
        }
        if (end > from) {
            for (TdmQuotarium* set : {&store_.workingSet(), &store_.displaySet()}) {
                for (const qint64 idx : newRows)
                    set->contents().noteChanged(idx, 1);
                for (const qint64 idx : newSources)
                    set->sources().noteChanged(idx, 1);
            }
        }
        result.inserted = end;
        if (result.failed) {
            result.errorText = why;
            break;
        }
        if (sourceFailed && onSourceFailed)
            onSourceFailed(*sourceFailed);
        if (onProgress)
            onProgress(result.inserted);
        events_.processEvents();
        if (result.inserted < total && stopRequested && stopRequested()) {
            result.stopped = true;
            break;
        }
    }
    if (result.failed && onProgress)
        onProgress(result.inserted);
    return result;
}

CardBatchInserter::Result CardBatchInserter::replace(const QList<Card>& cards) {
    SqliteConnection& db = store_.workingSet().connection();
    CardHistory& history = store_.history();
    Result result;
    emit store_.aboutToWrite();
    const auto fail = [&](const QString& why) {
        result.failed = true;
        result.errorText = why;
        forgetNotes(store_);
        return result;
    };
    if (!history.ready() && !history.ensureTables())
        return fail(history.errorText());
    std::vector<qint64> sourcesFailed;
    {
        SqliteTransaction transaction(db);
        if (!transaction.isActive())
            return fail(db.errorText());
        const std::optional<qint64> step = history.begin(history_.value_or(CardHistory::Action::Restore));
        if (!step || !history.moveToTrash(*step, std::nullopt))
            return fail(history.errorText());
        SqliteStatement insertCard(db, sql::InsertCard());
        SqliteStatement insertSource(db, sql::InsertSource);
        ListedSources listed(db);
        if (addSources_)
            listed.sync();
        std::vector<qint64> added;
        added.reserve(cards.size());
        for (qint64 i = 0; i < cards.size(); ++i) {
            BindCard(insertCard, 1, cards[i]);
            if (!insertCard.run())
                return fail(insertCard.errorText());
            added.push_back(db.lastInsertRowId());
            if (!addSources_)
                continue;
            const QString source = StoredText(cards[i].source);
            const std::optional<bool> known = listed.contains(source);
            if (known && *known)
                continue;
            insertSource.bindText(1, source);
            if (known && insertSource.run()) {
                listed.add(source);
                continue;
            }
            // A source that fails is reported after the commit; a failure that ended the transaction
            // ends the replacement.
            if (!db.inTransaction())
                return fail(insertSource.errorText());
            sourcesFailed.push_back(i);
        }
        if (!history.noteAdded(*step, added))
            return fail(history.errorText());
        if (!transaction.commit())
            return fail(db.errorText());
    }
    forgetNotes(store_);
    result.inserted = cards.size();
    for (const qint64 index : sourcesFailed)
        if (onSourceFailed)
            onSourceFailed(index);
    if (onProgress)
        onProgress(result.inserted);
    return result;
}

} // namespace quotarium
