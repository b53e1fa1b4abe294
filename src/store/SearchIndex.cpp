#include "store/SearchIndex.h"

#include "store/SearchFunctions.h"
#include "store/SearchTokens.h"
#include "store/SqliteDb.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <future>
#include <limits>
#include <sqlite3.h>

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

// A text of at least LongText characters is looked up by its RarestRuns rarest runs of four: a phrase
// of all of them reads the list of every run, and in texts of common words each list holds many
// cards. How rare a run is comes from its first Probe cards: how far apart they lie. LIKE then
// checks the cards that hold all of the rarest; when more than MostCandidates do, the phrase answers.
constexpr size_t LongText = 11;
constexpr size_t RarestRuns = 4;
constexpr qint64 Probe = 1000;
constexpr size_t MostCandidates = 20000;
// The index of a file whose keys span at least this many is read in two halves at once, on two cores.
constexpr qint64 HalvedKeys = 100000;

// `length` characters of the text from `at` as the token of a run (in the gram table with `source`).
std::string runToken(const std::u32string& text, size_t at, size_t length, bool source) {
    std::string token;
    if (source)
        appendSourceQuad(token, text.data() + at, length);
    else
        appendQuadRun(token, text.data() + at, length);
    return token;
}

// The tokens hold neither quotes nor spaces.
QByteArray quotedRun(const std::u32string& text, size_t at, size_t length, bool source) {
    return '"' + QByteArray::fromStdString(runToken(text, at, length, source)) + '"';
}

// What finds the quotations holding a text of three characters or more: the tokens that begin with its
// three, one run, or the phrase of its runs.
QByteArray quotationMatch(const std::u32string& text) {
    if (text.size() == 3)
        return quotedRun(text, 0, 3, false) + " *";
    std::string phrase = "\"";
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        if (i > 0)
            phrase += ' ';
        phrase += runToken(text, i, 4, false);
    }
    return QByteArray::fromStdString(phrase + '"');
}

// What finds the sources holding a text of three characters or more; for a longer text than four the
// cards whose sources hold some of its runs somewhere (`exact` false), which LIKE then checks: the first,
// the last and two between (each run looked up costs a search of every segment of the table, and a
// source holds a long text seldom).
constexpr size_t SourceRuns = 4;
QByteArray sourceMatch(const std::u32string& text, bool& exact) {
    exact = text.size() <= 4;
    if (text.size() == 3)
        return quotedRun(text, 0, 3, true) + " *";
    const size_t last = text.size() - 4;
    std::vector<QByteArray> runs;
    for (size_t k = 0; k < SourceRuns; ++k)
        runs.push_back(quotedRun(text, last * k / (SourceRuns - 1), 4, true));
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    QByteArray match;
    for (const QByteArray& run : runs) {
        if (!match.isEmpty())
            match += " AND ";
        match += run;
    }
    return match;
}

} // namespace

SearchIndex::SearchIndex(SqliteConnection& connection)
    : db_(connection) {
}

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

std::optional<std::u32string> SearchIndex::IndexedText(const QString& likePattern) {
    if (likePattern.size() < 3 || !likePattern.startsWith(u'%') || !likePattern.endsWith(u'%'))
        return std::nullopt;
    const QStringView inner = QStringView(likePattern).mid(1, likePattern.size() - 2);
    if (inner.contains(u'%') || inner.contains(u'_'))
        return std::nullopt;
    // Encoded as the pattern is bound, so that it folds to what LIKE compares.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(inner);
    std::u32string folded;
    if (!FoldSearchText(reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size(), folded) ||
        folded.empty() || !std::all_of(folded.begin(), folded.end(), carried))
        return std::nullopt;
    return folded;
}

namespace {

// The keys after `from` up to `to` that `sql` (a MATCH ?1 with a range ?2 < rowid <= ?3, collected
// into the list at ?4) finds.
bool readKeys(SqliteConnection& db, const char* sql, const QByteArray& match, qint64 from, qint64 to,
              std::vector<qint64>& out, QString& error) {
    SqliteStatement stmt(db, sql);
    stmt.bindUtf8(1, match);
    stmt.bindInt64(2, from);
    stmt.bindInt64(3, to);
    if (!stmt.collectInt64s(4, out)) {
        error = stmt.errorText();
        return false;
    }
    return true;
}

// Appends the candidates that `sql` (a card by its key ?1, checked by LIKE ?2) lets through.
bool keepMatching(SqliteConnection& db, const char* sql, const QString& likePattern,
                  const std::vector<qint64>& candidates, std::vector<qint64>& out, QString& error) {
    SqliteStatement check(db, sql);
    for (qint64 idx : candidates) {
        check.bindInt64(1, idx);
        check.bindText(2, likePattern);
        const SqliteStatement::Step s = check.step();
        if (s == SqliteStatement::Step::Error) {
            error = check.errorText();
            return false;
        }
        if (s == SqliteStatement::Step::Row)
            out.push_back(idx);
        check.reset();
    }
    return true;
}

// The upper half's keys, read on a connection of its own in a thread of its own; nothing when that
// connection cannot read now.
std::optional<std::vector<qint64>> readKeysApart(const QString& file, const char* sql,
                                                 const QByteArray& match, qint64 from, qint64 to) {
    SqliteConnection db;
    std::vector<qint64> keys;
    QString error;
    if (!db.open(file, SqliteConnection::Mode::ReadExistingWithoutWaiting) ||
        !readKeys(db, sql, match, from, to, keys, error))
        return std::nullopt;
    return keys;
}

} // namespace

bool SearchIndex::query(const char* sql, const QByteArray& match, bool halves, std::vector<qint64>& out) {
    constexpr qint64 Least = std::numeric_limits<qint64>::min();
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    qint64 first = 0;
    qint64 last = 0;
    if (halves) {
        SqliteStatement span(db_, "SELECT (SELECT min(idx) FROM contents), (SELECT max(idx) FROM contents)");
        if (span.step() == SqliteStatement::Step::Row) {
            first = span.columnInt64(0);
            last = span.columnInt64(1);
        }
    }
    if (!halves || last - first < HalvedKeys)
        return readKeys(db_, sql, match, Least, Most, out, error_);

    // The caller's read transaction keeps every writer from committing until both halves are read:
    // the second connection reads the same cards. It does not wait for a lock (a writer waiting to
    // commit would wait for this connection in turn); when it cannot read, this one reads its half too.
    const qint64 middle = first + (last - first) / 2;
    std::future<std::optional<std::vector<qint64>>> upper;
    try {
        upper = std::async(std::launch::async, readKeysApart, db_.fileName(), sql, match, middle, Most);
    } catch (const std::system_error&) {
        // No thread to be had: one connection reads it all.
        return readKeys(db_, sql, match, Least, Most, out, error_);
    }
    const bool lowerRead = readKeys(db_, sql, match, Least, middle, out, error_);
    std::optional<std::vector<qint64>> upperKeys = upper.get();
    if (!lowerRead)
        return false;
    if (!upperKeys)
        return readKeys(db_, sql, match, middle, Most, out, error_);
    out.insert(out.end(), upperKeys->begin(), upperKeys->end());
    return true;
}

bool SearchIndex::findSpread(const std::u32string& text, const QString& likePattern, std::vector<qint64>& out,
                             bool& answered) {
    answered = false;
    // Each distinct run with how rare it looks: fewer than Probe cards, or Probe cards far apart.
    struct Run {
        QByteArray token;
        qint64 found = 0;
        qint64 spread = 0;
    };
    std::vector<Run> runs;
    SqliteStatement probe(db_,
                          "SELECT count(*), max(rowid) - min(rowid) FROM (SELECT rowid FROM search_quads "
                          "WHERE search_quads MATCH ?1 LIMIT ?2)");
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        QByteArray token = quotedRun(text, i, 4, false);
        if (std::any_of(runs.begin(), runs.end(), [&](const Run& r) { return r.token == token; }))
            continue;
        probe.bindUtf8(1, token);
        probe.bindInt64(2, Probe);
        if (probe.step() != SqliteStatement::Step::Row) {
            error_ = probe.errorText();
            return false;
        }
        runs.push_back({std::move(token), probe.columnInt64(0), probe.columnInt64(1)});
        probe.reset();
        // A run no quotation holds: no quotation holds the text.
        if (runs.back().found == 0) {
            answered = true;
            return true;
        }
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        if ((a.found < Probe) != (b.found < Probe))
            return a.found < Probe;
        return a.found < Probe ? a.found < b.found : a.spread > b.spread;
    });
    QByteArray match;
    for (size_t i = 0; i < std::min(RarestRuns, runs.size()); ++i) {
        if (!match.isEmpty())
            match += " AND ";
        match += runs[i].token;
    }
    std::vector<qint64> candidates;
    {
        SqliteStatement stmt(db_, "SELECT rowid FROM search_quads WHERE search_quads MATCH ?1");
        stmt.bindUtf8(1, match);
        SqliteStatement::Step s;
        while ((s = stmt.step()) == SqliteStatement::Step::Row) {
            candidates.push_back(stmt.columnInt64(0));
            if (candidates.size() > MostCandidates)
                return true;
        }
        if (s == SqliteStatement::Step::Error) {
            error_ = stmt.errorText();
            return false;
        }
    }
    if (!keepMatching(db_, "SELECT 1 FROM contents WHERE idx = ?1 AND citation LIKE ?2", likePattern,
                      candidates, out, error_))
        return false;
    answered = true;
    return true;
}

bool SearchIndex::checkSources(const QString& likePattern, const std::vector<qint64>& found,
                               std::vector<qint64>& candidates) {
    // The cards whose quotations hold the text are found already.
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(),
                       [&found](qint64 idx) { return std::binary_search(found.begin(), found.end(), idx); }),
        candidates.end());
    if (candidates.empty())
        return true;
    // Read one by one, a card takes about three times as long as in the scan: more than a third of the
    // cards are left to the scan.
    const qint64 span =
        oneInt(db_, "SELECT (SELECT max(idx) FROM contents) - (SELECT min(idx) FROM contents)").value_or(0);
    if (qint64(candidates.size()) * 3 > span + 1)
        return false;
    std::vector<qint64> kept;
    if (!keepMatching(db_, "SELECT 1 FROM contents WHERE idx = ?1 AND source LIKE ?2", likePattern,
                      candidates, kept, error_))
        return false;
    candidates = std::move(kept);
    return true;
}

bool SearchIndex::scanOdd(const QString& likePattern, std::vector<qint64>& out) {
    SqliteStatement stmt(db_, "SELECT idx FROM contents WHERE idx IN (SELECT idx FROM search_odd) AND "
                              "(citation LIKE ?1 OR source LIKE ?1)");
    stmt.bindText(1, likePattern);
    if (!stmt.appendInt64s(out)) {
        error_ = stmt.errorText();
        return false;
    }
    return true;
}

std::optional<std::vector<qint64>> SearchIndex::find(const QString& likePattern, qint64 catchUpLimit) {
    error_.clear();
    const std::optional<std::u32string> text = IndexedText(likePattern);
    if (!text || !db_.isOpen())
        return std::nullopt;
    // A pattern the engine's LIKE refuses is refused the same way, by the scan.
    if (likePattern.size() * 3 > sqlite3_limit(db_.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1) &&
        likePattern.toUtf8().size() > sqlite3_limit(db_.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
        return std::nullopt;
    if (!catchUp(catchUpLimit))
        return std::nullopt;

    if (IsInitialsPattern(likePattern))
        return findInitials(likePattern, *text, catchUpLimit);

    const char* const inGrams =
        "SELECT collect_int64s(?4, rowid) FROM search_grams WHERE search_grams MATCH ?1 "
        "AND rowid > ?2 AND rowid <= ?3";
    QByteArray match;
    const char* sql = inGrams;
    // Texts of three characters or more: the quotations by their runs, the sources by the gram table's.
    QByteArray sources;
    bool sourcesExact = true;
    if (text->size() <= 2) {
        std::string token;
        appendToken(token, text->size() == 1 ? gramKey(Unigram, (*text)[0])
                                             : gramKey(Bigram, (*text)[0], (*text)[1]));
        match = '"' + QByteArray::fromStdString(token) + '"';
    } else {
        match = quotationMatch(*text);
        sql = "SELECT collect_int64s(?4, rowid) FROM search_quads WHERE search_quads MATCH ?1 AND rowid > ?2 "
              "AND rowid <= ?3";
        sources = sourceMatch(*text, sourcesExact);
    }

    // The reads share one transaction with a last look for changes, so that a write by another
    // program in between cannot go unseen. Within a transaction of the caller's, which may hold
    // writes of its own, one connection reads it all.
    const bool ownRead = !db_.inTransaction();
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            SqliteReadTransaction read(db_);
            if (waiting(1) == 0) {
                std::vector<qint64> keys;
                bool answered = false;
                if (text->size() >= LongText && !findSpread(*text, likePattern, keys, answered))
                    return std::nullopt;
                if (!answered && !query(sql, match, ownRead, keys))
                    return std::nullopt;
                if (!sources.isEmpty()) {
                    std::vector<qint64> inSources;
                    if (!query(inGrams, sources, ownRead, inSources))
                        return std::nullopt;
                    if (!sourcesExact && !checkSources(likePattern, keys, inSources))
                        return std::nullopt;
                    if (!inSources.empty()) {
                        std::vector<qint64> both(keys.size() + inSources.size());
                        std::merge(keys.begin(), keys.end(), inSources.begin(), inSources.end(),
                                   both.begin());
                        keys = std::move(both);
                    }
                }
                if (!scanOdd(likePattern, keys))
                    return std::nullopt;
                // The index answers in key order; only the cards kept apart come after it.
                if (!std::is_sorted(keys.begin(), keys.end()))
                    std::sort(keys.begin(), keys.end());
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
                return keys;
            }
        }
        if (!catchUp(catchUpLimit))
            return std::nullopt;
    }
    return std::nullopt;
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
