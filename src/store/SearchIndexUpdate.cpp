// Keeping the search index: its tables and the triggers that note changed keys, and folding the cards
// into it (the build, and the catch-up before a search). The searches themselves are in SearchIndex.cpp.

#include "store/SearchIndex.h"
#include "store/SearchTokens.h"
#include "store/SqliteDb.h"

#include <QByteArray>
#include <algorithm>
#include <limits>

namespace quotarium {

using namespace search_tokens;

namespace {

// The build walks the cards in idx order; the cursor is the last key it has indexed. Keys above it
// are not in the index yet; once the walk is through, the cursor stands at Built.
constexpr qint64 Unbuilt = std::numeric_limits<qint64>::min();
constexpr qint64 Built = std::numeric_limits<qint64>::max();

const char* const Tables[] = {
    "CREATE TABLE IF NOT EXISTS search_state (cursor INTEGER NOT NULL)",
    // A changed key, with the texts the index holds for it (indexed = 1) or none (indexed = 0): the
    // first change after the index last followed the key is the one that counts.
    "CREATE TABLE IF NOT EXISTS search_pending (idx INTEGER PRIMARY KEY, indexed INTEGER NOT NULL, "
    "citation, source)",
    "CREATE TABLE IF NOT EXISTS search_odd (idx INTEGER PRIMARY KEY)",
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_grams USING fts5(grams, content='', detail=none, "
    "columnsize=0, tokenize='ascii')",
    // The quotations' runs of four characters, with where they stand: a run answers a text of four
    // characters, a phrase of runs a longer one, the runs a text of three begins another.
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_quads USING fts5(citation, content='', columnsize=0, "
    "tokenize='ascii')",
};
constexpr int TableCount = 5;
// Files indexed by earlier versions kept the trigrams of both columns in a table of this layout's
// place, which goes before an index is made again or removed.
constexpr const char* DropEarlierTable = "DROP TABLE IF EXISTS search_text";

bool emptyFullTextTables(SqliteConnection& db) {
    return db.execute("INSERT INTO search_grams (search_grams) VALUES ('delete-all')") &&
           db.execute("INSERT INTO search_quads (search_quads) VALUES ('delete-all')");
}

// Only built-in SQL, and no conflict clause that the writing statement's own could override: another
// program that writes the cards keeps working and is followed.
const char* const Triggers[] = {
    "CREATE TRIGGER search_track_before_insert BEFORE INSERT ON contents BEGIN "
    "INSERT INTO search_pending (idx, indexed, citation, source) SELECT idx, 1, citation, source FROM "
    "contents WHERE idx = new.idx AND NOT EXISTS (SELECT 1 FROM search_pending WHERE idx = new.idx); END",
    "CREATE TRIGGER search_track_insert AFTER INSERT ON contents BEGIN "
    "INSERT INTO search_pending (idx, indexed) SELECT new.idx, 0 WHERE NOT EXISTS "
    "(SELECT 1 FROM search_pending WHERE idx = new.idx); END",
    "CREATE TRIGGER search_track_before_update BEFORE UPDATE ON contents WHEN new.idx IS NOT old.idx BEGIN "
    "INSERT INTO search_pending (idx, indexed, citation, source) SELECT idx, 1, citation, source FROM "
    "contents WHERE idx = new.idx AND NOT EXISTS (SELECT 1 FROM search_pending WHERE idx = new.idx); END",
    "CREATE TRIGGER search_track_update AFTER UPDATE ON contents BEGIN "
    "INSERT INTO search_pending (idx, indexed, citation, source) SELECT old.idx, 1, old.citation, "
    "old.source WHERE NOT EXISTS (SELECT 1 FROM search_pending WHERE idx = old.idx); "
    "INSERT INTO search_pending (idx, indexed) SELECT new.idx, 0 WHERE NOT EXISTS "
    "(SELECT 1 FROM search_pending WHERE idx = new.idx); END",
    "CREATE TRIGGER search_track_delete AFTER DELETE ON contents BEGIN "
    "INSERT INTO search_pending (idx, indexed, citation, source) SELECT old.idx, 1, old.citation, "
    "old.source WHERE NOT EXISTS (SELECT 1 FROM search_pending WHERE idx = old.idx); END",
};
const char* const TriggerNames[] = {"search_track_before_insert", "search_track_insert",
                                    "search_track_before_update", "search_track_update",
                                    "search_track_delete"};
constexpr int TriggerCount = 5;

// The statements of one advance.
class Writer {
public:
    explicit Writer(SqliteConnection& db)
        : addGrams_(db, "INSERT INTO search_grams (rowid, grams) VALUES (?1, ?2)")
        , addQuads_(db, "INSERT INTO search_quads (rowid, citation) VALUES (?1, ?2)")
        , addOdd_(db, "INSERT OR REPLACE INTO search_odd (idx) VALUES (?1)")
        , removeGrams_(db, "INSERT INTO search_grams (search_grams, rowid, grams) VALUES ('delete', ?1, ?2)")
        , removeQuads_(db,
                       "INSERT INTO search_quads (search_quads, rowid, citation) VALUES ('delete', ?1, ?2)")
        , removeOdd_(db, "DELETE FROM search_odd WHERE idx = ?1")
        , db_(db) {}

    bool add(qint64 idx, QByteArrayView citation, QByteArrayView source) {
        const IndexedCard card = indexedCard(citation, source);
        if (card.odd) {
            addOdd_.bindInt64(1, idx);
            return check(addOdd_.run(), addOdd_);
        }
        addGrams_.bindInt64(1, idx);
        addGrams_.bindUtf8(2, card.grams);
        if (!check(addGrams_.run(), addGrams_))
            return false;
        addQuads_.bindInt64(1, idx);
        addQuads_.bindUtf8(2, card.quads);
        return check(addQuads_.run(), addQuads_);
    }

    bool remove(qint64 idx, QByteArrayView citation, QByteArrayView source) {
        removeOdd_.bindInt64(1, idx);
        if (!check(removeOdd_.run(), removeOdd_))
            return false;
        if (db_.changes() > 0)
            return true;
        const IndexedCard card = indexedCard(citation, source);
        if (card.odd)
            return true;
        removeGrams_.bindInt64(1, idx);
        removeGrams_.bindUtf8(2, card.grams);
        if (!check(removeGrams_.run(), removeGrams_))
            return false;
        removeQuads_.bindInt64(1, idx);
        removeQuads_.bindUtf8(2, card.quads);
        return check(removeQuads_.run(), removeQuads_);
    }

    const QString& error() const { return error_; }

private:
    bool check(bool ok, const SqliteStatement& stmt) {
        if (!ok)
            error_ = stmt.errorText();
        return ok;
    }

    SqliteStatement addGrams_;
    SqliteStatement addQuads_;
    SqliteStatement addOdd_;
    SqliteStatement removeGrams_;
    SqliteStatement removeQuads_;
    SqliteStatement removeOdd_;
    SqliteConnection& db_;
    QString error_;
};

bool readCursor(SqliteConnection& db, qint64& cursor) {
    SqliteStatement stmt(db, "SELECT cursor FROM search_state");
    if (stmt.step() != SqliteStatement::Step::Row)
        return false;
    cursor = stmt.columnInt64(0);
    return true;
}

std::optional<qint64> oneInt(SqliteConnection& db, const char* sql, qint64 bound1 = 0, qint64 bound2 = 0) {
    SqliteStatement stmt(db, sql);
    stmt.bindInt64(1, bound1);
    stmt.bindInt64(2, bound2);
    if (stmt.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return stmt.columnInt64(0);
}

} // namespace

bool SearchIndex::isInstalled() {
    SqliteStatement stmt(
        db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('search_state', 'search_pending', "
             "'search_odd', 'search_grams', 'search_quads', 'search_track_before_insert', "
             "'search_track_insert', 'search_track_before_update', 'search_track_update', "
             "'search_track_delete')");
    if (stmt.step() != SqliteStatement::Step::Row || stmt.columnInt64(0) != TableCount + TriggerCount)
        return false;
    qint64 cursor = 0;
    return readCursor(db_, cursor);
}

bool SearchIndex::install() {
    if (isInstalled())
        return true;
    SqliteTransaction transaction(db_);
    if (!transaction.isActive()) {
        error_ = db_.errorText();
        return false;
    }
    const auto fail = [this] {
        error_ = db_.errorText();
        return false;
    };
    for (const char* name : TriggerNames) {
        if (!db_.execute((QByteArray("DROP TRIGGER IF EXISTS ") + name).constData()))
            return fail();
    }
    for (const char* sql : Tables) {
        if (!db_.execute(sql))
            return fail();
    }
    // The full-text tables are emptied by the build's first step.
    if (!db_.execute("DELETE FROM search_pending") || !db_.execute("DELETE FROM search_odd") ||
        !db_.execute("DELETE FROM search_state"))
        return fail();
    SqliteStatement start(db_, "INSERT INTO search_state (cursor) VALUES (?1)");
    start.bindInt64(1, Unbuilt);
    if (!start.run())
        return fail();
    for (const char* sql : Triggers) {
        if (!db_.execute(sql))
            return fail();
    }
    if (!transaction.commit())
        return fail();
    return true;
}

bool SearchIndex::dropTracking() {
    SqliteTransaction transaction(db_);
    if (!transaction.isActive()) {
        error_ = db_.errorText();
        return false;
    }
    for (const char* name : TriggerNames) {
        if (!db_.execute((QByteArray("DROP TRIGGER IF EXISTS ") + name).constData())) {
            error_ = db_.errorText();
            return false;
        }
    }
    // What the index holds goes too, so that it is not copied by the VACUUM that follows the emptying.
    if (!db_.execute(DropEarlierTable)) {
        error_ = db_.errorText();
        return false;
    }
    if (oneInt(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('search_state', 'search_grams', "
                    "'search_quads')")
            .value_or(0) == 3) {
        if (!emptyFullTextTables(db_) || !db_.execute("DELETE FROM search_state")) {
            error_ = db_.errorText();
            return false;
        }
    }
    if (!transaction.commit()) {
        error_ = db_.errorText();
        return false;
    }
    return true;
}

qint64 SearchIndex::waiting(qint64 limit) {
    qint64 cursor = Unbuilt;
    if (!isInstalled())
        return oneInt(db_, "SELECT count(*) FROM (SELECT 1 FROM contents LIMIT ?1)", limit).value_or(limit);
    if (!readCursor(db_, cursor))
        return limit;
    qint64 count =
        oneInt(db_, "SELECT count(*) FROM (SELECT 1 FROM search_pending LIMIT ?1)", limit).value_or(limit);
    if (cursor != Built && count < limit)
        count += oneInt(db_, "SELECT count(*) FROM (SELECT 1 FROM contents WHERE idx > ?2 LIMIT ?1)",
                        limit - count, cursor)
                     .value_or(limit);
    return count;
}

SearchIndex::Progress SearchIndex::advance(int batch) {
    SqliteTransaction transaction(db_);
    if (!transaction.isActive())
        return Progress{false, false, 0, db_.errorText()};
    Progress progress = advanceWithin(batch);
    if (progress.ok && !transaction.commit())
        return Progress{false, false, 0, db_.errorText()};
    return progress;
}

SearchIndex::Progress SearchIndex::advanceWithin(int batch) {
    Progress progress;
    const auto fail = [&progress](const QString& text) {
        progress.ok = false;
        progress.error = text;
        return progress;
    };
    qint64 cursor = 0;
    if (!readCursor(db_, cursor))
        return fail(QStringLiteral("the search index is not installed"));
    // A build starts from empty tables. What an index held before goes with the build's first step, on
    // its thread: a large table takes seconds to empty or drop (as the trigrams of both columns that
    // files indexed by earlier versions hold are).
    if (cursor == Unbuilt && (!db_.execute(DropEarlierTable) || !emptyFullTextTables(db_)))
        return fail(db_.errorText());
    Writer writer(db_);
    SqliteStatement readCard(db_, "SELECT citation, source FROM contents WHERE idx = ?1");
    int done = 0;

    // Changed keys the index already covers: out with the texts it holds, in with the card as it is.
    {
        SqliteStatement pending(db_,
                                "SELECT idx, indexed, citation, source FROM search_pending WHERE idx <= ?1 "
                                "ORDER BY idx LIMIT ?2");
        SqliteStatement forget(db_, "DELETE FROM search_pending WHERE idx = ?1");
        pending.bindInt64(1, cursor);
        pending.bindInt64(2, batch);
        SqliteStatement::Step s;
        while ((s = pending.step()) == SqliteStatement::Step::Row) {
            const qint64 idx = pending.columnInt64(0);
            if (pending.columnInt64(1) != 0 &&
                !writer.remove(idx, pending.columnUtf8(2), pending.columnUtf8(3)))
                return fail(writer.error());
            readCard.bindInt64(1, idx);
            const SqliteStatement::Step r = readCard.step();
            if (r == SqliteStatement::Step::Error)
                return fail(readCard.errorText());
            const bool added = r != SqliteStatement::Step::Row ||
                               writer.add(idx, readCard.columnUtf8(0), readCard.columnUtf8(1));
            readCard.reset();
            if (!added)
                return fail(writer.error());
            forget.bindInt64(1, idx);
            if (!forget.run())
                return fail(forget.errorText());
            ++done;
        }
        if (s == SqliteStatement::Step::Error)
            return fail(pending.errorText());
    }

    // Then the cards the build has not reached.
    if (cursor != Built && done < batch) {
        SqliteStatement cards(
            db_, "SELECT idx, citation, source FROM contents WHERE idx > ?1 ORDER BY idx LIMIT ?2");
        cards.bindInt64(1, cursor);
        cards.bindInt64(2, batch - done);
        qint64 reached = cursor;
        int read = 0;
        SqliteStatement::Step s;
        while ((s = cards.step()) == SqliteStatement::Step::Row) {
            reached = cards.columnInt64(0);
            if (!writer.add(reached, cards.columnUtf8(1), cards.columnUtf8(2)))
                return fail(writer.error());
            ++read;
        }
        if (s == SqliteStatement::Step::Error)
            return fail(cards.errorText());
        const qint64 next = read < batch - done ? Built : reached;
        // Changes to the keys just read are in the texts just indexed.
        SqliteStatement forget(db_, "DELETE FROM search_pending WHERE idx > ?1 AND idx <= ?2");
        forget.bindInt64(1, cursor);
        forget.bindInt64(2, next);
        SqliteStatement move(db_, "UPDATE search_state SET cursor = ?1");
        move.bindInt64(1, next);
        if (!forget.run())
            return fail(forget.errorText());
        if (!move.run())
            return fail(move.errorText());
        cursor = next;
    }

    const bool pendingLeft = oneInt(db_, "SELECT EXISTS (SELECT 1 FROM search_pending)").value_or(1) != 0;
    if (cursor == Built) {
        progress.fraction = 1;
    } else {
        const qint64 low = oneInt(db_, "SELECT min(idx) FROM contents").value_or(0);
        const qint64 high = oneInt(db_, "SELECT max(idx) FROM contents").value_or(0);
        progress.fraction = high > low ? double(cursor - low) / double(high - low) : 0;
    }
    progress.complete = cursor == Built && !pendingLeft;
    return progress;
}

bool SearchIndex::catchUp(qint64 limit) {
    const qint64 waits = waiting(limit + 1);
    if (waits > limit)
        return false;
    if (waits == 0 && isInstalled())
        return true;
    // A search does not wait for another program's lock: it scans instead.
    db_.setWaitWhenBusy(false);
    if (!install()) {
        db_.setWaitWhenBusy(true);
        return false;
    }
    Progress progress;
    do
        progress = advance(int(std::max<qint64>(waits, 1)));
    while (progress.ok && !progress.complete);
    db_.setWaitWhenBusy(true);
    if (!progress.ok)
        error_ = progress.error;
    return progress.ok;
}

} // namespace quotarium
