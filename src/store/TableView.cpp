/*
 * Shows one of two tables through a current row held by its key, and catches up with changes only
 * when asked. Opening prepares the row reader, loads without a current row and then moves to the
 * first. Later changes are noted by key and count, or as one flag for a full reload, and a refresh
 * applies whichever is due. A new filter just sets that flag and drops the statements built with
 * the old one, so it shows at the next refresh.
 */
#include "store/TableView.h"

#include "store/SearchFunctions.h"
#include "store/Statements.h"

#include <QStringList>

namespace quotarium {

TableView::TableView(SqliteConnection& connection, Table table, QObject* parent)
    : QObject(parent)
    , connection_(connection)
    , table_(table) {
}

TableView::~TableView() = default;

QString TableView::tableName() const {
    return table_ == Table::Contents ? QStringLiteral("contents") : QStringLiteral("sources");
}

// With the condition "idx > ?2" and a plain filter this gives " WHERE idx > ?2 AND (citation LIKE
// ?1 OR source LIKE ?1)"; the brackets keep the OR inside the AND. ?1 belongs to the filter, so a
// condition numbers its own parameter from ?2, as queryOne binds it.
QString TableView::whereClause(const QString& condition) const {
    QStringList parts;
    if (!condition.isEmpty())
        parts << condition;
    // A search by initials finds what LIKE finds and the syllables the initials stand for.
    if (filter_ && table_ == Table::Contents)
        parts << (IsInitialsPattern(*filter_)
                      ? QStringLiteral("(search_initials(?1, citation) OR search_initials(?1, source))")
                      : QStringLiteral("(citation LIKE ?1 OR source LIKE ?1)"));
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// A valid slot is returned as it is and `sql` is ignored, so a slot whose text depends on the
// filter must be emptied when the filter changes. A failed preparation leaves the slot invalid and
// is tried again at the next call.
SqliteStatement& TableView::prepared(SqliteStatement& slot, const QString& sql) {
    if (!slot.isValid())
        slot = SqliteStatement(connection_, sql.toUtf8().constData());
    return slot;
}

void TableView::finalizeStatements() {
    readStmt_ = SqliteStatement();
    finalizeFilteredStatements();
}

bool TableView::open() {
    if (open_)
        return true;
    if (!connection_.isOpen()) {
        error_ = QStringLiteral("database is not open");
        return false;
    }
    // Preparing the row reader checks that the table and its columns exist.
    SqliteStatement& read = prepared(
        readStmt_, QString::fromUtf8(table_ == Table::Contents ? sql::SelectCard() : sql::SelectSourceEntry));
    if (!read.isValid()) {
        // Copied first: finalizing replaces the statement that `read` refers to, and its error
        // text with it.
        error_ = read.errorText();
        finalizeStatements();
        return false;
    }
    open_ = true;
    if (!load(std::nullopt)) {
        open_ = false;
        finalizeStatements();
        return false;
    }
    first();
    return true;
}

void TableView::close() {
    if (!open_)
        return;
    emit aboutToReset();
    open_ = false;
    pendingAll_ = true;
    clearRows();
    count_ = 0;
    current_.reset();
    finalizeStatements();
    emit resetDone();
    emit currentChanged();
}

bool TableView::refresh() {
    if (!open_)
        return false;
    emit aboutToRefresh();
    // A slot connected to the signal may have closed the view.
    if (!open_)
        return false;
    if (pendingAll_)
        return load(current_);
    if (pendingRows_.empty() && pendingDelta_ == 0)
        return true;
    // On failure the notes stay, so the next refresh tries the same changes again.
    if (!applyChanges(pendingRows_, pendingDelta_))
        return false;
    pendingRows_.clear();
    pendingDelta_ = 0;
    return true;
}

void TableView::noteChanged(qint64 idx, qint64 countDelta) {
    if (pendingAll_)
        return;
    pendingRows_.push_back(idx);
    pendingDelta_ += countDelta;
    // Past a few thousand rows one reading of the whole table is cheaper.
    if (pendingRows_.size() > 4096)
        pendingAll_ = true;
}

void TableView::forgetNotes() {
    pendingAll_ = false;
    pendingRows_.clear();
    pendingDelta_ = 0;
}

void TableView::setFilter(const QString& likePattern) {
    filter_ = likePattern;
    pendingAll_ = true;
    // The statements that carry the filter are prepared again with the new one.
    finalizeFilteredStatements();
}

void TableView::clearFilter() {
    filter_.reset();
    pendingAll_ = true;
    // The statements that carry the filter are prepared again with the new one.
    finalizeFilteredStatements();
}

// True with an empty `out` means that no row was found; false means a failure, with its text in
// error_. A row holding NULL gives 0.
bool TableView::queryOne(SqliteStatement& stmt, std::optional<qint64> bound, std::optional<qint64>& out) {
    out.reset();
    if (!stmt.isValid()) {
        error_ = stmt.errorText();
        return false;
    }
    if (filter_)
        stmt.bindText(1, *filter_);
    if (bound)
        stmt.bindInt64(2, *bound);
    const SqliteStatement::Step s = stmt.step();
    if (s == SqliteStatement::Step::Row)
        out = stmt.columnInt64(0);
    // Only after the column is read, since resetting ends the row; the statement's error text
    // survives it.
    stmt.reset();
    if (s == SqliteStatement::Step::Error) {
        error_ = stmt.errorText();
        return false;
    }
    error_.clear();
    return true;
}

qint64 TableView::idxAt(int) const {
    return 0;
}

int TableView::rowOf(qint64) const {
    return -1;
}

void TableView::setCurrent(std::optional<qint64> idx) {
    if (idx == current_)
        return;
    current_ = idx;
    emit currentChanged();
}

void TableView::setCurrentRow(int) {
    // No row of this view is listed.
    setCurrent(std::nullopt);
}

std::optional<Card> TableView::readCurrent() {
    if (!current_)
        return std::nullopt;
    return readRow(*current_);
}

// A closed view, an unknown key and a failed read all give nullopt; only the failed read sets
// error_.
std::optional<Card> TableView::readRow(qint64 idx) {
    if (!open_ || !readStmt_.isValid())
        return std::nullopt;
    readStmt_.bindInt64(1, idx);
    std::optional<Card> row;
    const SqliteStatement::Step s = readStmt_.step();
    if (s == SqliteStatement::Step::Row) {
        if (table_ == Table::Contents)
            row = ReadCard(readStmt_);
        else
            row = Card{.idx = readStmt_.columnInt64(0), .source = readStmt_.columnText(1)};
    } else if (s == SqliteStatement::Step::Error) {
        error_ = readStmt_.errorText();
    }
    readStmt_.reset();
    return row;
}

} // namespace quotarium
