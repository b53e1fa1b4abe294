#include "store/KeyListView.h"

#include <algorithm>

namespace quotarium {

KeyListView::KeyListView(SqliteConnection& connection, Table table, QObject* parent)
    : TableView(connection, table, parent) {
}

void KeyListView::finalizeFilteredStatements() {
    passesStmt_ = SqliteStatement();
}

void KeyListView::clearRows() {
    keys_.clear();
    keys_.shrink_to_fit();
}

bool KeyListView::load(std::optional<qint64> keep) {
    forgetNotes();
    if (filter_ && indexedSearch_) {
        if (std::optional<std::vector<qint64>> keys = indexedSearch_(*filter_)) {
            replaceKeys(std::move(*keys), keep);
            return true;
        }
    }
    SqliteStatement stmt(connection_, QStringLiteral("SELECT idx FROM %1%2 ORDER BY idx")
                                          .arg(tableName(), whereClause())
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

bool KeyListView::applyChanges(const std::vector<qint64>& touched, qint64) {
    if (!open_)
        return false;
    const std::optional<qint64> keep = current_;
    // The key list is changed in place, one row at a time, so a command costs no
    // copy of it.
    SqliteStatement& passes = prepared(
        passesStmt_,
        QStringLiteral("SELECT idx FROM %1%2").arg(tableName(), whereClause(QStringLiteral("idx = ?2"))));
    bool ok = true;
    applying_ = true;
    // New rows wait until every touched row is known, so that they come as
    // ranges.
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

void KeyListView::insertKeys(std::vector<qint64>&& added) {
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

void KeyListView::applyToKeys(qint64 idx, bool passes) {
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

void KeyListView::replaceKeys(std::vector<qint64>&& keys, std::optional<qint64> keep) {
    emit aboutToReset();
    keys_ = std::move(keys);
    count_ = qint64(keys_.size());
    keepCurrentNear(keep);
    emit resetDone();
    emit currentChanged();
}

void KeyListView::keepCurrentNear(std::optional<qint64> keep) {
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

int KeyListView::currentRow() const {
    if (!current_)
        return -1;
    return rowOf(*current_);
}

int KeyListView::rowOf(qint64 idx) const {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), idx);
    if (it == keys_.end() || *it != idx)
        return -1;
    return int(it - keys_.begin());
}

void KeyListView::setCurrentRow(int row) {
    // A list moves its selection while rows are inserted or removed; the refresh
    // decides the row.
    if (applying_)
        return;
    if (row < 0 || row >= rowCount())
        setCurrent(std::nullopt);
    else
        setCurrent(keys_[size_t(row)]);
}

bool KeyListView::next() {
    if (!open_ || !current_)
        return false;
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), *current_);
    if (it == keys_.end())
        return false;
    setCurrent(*it);
    return true;
}

bool KeyListView::moveToEnd(bool toLast) {
    if (!open_)
        return false;
    if (keys_.empty())
        setCurrent(std::nullopt);
    else
        setCurrent(toLast ? keys_.back() : keys_.front());
    return current_.has_value();
}

bool KeyListView::locate(qint64 idx) {
    if (!open_)
        return false;
    if (rowOf(idx) < 0)
        return false;
    setCurrent(idx);
    return true;
}

} // namespace quotarium
