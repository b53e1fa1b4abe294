/*
 * Reads cards straight from SQLite and hands each one to the caller's callback as soon as it is
 * read. One walk follows the keys held by the card list, one asks the table for a single source,
 * and the grouped walk runs the first to collect keys and then reads the cards again by key.
 * Errors come back as text with a false result, possibly after some cards have already been handed
 * on, so a caller must not treat what it received as complete until the walk returns true.
 */
#include "store/ExportWalks.h"

#include "store/SqliteDb.h"
#include "store/Statements.h"
#include "store/TdmQuotarium.h"

#include <QHash>
#include <QStringList>

namespace quotarium {

namespace {
// Returns false in every case so that a caller can report and leave in one statement; the fallback
// text keeps the error from being empty.
bool failed(const SqliteStatement& statement, const SqliteConnection& connection, QString& error) {
    error = statement.errorText().isEmpty() ? connection.errorText() : statement.errorText();
    if (error.isEmpty())
        error = QStringLiteral("the cards cannot be read");
    return false;
}
} // namespace

bool WalkListedCards(TdmQuotarium& set, const TakeCard& take, QString& error) {
    TableView& view = set.contents();
    SqliteConnection& db = set.connection();
    if (!view.isOpen()) {
        error = QStringLiteral("the card list is not open");
        return false;
    }

    // The walk takes its keys from the view by row number, so it needs a view that holds them all.
    if (!view.keepsRows()) {
        error = QStringLiteral("the card list keeps no rows");
        return false;
    }
    // The list holds the idx of every row it shows, and only those rows are taken, so the walk neither
    // moves the list row by row nor runs the search filter again.
    const SqliteReadTransaction transaction(db);
    const int rows = view.rowCount();
    if (!view.isFiltered()) {
        // The whole table is listed: one scan in idx order is the quickest read, and the keys still
        // decide, should another program have changed the file since the list was read.
        SqliteStatement scan(db, sql::SelectCardsFrom());
        if (!scan.isValid())
            return failed(scan, db, error);
        int row = 0;
        if (rows > 0) {
            scan.bindInt64(1, view.idxAt(0));
            scan.bindInt64(2, -1);
            SqliteStatement::Step step = SqliteStatement::Step::Done;
            // Merges two ascending key sequences. With 3, 5, 9 listed and 3, 4, 9 in the file, 3
            // is taken, 4 matches nothing, and 9 first skips the listed 5 and is then taken. The
            // row test comes before the step, so nothing is read past the last listed key.
            while (row < rows && (step = scan.step()) == SqliteStatement::Step::Row) {
                const qint64 idx = scan.columnInt64(0);
                while (row < rows && view.idxAt(row) < idx)
                    ++row;
                if (row < rows && view.idxAt(row) == idx) {
                    take(ReadCard(scan));
                    ++row;
                }
            }
            // Ending with listed keys left over is no failure in itself: those cards are gone from
            // the file.
            if (row < rows && step == SqliteStatement::Step::Error)
                return failed(scan, db, error);
        }
    } else {
        // A search result is read by its keys, however few of the table's rows it holds.
        SqliteStatement read(db, sql::SelectCard());
        if (!read.isValid())
            return failed(read, db, error);
        for (int row = 0; row < rows; ++row) {
            read.bindInt64(1, view.idxAt(row));
            const SqliteStatement::Step step = read.step();
            if (step == SqliteStatement::Step::Error)
                return failed(read, db, error);
            if (step == SqliteStatement::Step::Row)
                take(ReadCard(read));
            // SQLite refuses new bindings on a stepped statement until it is reset.
            read.reset();
        }
    }
    view.last();
    return true;
}

bool WalkCardsOfSource(TdmQuotarium& set, const QString& source, const TakeCard& take, QString& error) {
    SqliteConnection& db = set.connection();
    SqliteStatement walk(db, sql::SelectCardsOfSource());
    if (!walk.isValid())
        return failed(walk, db, error);
    walk.bindText(1, source);
    SqliteStatement::Step step;
    while ((step = walk.step()) == SqliteStatement::Step::Row)
        take(ReadCard(walk));
    if (step == SqliteStatement::Step::Error)
        return failed(walk, db, error);
    return true;
}

bool WalkListedCardsBySource(TdmQuotarium& set, const BeginSource& beginSource, const TakeCard& take,
                             QString& error) {
    // The hash has no order, so the list keeps the order of first appearance. Cards 1 of A, 2 of B
    // and 3 of A give A with 1, 3 and then B with 2.
    QStringList sources;
    QHash<QString, QList<qint64>> keys;
    const bool listed = WalkListedCards(
        set,
        [&](const Card& card) {
            auto found = keys.find(card.source);
            if (found == keys.end()) {
                sources << card.source;
                found = keys.insert(card.source, {});
            }
            found->append(card.idx);
        },
        error);
    if (!listed)
        return false;

    SqliteConnection& db = set.connection();
    const SqliteReadTransaction transaction(db);
    SqliteStatement read(db, sql::SelectCard());
    if (!read.isValid())
        return failed(read, db, error);
    for (const QString& source : sources) {
        beginSource(source);
        for (const qint64 idx : keys.value(source)) {
            read.bindInt64(1, idx);
            const SqliteStatement::Step step = read.step();
            if (step == SqliteStatement::Step::Error)
                return failed(read, db, error);
            if (step == SqliteStatement::Step::Row)
                take(ReadCard(read));
            read.reset();
        }
    }
    return true;
}

} // namespace quotarium
