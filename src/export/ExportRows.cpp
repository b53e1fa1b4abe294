#include "export/ExportRows.h"

#include "store/SqliteDb.h"
#include "store/TdmQuotarium.h"

namespace quotarium {

namespace {
// One read transaction for the whole walk: without it every row read would take and release the
// file's lock on its own, which makes a walk of many rows an order of magnitude slower. Nothing else
// runs on the connection meanwhile, and the lock is released before the walk returns.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteConnection& db)
        : db_(db)
        , active_(db.execute("BEGIN")) {}
    ~ReadTransaction() {
        if (active_)
            db_.execute("COMMIT");
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteConnection& db_;
    const bool active_;
};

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

    if (!view.keepsRows()) {
        error = QStringLiteral("the card list keeps no rows");
        return false;
    }
    // The list holds the idx of every row it shows, and only those rows are taken, so the walk neither
    // moves the list row by row nor runs the search filter again.
    const ReadTransaction transaction(db);
    const int rows = view.rowCount();
    if (!view.isFiltered()) {
        // The whole table is listed: one scan in idx order is the quickest read, and the keys still
        // decide, should another program have changed the file since the list was read.
        SqliteStatement scan(db, "SELECT idx, citation, source FROM contents WHERE idx >= ?1 ORDER BY idx");
        if (!scan.isValid())
            return failed(scan, db, error);
        int row = 0;
        if (rows > 0) {
            scan.bindInt64(1, view.idxAt(0));
            SqliteStatement::Step step = SqliteStatement::Step::Done;
            while (row < rows && (step = scan.step()) == SqliteStatement::Step::Row) {
                const qint64 idx = scan.columnInt64(0);
                while (row < rows && view.idxAt(row) < idx)
                    ++row;
                if (row < rows && view.idxAt(row) == idx) {
                    take(CardRow{idx, scan.columnText(1), scan.columnText(2)});
                    ++row;
                }
            }
            if (row < rows && step == SqliteStatement::Step::Error)
                return failed(scan, db, error);
        }
    } else {
        // A search result is read by its keys, however few of the table's rows it holds.
        SqliteStatement read(db, "SELECT idx, citation, source FROM contents WHERE idx = ?1");
        if (!read.isValid())
            return failed(read, db, error);
        for (int row = 0; row < rows; ++row) {
            read.bindInt64(1, view.idxAt(row));
            const SqliteStatement::Step step = read.step();
            if (step == SqliteStatement::Step::Error)
                return failed(read, db, error);
            if (step == SqliteStatement::Step::Row)
                take(CardRow{read.columnInt64(0), read.columnText(1), read.columnText(2)});
            read.reset();
        }
    }
    view.last();
    return true;
}

bool WalkCardsOfSource(TdmQuotarium& set, const QString& source, const TakeCard& take, QString& error) {
    SqliteConnection& db = set.connection();
    // The column is compared as the text a row reads as, byte for byte, whatever type the column was
    // declared with: a NOCASE collation or a numeric affinity of the column must not widen the match.
    SqliteStatement walk(db, "SELECT idx, citation, source FROM contents "
                             "WHERE CAST(source AS TEXT) = ?1 COLLATE BINARY ORDER BY idx");
    if (!walk.isValid())
        return failed(walk, db, error);
    walk.bindText(1, source);
    SqliteStatement::Step step;
    while ((step = walk.step()) == SqliteStatement::Step::Row)
        take(CardRow{walk.columnInt64(0), walk.columnText(1), walk.columnText(2)});
    if (step == SqliteStatement::Step::Error)
        return failed(walk, db, error);
    return true;
}

} // namespace quotarium
