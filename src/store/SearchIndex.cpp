// The searches the index answers. Keeping it (its tables, its tracking, folding the cards in) is in
// SearchIndexUpdate.cpp, the search by initial consonants in SearchIndexInitials.cpp.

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
    SqliteStatement spanOf(db_, "SELECT (SELECT max(idx) FROM contents) - (SELECT min(idx) FROM contents)");
    const qint64 span = spanOf.step() == SqliteStatement::Step::Row ? spanOf.columnInt64(0) : 0;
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

} // namespace quotarium
