#include "store/TableView.h"

#include "store/Statements.h"

#include <QStringList>
#include <algorithm>

namespace quotarium {

namespace {
QString tableName(TableView::Table table) {
    return table == TableView::Table::Contents ? QStringLiteral("contents") : QStringLiteral("sources");
}

} // namespace

TableView::TableView(SqliteConnection& connection, Table table, Rows rows, QObject* parent)
    : QObject(parent)
    , connection_(connection)
    , table_(table)
    , rows_(rows) {
}

TableView::~TableView() = default;

QString TableView::whereClause(const QString& condition) const {
    QStringList parts;
    if (!condition.isEmpty())
        parts << condition;
    if (filter_ && table_ == Table::Contents)
        parts << QStringLiteral("(citation LIKE ?1 OR source LIKE ?1)");
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

SqliteStatement& TableView::prepared(SqliteStatement& slot, const QString& sql) {
    if (!slot.isValid())
        slot = SqliteStatement(connection_, sql.toUtf8().constData());
    return slot;
}

void TableView::finalizeStatements() {
    readStmt_ = SqliteStatement();
    finalizeFilteredStatements();
}

void TableView::finalizeFilteredStatements() {
    firstStmt_ = SqliteStatement();
    nextStmt_ = SqliteStatement();
    lastStmt_ = SqliteStatement();
    existsStmt_ = SqliteStatement();
    passesStmt_ = SqliteStatement();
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
        readStmt_, QString::fromUtf8(table_ == Table::Contents ? sql::SelectCard : sql::SelectSourceEntry));
    if (!read.isValid()) {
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
    keys_.clear();
    keys_.shrink_to_fit();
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
    if (!open_)
        return false;
    if (pendingAll_)
        return load(current_);
    if (pendingRows_.empty() && pendingDelta_ == 0)
        return true;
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

bool TableView::applyChanges(const std::vector<qint64>& touched, qint64 countDelta) {
    if (!open_)
        return false;
    const std::optional<qint64> keep = current_;
    if (rows_ == Rows::OnDemand) {
        count_ += countDelta;
        current_.reset();
        if (keep && !findNear(*keep, current_))
            return false;
        if (!current_ && count_ > 0)
            moveToEnd(start_ == Start::Last);
        emit currentChanged();
        return true;
    }

    // The key list is changed in place, one row at a time, so a command costs no copy of it.
    SqliteStatement& passes =
        prepared(passesStmt_, QStringLiteral("SELECT idx FROM %1%2")
                                  .arg(tableName(table_), whereClause(QStringLiteral("idx = ?2"))));
    bool ok = true;
    applying_ = true;
    // New rows wait until every touched row is known, so that they come as ranges.
    std::vector<qint64> added;
    for (qint64 idx : touched) {
        std::optional<qint64> found;
        if (!queryOne(passes, idx, found)) {
            ok = false;
            break;
        }
        if (found && rowOf(idx) < 0)
            added.push_back(idx);
        else
            applyToKeys(idx, found.has_value());
    }
    insertKeys(std::move(added));
    applying_ = false;
    count_ = qint64(keys_.size());
    keepCurrentNear(keep);
    emit currentChanged();
    return ok;
}

void TableView::insertKeys(std::vector<qint64>&& added) {
    std::sort(added.begin(), added.end());
    added.erase(std::unique(added.begin(), added.end()), added.end());
    auto from = added.begin();
    while (from != added.end()) {
        // The new keys that all come before the same listed key stand side by side.
        const auto at = std::lower_bound(keys_.begin(), keys_.end(), *from);
        const auto to = at == keys_.end() ? added.end() : std::lower_bound(from, added.end(), *at);
        const int first = int(at - keys_.begin());
        emit aboutToInsertRows(first, first + int(to - from) - 1);
        keys_.insert(at, from, to);
        emit rowsInserted();
        from = to;
    }
}

void TableView::applyToKeys(qint64 idx, bool passes) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), idx);
    const int row = int(it - keys_.begin());
    const bool listed = it != keys_.end() && *it == idx;
    if (passes && !listed) {
        insertKeys({idx});
    } else if (!passes && listed) {
        emit aboutToRemoveRow(row, idx);
        keys_.erase(keys_.begin() + row);
        emit rowRemoved();
    } else if (passes) {
        // Its texts may have changed.
        emit rowChanged(row, idx);
    }
}

void TableView::replaceKeys(std::vector<qint64>&& keys, std::optional<qint64> keep) {
    emit aboutToReset();
    keys_ = std::move(keys);
    count_ = qint64(keys_.size());
    keepCurrentNear(keep);
    emit resetDone();
    emit currentChanged();
}

void TableView::keepCurrentNear(std::optional<qint64> keep) {
    current_.reset();
    if (keys_.empty())
        return;
    if (keep) {
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), *keep);
        current_ = it == keys_.end() ? keys_.back() : *it;
    } else {
        current_ = start_ == Start::Last ? keys_.back() : keys_.front();
    }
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

bool TableView::load(std::optional<qint64> keep) {
    pendingAll_ = false;
    pendingRows_.clear();
    pendingDelta_ = 0;
    const QString where = whereClause();
    if (rows_ == Rows::InMemory) {
        SqliteStatement stmt(connection_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx")
                                              .arg(tableName(table_), where)
                                              .toUtf8()
                                              .constData());
        if (filter_)
            stmt.bindText(1, *filter_);
        std::vector<qint64> keys;
        // A list grown step by step would touch twice the memory of a million keys.
        keys.reserve(size_t(std::max<qint64>(expectedRows_, qint64(keys_.size()))) + 16);
        SqliteStatement::Step s;
        while ((s = stmt.step()) == SqliteStatement::Step::Row)
            keys.push_back(stmt.columnInt64(0));
        if (s == SqliteStatement::Step::Error) {
            error_ = stmt.errorText();
            pendingAll_ = true;
            return false;
        }
        replaceKeys(std::move(keys), keep);
        return true;
    }

    SqliteStatement countStmt(
        connection_,
        QStringLiteral("SELECT count(*) FROM %1%2").arg(tableName(table_), where).toUtf8().constData());
    if (filter_)
        countStmt.bindText(1, *filter_);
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

bool TableView::findNear(qint64 keep, std::optional<qint64>& out) {
    // The row itself while it exists, else the next row, else the last one.
    if (!queryOne(prepared(nextStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx LIMIT 1")
                                          .arg(tableName(table_), whereClause(QStringLiteral("idx > ?2")))),
                  keep - 1, out))
        return false;
    if (out)
        return true;
    return queryOne(prepared(lastStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx DESC LIMIT 1")
                                            .arg(tableName(table_), whereClause())),
                    std::nullopt, out);
}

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
    stmt.reset();
    if (s == SqliteStatement::Step::Error) {
        error_ = stmt.errorText();
        return false;
    }
    error_.clear();
    return true;
}

int TableView::currentRow() const {
    if (!current_ || rows_ != Rows::InMemory)
        return -1;
    return rowOf(*current_);
}

int TableView::rowOf(qint64 idx) const {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), idx);
    if (it == keys_.end() || *it != idx)
        return -1;
    return int(it - keys_.begin());
}

void TableView::setCurrent(std::optional<qint64> idx) {
    if (idx == current_)
        return;
    current_ = idx;
    emit currentChanged();
}

void TableView::setCurrentRow(int row) {
    // A list moves its selection while rows are inserted or removed; the refresh decides the row.
    if (applying_)
        return;
    if (row < 0 || row >= rowCount())
        setCurrent(std::nullopt);
    else
        setCurrent(keys_[size_t(row)]);
}

bool TableView::first() {
    return moveToEnd(false);
}

bool TableView::next() {
    if (!open_ || !current_)
        return false;
    if (rows_ == Rows::InMemory) {
        const auto it = std::upper_bound(keys_.begin(), keys_.end(), *current_);
        if (it == keys_.end())
            return false;
        setCurrent(*it);
        return true;
    }
    std::optional<qint64> found;
    if (!queryOne(prepared(nextStmt_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx LIMIT 1")
                                          .arg(tableName(table_), whereClause(QStringLiteral("idx > ?2")))),
                  *current_, found))
        return false;
    if (!found)
        return false;
    setCurrent(found);
    return true;
}

bool TableView::last() {
    return moveToEnd(true);
}

bool TableView::moveToEnd(bool toLast) {
    if (!open_)
        return false;
    if (rows_ == Rows::InMemory) {
        if (keys_.empty())
            setCurrent(std::nullopt);
        else
            setCurrent(toLast ? keys_.back() : keys_.front());
        return current_.has_value();
    }
    SqliteStatement& slot = toLast ? lastStmt_ : firstStmt_;
    std::optional<qint64> found;
    if (!queryOne(prepared(slot, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx%3 LIMIT 1")
                                     .arg(tableName(table_), whereClause(),
                                          toLast ? QStringLiteral(" DESC") : QString())),
                  std::nullopt, found))
        return false;
    setCurrent(found);
    return found.has_value();
}

bool TableView::locate(qint64 idx) {
    if (!open_)
        return false;
    if (rows_ == Rows::InMemory) {
        if (rowOf(idx) < 0)
            return false;
        setCurrent(idx);
        return true;
    }
    std::optional<qint64> found;
    if (!queryOne(prepared(existsStmt_, QStringLiteral("SELECT idx FROM %1%2")
                                            .arg(tableName(table_), whereClause(QStringLiteral("idx = ?2")))),
                  idx, found))
        return false;
    if (!found)
        return false;
    setCurrent(found);
    return true;
}

std::optional<CardRow> TableView::readCurrent() {
    if (!current_)
        return std::nullopt;
    return readRow(*current_);
}

std::optional<CardRow> TableView::readRow(qint64 idx) {
    if (!open_ || !readStmt_.isValid())
        return std::nullopt;
    readStmt_.bindInt64(1, idx);
    std::optional<CardRow> row;
    const SqliteStatement::Step s = readStmt_.step();
    if (s == SqliteStatement::Step::Row) {
        CardRow r;
        r.idx = readStmt_.columnInt64(0);
        if (table_ == Table::Contents) {
            r.citation = readStmt_.columnText(1);
            r.source = readStmt_.columnText(2);
        } else {
            r.source = readStmt_.columnText(1);
        }
        row = std::move(r);
    } else if (s == SqliteStatement::Step::Error) {
        error_ = readStmt_.errorText();
    }
    readStmt_.reset();
    return row;
}

} // namespace quotarium
