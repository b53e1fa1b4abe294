#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quotarium {

class SqliteConnection;

// An index over the cards' quotations and sources that gives exactly the cards the search's LIKE
// finds, without reading the whole card table.
//
// Each card's texts are folded as LIKE folds them and kept in two full-text tables of SQLite's own:
// the card's distinct characters and pairs of characters (one token each, answering one- and
// two-character searches) with the source's distinct runs of four characters, and the quotation's runs
// of four with their positions (a run, a phrase of runs, or the runs a text begins answer three
// characters and more). Plain triggers on `contents` note every changed key with the
// texts the index holds for it in a small table, in the writing transaction itself, so a write by any
// program is seen; the program folds those keys before it answers. Nothing in the file calls a
// function only this program defines, so other programs keep reading and writing the cards.
//
// Cards whose texts hold what the tokenizers cannot carry (bytes outside UTF-8, U+0000, U+FFFE,
// U+FFFF) are listed apart and checked by LIKE at every search.
class SearchIndex {
public:
    explicit SearchIndex(SqliteConnection& connection);

    // Makes the index tables and the triggers when any of them is missing; the cards are then still
    // to be indexed (advance). False when the file cannot take them now (read-only, locked).
    bool install();
    // Whether the triggers and tables are in the file.
    bool isInstalled();
    // Before all cards are deleted at once: rows triggers would make that a row-by-row delete, so the
    // tracking goes, and install() makes the index again afterwards.
    bool dropTracking();

    struct Progress {
        bool ok = true;
        bool complete = false; // every card indexed and no change waiting
        double fraction = 0;   // of the cards indexed, 0..1
        QString error;
    };
    // Indexes up to about `batch` keys in one transaction: changed keys first, then the cards not
    // indexed yet, in idx order.
    Progress advance(int batch);
    // The same within a write transaction the caller holds (and commits).
    Progress advanceWithin(int batch);
    // Keys that wait: changed keys, plus one for each card not yet indexed when the build is not
    // through, or every card when the index is not installed (counted up to `limit`).
    qint64 waiting(qint64 limit);

    // The keys, in idx order, of the cards that `citation LIKE p OR source LIKE p` lets through (or, for a
    // search by initials, search_initials(p, …)), for a
    // pattern p = "%" + T + "%" where T holds neither "%" nor "_". Installs the index and brings it up
    // to date first when at most `catchUpLimit` keys wait. Nothing when it cannot answer: another pattern, a
    // text the index does not carry, too much waiting, or a failure (then `error` says why); the caller then
    // runs LIKE over the table.
    std::optional<std::vector<qint64>> find(const QString& likePattern, qint64 catchUpLimit = 5000);

    const QString& errorText() const { return error_; }

    // The folded text a search pattern stands for, or nothing when the index cannot answer it.
    static std::optional<std::u32string> IndexedText(const QString& likePattern);

private:
    // Folds the keys that wait when there are at most `limit`; false when there are more, or it failed.
    bool catchUp(qint64 limit);
    // A search by initials: the cards the grams allow, checked by search_initials where they do not
    // say it all.
    std::optional<std::vector<qint64>> findInitials(const QString& likePattern, const std::u32string& text,
                                                    qint64 catchUpLimit);
    // Appends the keys `sql` finds, in key order; with `halves`, a large file's upper half is read by
    // a second connection meanwhile.
    bool query(const char* sql, const QByteArray& match, bool halves, std::vector<qint64>& out);
    // A long text: the cards a few of its runs of four allow, checked by LIKE; `answered` stays false when
    // too many are allowed.
    bool findSpread(const std::u32string& text, const QString& likePattern, std::vector<qint64>& out,
                    bool& answered);
    // Keeps of the cards whose sources hold some runs of a text those that LIKE lets through and that are
    // not among `found` (in key order); false when there are too many to read, or it failed.
    bool checkSources(const QString& likePattern, const std::vector<qint64>& found,
                      std::vector<qint64>& candidates);
    bool scanOdd(const QString& likePattern, std::vector<qint64>& out);

    SqliteConnection& db_;
    QString error_;
};

} // namespace quotarium
