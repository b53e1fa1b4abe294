/*
 * Answers position and count questions with single-row SQL lookups by idx, so moving through a
 * table loads no key list. Loading counts the matching rows and then settles the current row;
 * later changes adjust that count and settle the row again. The moves share prepared statements
 * whose SQL carries the filter's condition.
 */
#include "store/QueryView.h"

namespace quotarium {

QueryView::QueryView(SqliteConnection& connection, Table table, QObject* parent)
    : TableView(connection, table, parent) {
}

// The filter's condition is part of the SQL text, so these statements cannot outlive a change of
// it.
void QueryView::finalizeFilteredStatements() {
    firstStmt_ = SqliteStatement();
    nextStmt_ = SqliteStatement();
    lastStmt_ = SqliteStatement();
    existsStmt_ = SqliteStatement();
}

bool QueryView::load(std::optional<qint64> keep) {
    forgetNotes();
    SqliteStatement countStmt(
        connection_,
        QStringLiteral("SELECT count(*) FROM %1%2").arg(tableName(), whereClause()).toUtf8().constData());
    if (filter_)
        countStmt.bindText(1, *filter_);
    // A count gives one row even for an empty table, so anything else here is a failure.
    if (countStmt.step() != SqliteStatement::Step::Row) {
        error_ = countStmt.errorText();
        pendingAll_ = true;
        return false;
    }
    count_ = countStmt.columnInt64(0);
    current_.reset();
    if (keep && !findNear(*keep, current_))
        return false;
    if (!current_ && count_ > 0)
        moveToEnd(start_ == Start::Last);
    emit currentChanged();
    return true;
}

// The touched keys are ignored because no rows are held; the count stays right only if countDelta
// counts rows that pass the filter.
bool QueryView::applyChanges(const std::vector<qint64>&, qint64 countDelta) {
    if (!open_)
        return false;
    const std::optional<qint64> keep = current_;
    count_ += countDelta;
    current_.reset();
    if (keep && !findNear(*keep, current_))
        return false;
    if (!current_ && count_ > 0)
        moveToEnd(start_ == Start::Last);
    emit currentChanged();
    return true;
}

bool QueryView::findNear(qint64 keep, std::optional<qint64>& out) {
    // Binding keep - 1 turns "greater than" into "at least", so next() can share the statement.
    // With keys 3, 7 and 9, keep 7 binds 6 and finds 7; were 7 deleted, it would find 9.
    if (!queryOne(prepared(nextStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx LIMIT 1")
                                          .arg(tableName(), whereClause(QStringLiteral("idx > ?2")))),
                  keep - 1, out))
        return false;
    if (out)
        return true;
    // Nothing at or after keep, so the last row is taken; out stays empty only when no row passes.
    return queryOne(prepared(lastStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx DESC LIMIT 1")
                                            .arg(tableName(), whereClause())),
                    std::nullopt, out);
}

bool QueryView::next() {
    if (!open_ || !current_)
        return false;
    std::optional<qint64> found;
    if (!queryOne(prepared(nextStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx LIMIT 1")
                                          .arg(tableName(), whereClause(QStringLiteral("idx > ?2")))),
                  *current_, found))
        return false;
    // On the last row the current row stays where it is.
    if (!found)
        return false;
    setCurrent(found);
    return true;
}

bool QueryView::moveToEnd(bool toLast) {
    if (!open_)
        return false;
    // findNear() also uses lastStmt_, so the SQL built for it in both places must match.
    SqliteStatement& slot = toLast ? lastStmt_ : firstStmt_;
    std::optional<qint64> found;
    if (!queryOne(prepared(slot, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx%3 LIMIT 1")
                                     .arg(tableName(), whereClause(),
                                          toLast ? QStringLiteral(" DESC") : QString())),
                  std::nullopt, found))
        return false;
    // With no matching row this clears the current row and returns false.
    setCurrent(found);
    return found.has_value();
}

bool QueryView::locate(qint64 idx) {
    if (!open_)
        return false;
    std::optional<qint64> found;
    if (!queryOne(prepared(existsStmt_, QStringLiteral("SELECT idx FROM %1%2")
                                            .arg(tableName(), whereClause(QStringLiteral("idx = ?2")))),
                  idx, found))
        return false;
    // A row that exists but fails the filter also ends here, leaving the current row unchanged.
    if (!found)
        return false;
    setCurrent(found);
    return true;
}

} // namespace quotarium
