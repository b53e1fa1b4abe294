#include "store/KeyListView.h"

#include <algorithm>
#include <limits>

namespace quotarium {

namespace {
// The keys read at each end of a long list before it shows: more rows than any screen holds.
constexpr qint64 EndRows = 256;
// The keys of the rest read in one step between the window's events: a few milliseconds.
constexpr qint64 RestStep = 32768;
} // namespace

KeyListView::KeyListView(SqliteConnection& connection, Table table, QObject* parent)
    : TableView(connection, table, parent) {
    restSteps_.setInterval(0);
    connect(&restSteps_, &QTimer::timeout, this, &KeyListView::stepRest);
}

void KeyListView::finalizeFilteredStatements() {
    passesStmt_ = SqliteStatement();
}

void KeyListView::clearRows() {
    dropRest();
    restStmt_ = SqliteStatement();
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
    // A list that starts on its last row shows its end first; the rest follows.
    if (!filter_ && !keep && start_ == Start::Last) {
        if (loadEnds())
            return true;
        if (!error_.isEmpty()) {
            pendingAll_ = true;
            return false;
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
    if (!stmt.appendInt64s(keys)) {
        error_ = stmt.errorText();
        pendingAll_ = true;
        return false;
    }
    replaceKeys(std::move(keys), keep);
    return true;
}

bool KeyListView::loadEnds() {
    error_.clear();
    std::vector<qint64> head;
    std::vector<qint64> tail;
    qint64 count = 0;
    {
        // The count and both ends come from one state of the file.
        const SqliteReadTransaction transaction(connection_);
        const QString table = tableName();
        SqliteStatement counting(connection_,
                                 QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData());
        if (counting.step() != SqliteStatement::Step::Row) {
            error_ = counting.errorText();
            return false;
        }
        count = counting.columnInt64(0);
        // A short list is read whole.
        if (count <= 2 * EndRows)
            return false;
        for (const bool last : {false, true}) {
            SqliteStatement end(connection_, QStringLiteral("SELECT idx FROM %1 ORDER BY idx %2 LIMIT ?1")
                                                 .arg(table, last ? QStringLiteral("DESC") : QString())
                                                 .toUtf8()
                                                 .constData());
            end.bindInt64(1, EndRows);
            if (!end.appendInt64s(last ? tail : head)) {
                error_ = end.errorText();
                return false;
            }
        }
    }
    if (qint64(head.size()) != EndRows || qint64(tail.size()) != EndRows)
        return false;
    emit aboutToReset();
    dropRest();
    // The room for every key is taken now but touched only as the rest comes in, after the list shows.
    keys_ = std::vector<qint64>();
    keys_.reserve(size_t(count));
    keys_.insert(keys_.end(), head.begin(), head.end());
    tail_.assign(tail.rbegin(), tail.rend());
    restFrom_ = int(head.size());
    restTo_ = int(count - qint64(tail.size()));
    count_ = count;
    keepCurrentNear(std::nullopt);
    if (!restHeld_)
        restSteps_.start();
    emit resetDone();
    emit currentChanged();
    return true;
}

void KeyListView::holdRest(bool held) {
    restHeld_ = held;
    if (held)
        restSteps_.stop();
    else if (readingRest())
        restSteps_.start();
}

void KeyListView::stepRest() {
    if (restBroken_) {
        // The file changed under the rest: the whole list is read again.
        restSteps_.stop();
        load(current_);
        return;
    }
    if (restHeld_ || !readingRest()) {
        restSteps_.stop();
        return;
    }
    if (!readRest(RestStep)) {
        restSteps_.stop();
        load(current_);
        return;
    }
    if (!readingRest())
        restSteps_.stop();
}

bool KeyListView::readRest(qint64 limit) {
    if (restBroken_)
        return false;
    if (!readingRest())
        return true;
    const qint64 unread = restTo_ - restFrom_;
    // One key more than the rows left tells of keys the file gained meanwhile.
    const qint64 wanted = std::min(limit, unread + 1);
    SqliteStatement& stmt = prepared(
        restStmt_, QStringLiteral("SELECT idx FROM %1 WHERE idx > ?1 AND idx < ?2 ORDER BY idx LIMIT ?3")
                       .arg(tableName()));
    if (!stmt.isValid()) {
        error_ = stmt.errorText();
        restBroken_ = true;
        return false;
    }
    stmt.bindInt64(1, keys_.back());
    stmt.bindInt64(2, tail_.front());
    stmt.bindInt64(3, wanted);
    const size_t before = keys_.size();
    const bool read = stmt.appendInt64s(keys_);
    stmt.reset();
    const qint64 got = qint64(keys_.size() - before);
    // The rows of the list stand for the keys the file held when it was counted: another count now
    // (a write by another program, or a command not yet followed) means the list is read again.
    if (!read || got > unread || (got < wanted && got != unread)) {
        if (!read)
            error_ = stmt.errorText();
        keys_.resize(before);
        restBroken_ = true;
        return false;
    }
    restFrom_ += int(got);
    if (restFrom_ == restTo_) {
        keys_.insert(keys_.end(), tail_.begin(), tail_.end());
        dropRest();
    }
    return true;
}

bool KeyListView::completeRest() const {
    if (!readingRest())
        return true;
    // Called from const readers (a list asking for a row): the rows they see do not change, only the
    // keys not read yet are filled in.
    auto* self = const_cast<KeyListView*>(this);
    if (self->readRest(std::numeric_limits<qint64>::max())) {
        self->restSteps_.stop();
        return true;
    }
    // Read again as a whole soon, between events: a list asking for a row cannot take a reset now.
    self->restSteps_.start();
    return false;
}

void KeyListView::dropRest() {
    restSteps_.stop();
    restFrom_ = restTo_ = 0;
    restBroken_ = false;
    tail_.clear();
    tail_.shrink_to_fit();
}

qint64 KeyListView::idxAt(int row) const {
    if (row >= restTo_ && readingRest())
        return tail_[size_t(row - restTo_)];
    if (row >= restFrom_ && readingRest() && !completeRest())
        return 0;
    return keys_[size_t(row)];
}

qint64 KeyListView::lastKey() const {
    return readingRest() ? tail_.back() : keys_.back();
}

bool KeyListView::rowAtHand(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    return row < restFrom_ || row >= restTo_ || completeRest();
}

bool KeyListView::applyChanges(const std::vector<qint64>& touched, qint64) {
    if (!open_)
        return false;
    // The changes are made in place on the whole list; where the rest cannot be read as counted,
    // the list is read again instead.
    if (!completeRest())
        return load(current_);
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
    dropRest();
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
        current_ = start_ == Start::Last ? lastKey() : keys_.front();
    }
}

int KeyListView::currentRow() const {
    if (!current_)
        return -1;
    return rowOf(*current_);
}

int KeyListView::rowOf(qint64 idx) const {
    if (readingRest()) {
        // The keys at both ends answer without the rest.
        if (idx <= keys_.back()) {
            const auto it = std::lower_bound(keys_.begin(), keys_.end(), idx);
            return *it == idx ? int(it - keys_.begin()) : -1;
        }
        if (idx >= tail_.front()) {
            const auto it = std::lower_bound(tail_.begin(), tail_.end(), idx);
            return it != tail_.end() && *it == idx ? restTo_ + int(it - tail_.begin()) : -1;
        }
        if (!completeRest())
            return -1;
    }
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
    if (row >= restFrom_ && row < restTo_ && !completeRest())
        return;
    if (row < 0 || row >= rowCount())
        setCurrent(std::nullopt);
    else
        setCurrent(idxAt(row));
}

bool KeyListView::next() {
    if (!open_ || !current_)
        return false;
    if (!completeRest() && !load(current_))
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
        setCurrent(toLast ? lastKey() : keys_.front());
    return current_.has_value();
}

bool KeyListView::locate(qint64 idx) {
    if (!open_)
        return false;
    if (!completeRest() && !load(current_))
        return false;
    if (rowOf(idx) < 0)
        return false;
    setCurrent(idx);
    return true;
}

} // namespace quotarium
