#include "store/SourceListWalk.h"

#include "store/CardStore.h"
#include "store/EventPump.h"
#include "store/Statements.h"

#include <limits>
#include <utility>
#include <vector>

namespace quotarium {

namespace {
// Cards read with one statement: reading them one by one would lock the file for every card.
constexpr int BatchSize = 512;
} // namespace

SourceListWalk::SourceListWalk(CardStore& store, EventPump& events, int eventIntervalMs)
    : store_(store)
    , events_(events)
    , db_(store.workingSet().connection())
    , eventIntervalMs_(eventIntervalMs)
    // The statement AddSourceIfAbsent appends with; the walk knows from its set that the text is absent.
    , insert_(db_, sql::InsertSource)
    , listed_(db_) {
    beforeCommands_ = QObject::connect(&store_, &CardStore::aboutToWrite, [this] { flush(); });
}

SourceListWalk::~SourceListWalk() {
    QObject::disconnect(beforeCommands_);
}

bool SourceListWalk::run() {
    SqliteStatement batch(db_, sql::SelectCardSourcesFrom);
    struct CardSource {
        qint64 idx;
        QString source;
    };
    std::vector<CardSource> cards;
    cards.reserve(BatchSize);
    listed_.sync();
    qint64 from = std::numeric_limits<qint64>::min();
    bool more = true;
    while (more) {
        cards.clear();
        batch.bindInt64(1, from);
        batch.bindInt64(2, BatchSize);
        SqliteStatement::Step step;
        while ((step = batch.step()) == SqliteStatement::Step::Row)
            cards.push_back({batch.columnInt64(0), batch.columnText(1)});
        batch.reset();
        if (step == SqliteStatement::Step::Error) {
            // The sources of the cards walked so far stay in the list.
            flush();
            if (onReadFailed)
                onReadFailed(batch.errorText());
            return false;
        }
        more = cards.size() == size_t(BatchSize);

        for (const CardSource& card : cards) {
            bool changed = false;
            if (!eventsHandled_ || sinceEvents_.elapsed() >= eventIntervalMs_) {
                const unsigned before = db_.fileVersion();
                handleEvents();
                changed = db_.fileVersion() != before;
                if (changed)
                    listed_.sync();
            }
            take(card.source);

            if (card.idx == std::numeric_limits<qint64>::max()) {
                more = false;
                break;
            }
            from = card.idx + 1;
            // A command run meanwhile changed the file: the cards read after this one may be stale.
            if (changed) {
                more = true;
                break;
            }
        }
    }
    flush();
    return true;
}

void SourceListWalk::handleEvents() {
    events_.processEvents();
    sinceEvents_.start();
    eventsHandled_ = true;
}

void SourceListWalk::take(const QString& source) {
    // A text memory cannot place waits, and is looked up when it is written.
    if (listed_.knownListed(source))
        return;
    int& cardsWithIt = pendingCards_[source];
    if (cardsWithIt++ == 0)
        pending_ << source;
}

void SourceListWalk::flush() {
    if (pending_.isEmpty())
        return;
    // Taken out first: a message box below runs an event loop, and a command started from it flushes
    // again.
    const QStringList sources = std::exchange(pending_, {});
    const QHash<QString, int> cards = std::exchange(pendingCards_, {});
    QStringList failed;
    if (db_.inTransaction()) {
        // A command holds a transaction open: the sources go into it, before its own statement.
        addEachAlone(sources, failed);
    } else if (!addInOneTransaction(sources, failed)) {
        // A failure rolled back the whole transaction (a full disk, an I/O error), which also took
        // the sources added before it: one statement per source then adds what can be added.
        failed.clear();
        listed_.forget();
        addEachAlone(sources, failed);
    }
    store_.noteSourceListChanged();

    // One message for every card whose source could not be saved, as when each card adds its own; a
    // later card with the same source tries again.
    for (const QString& source : std::as_const(failed))
        for (int i = cards.value(source); i > 0 && onSourceFailed; --i)
            onSourceFailed();
}

bool SourceListWalk::addInOneTransaction(const QStringList& sources, QStringList& failed) {
    SqliteTransaction transaction(db_);
    if (!transaction.isActive()) {
        // The file stays locked by another program (or cannot be written at all): nothing was
        // written, and a statement per source would only wait out the lock once per source.
        failed = sources;
        return true;
    }
    if (!listed_.sync()) {
        // The list cannot be read, so no source can be looked up in it.
        failed = sources;
        return true;
    }
    for (const QString& source : sources) {
        const std::optional<bool> known = listed_.contains(source);
        if (known == true)
            continue;
        if (known.has_value()) {
            insert_.bindText(1, source);
            if (insert_.run()) {
                listed_.add(source);
                continue;
            }
            if (!db_.inTransaction())
                return false;
        }
        failed << source;
    }
    if (!transaction.commit())
        return false;
    listed_.wrote();
    return true;
}

void SourceListWalk::addEachAlone(const QStringList& sources, QStringList& failed) {
    if (!listed_.sync()) {
        failed = sources;
        return;
    }
    bool locked = false;
    for (const QString& source : sources) {
        if (locked) {
            if (!listed_.knownListed(source))
                failed << source;
            continue;
        }
        const std::optional<bool> known = listed_.contains(source);
        if (known == true)
            continue;
        if (known.has_value()) {
            insert_.bindText(1, source);
            if (insert_.run()) {
                listed_.add(source);
                continue;
            }
            // A file locked past the timeout stays locked for the next source too: the rest fail at
            // once rather than each after the same wait.
            locked = insert_.failedBusy();
        }
        failed << source;
    }
    listed_.wrote();
}

} // namespace quotarium
