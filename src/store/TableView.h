#pragma once

#include "store/Card.h"
#include "store/SqliteDb.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quotarium {

// A view of one table in idx order, with an optional search filter, a current
// row and a count.
//
// Two kinds share this face: a `KeyListView` keeps the ordered idx list of the
// rows that pass its filter in memory and reads texts on demand (the lists show
// it); a `QueryView` answers count, locate and the walk in idx order with SQL,
// so a million cards cost no second copy.
class TableView : public QObject {
    Q_OBJECT
public:
    enum class Table { Sources, Contents };
    enum class Rows { InMemory, OnDemand };
    // The row that becomes current when a view that had none comes to hold rows.
    enum class Start { First, Last };

    ~TableView() override;

    Table table() const { return table_; }
    virtual bool keepsRows() const = 0;
    void setStartRow(Start start) { start_ = start; }
    // About how many rows the next reading of the whole table will find (the
    // count of another view).
    void expectRows(qint64 rows) { expectedRows_ = rows; }

    // Reads the rows (a long key list that starts on its last row reads its ends
    // first and the rest after it shows); the first row becomes current. False
    // when the table cannot be read.
    bool open();
    void close();
    bool isOpen() const { return open_; }
    // Brings the rows up to date; the current row stays on the same record while
    // it exists, else moves to the row that took its place (the next one, or the
    // new last one). A view that holds rows always has a current row: with none
    // before, it takes the start row. Only the rows noted as changed are read
    // again, and the key list is changed in place; the whole table is read again
    // when it was noted as a whole (or the view was just opened or its filter
    // changed).
    bool refresh();
    // What the store changed since the last refresh: one row (inserted, updated
    // or deleted, with the change of the table's row count), or anything at all.
    void noteChanged(qint64 idx, qint64 countDelta);
    void noteAllChanged() { pendingAll_ = true; }

    // The filter lets a card through when its quotation or its source is LIKE the
    // pattern. It takes effect at the next open or refresh.
    void setFilter(const QString& likePattern);
    void clearFilter();
    bool isFiltered() const { return filter_.has_value(); }
    // Answers a filter from an index instead of reading the table: the keys that pass, in idx order,
    // or nothing when it cannot (the table is then read).
    using IndexedSearch = std::function<std::optional<std::vector<qint64>>(const QString& likePattern)>;
    void setIndexedSearch(IndexedSearch search) { indexedSearch_ = std::move(search); }
    const std::optional<QString>& filter() const { return filter_; }

    qint64 count() const { return count_; }
    bool hasCurrent() const { return current_.has_value(); }
    std::optional<qint64> currentIdx() const { return current_; }

    // Rows in memory only: a view that keeps none has no rows here and no current
    // row among them.
    virtual int rowCount() const { return 0; }
    virtual qint64 idxAt(int row) const;
    // The key of a listed row is known (read now if it was not yet); false when the list cannot tell
    // it at this moment (it is being read again).
    virtual bool rowAtHand(int row) { return row >= 0 && row < rowCount(); }
    virtual int currentRow() const { return -1; }
    // Selecting a row by the user; -1 leaves no current row.
    virtual void setCurrentRow(int row);
    virtual int rowOf(qint64 idx) const;

    // Moving the current row; false when there is no such row.
    bool first() { return moveToEnd(false); }
    virtual bool next() = 0;
    bool last() { return moveToEnd(true); }
    virtual bool locate(qint64 idx) = 0;

    // A row of either table; a source entry is read as a card with its key and its source alone.
    std::optional<Card> readCurrent();
    std::optional<Card> readRow(qint64 idx);

    const QString& errorText() const { return error_; }

signals:
    // Emitted first by every refresh, before anything is read.
    void aboutToRefresh();
    void aboutToReset();
    void resetDone();
    // The key list changed in place by a refresh. New rows come as ranges, one
    // for each run of new keys that stand side by side in the list (a batch
    // appended at the end is one range), so a list and the accessibility bridge
    // hear of a batch once; rows that go, and changed rows, one by one.
    void aboutToInsertRows(int first, int last);
    void rowsInserted();
    void aboutToRemoveRow(int row, qint64 idx);
    void rowRemoved();
    void rowChanged(int row, qint64 idx);
    void currentChanged();

protected:
    TableView(SqliteConnection& connection, Table table, QObject* parent);

    // Reads the whole table again under the filter; the current row stays near
    // `keep`.
    virtual bool load(std::optional<qint64> keep) = 0;
    // Follows the rows noted as changed since the last refresh.
    virtual bool applyChanges(const std::vector<qint64>& touched, qint64 countDelta) = 0;
    virtual bool moveToEnd(bool toLast) = 0;
    // Drops the statements that carry the filter, so that they are prepared again
    // with the new one.
    virtual void finalizeFilteredStatements() = 0;
    // Lets go of the rows a closed view held.
    virtual void clearRows() {}

    // Runs a statement that reads one idx: the filter bound as ?1, `bound` as ?2.
    bool queryOne(SqliteStatement& stmt, std::optional<qint64> bound, std::optional<qint64>& out);
    SqliteStatement& prepared(SqliteStatement& slot, const QString& sql);
    QString tableName() const;
    QString whereClause(const QString& condition = QString()) const;
    void setCurrent(std::optional<qint64> idx);
    // A whole reading begins: the rows noted as changed are part of it.
    void forgetNotes();

    SqliteConnection& connection_;
    Start start_ = Start::First;
    qint64 expectedRows_ = 0;
    bool open_ = false;
    std::optional<QString> filter_;
    IndexedSearch indexedSearch_;
    qint64 count_ = 0;
    std::optional<qint64> current_;
    QString error_;
    bool pendingAll_ = true;

private:
    void finalizeStatements();

    const Table table_;
    std::vector<qint64> pendingRows_;
    qint64 pendingDelta_ = 0;
    SqliteStatement readStmt_;
};

} // namespace quotarium
