#include "ui/main/TableViewModel.h"

#include "app/util/TextHelpers.h"

#include <algorithm>

namespace quotarium {

namespace {
// The cache holds the texts of the rows last drawn, up to this many bytes: a few screens of ordinary
// rows, and never a gigabyte of quotations written by another tool.
constexpr qsizetype CachedBytes = 2 * 1024 * 1024;
// What a row costs beside its texts, so that many empty rows are bounded too.
constexpr qsizetype RowOverhead = 64;

qsizetype costOf(const Card& row) {
    const qsizetype bytes =
        (row.citation.size() + row.source.size()) * qsizetype(sizeof(QChar)) + RowOverhead;
    // A row larger than the whole cache still stays while it is drawn; it pushes out all others.
    return std::min(bytes, CachedBytes);
}

} // namespace

TableViewModel::TableViewModel(TableView& view, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , view_(view)
    , columns_(std::move(columns))
    , cache_(CachedBytes) {
    connect(&view_, &TableView::aboutToReset, this, [this] {
        beginResetModel();
        cache_.clear();
    });
    connect(&view_, &TableView::resetDone, this, [this] { endResetModel(); });
    // A command's refresh changes rows in place: no reset, the rest of the cache stays. New rows come
    // as one range per run (a whole batch of an import at once); none of them is in the cache, which
    // holds listed rows only and drops a row when it goes.
    connect(&view_, &TableView::aboutToInsertRows, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&view_, &TableView::rowsInserted, this, [this] { endInsertRows(); });
    connect(&view_, &TableView::aboutToRemoveRow, this, [this](int row, qint64 idx) {
        cache_.remove(idx);
        beginRemoveRows({}, row, row);
    });
    connect(&view_, &TableView::rowRemoved, this, [this] { endRemoveRows(); });
    connect(&view_, &TableView::rowChanged, this, [this](int row, qint64 idx) {
        cache_.remove(idx);
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
}

int TableViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : view_.rowCount();
}

int TableViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

const Card* TableViewModel::rowAt(int row) const {
    if (!view_.rowAtHand(row))
        return nullptr;
    const qint64 idx = view_.idxAt(row);
    if (Card* cached = cache_.object(idx))
        return cached;
    auto read = view_.readRow(idx);
    if (!read)
        return nullptr;
    auto* entry = new Card(std::move(*read));
    const qsizetype cost = costOf(*entry);
    cache_.insert(idx, entry, cost);
    return entry;
}

QVariant TableViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    const Field field = columns_[index.column()].field;
    if (!view_.rowAtHand(index.row()))
        return {};
    if (field == Field::Idx)
        return QString::number(view_.idxAt(index.row()));
    const Card* row = rowAt(index.row());
    if (!row)
        return {};
    const QString& text = field == Field::Citation ? row->citation : row->source;
    if (role == Qt::ToolTipRole)
        return field == Field::Citation ? text : QVariant();
    // A list row shows a quotation on one line; the stored text keeps its line breaks.
    return OneLine(text);
}

QVariant TableViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

qsizetype TableViewModel::cachedTextBytes() const {
    qsizetype bytes = 0;
    for (qint64 idx : cache_.keys()) {
        const Card* row = cache_.object(idx);
        bytes += (row->citation.size() + row->source.size()) * qsizetype(sizeof(QChar));
    }
    return bytes;
}

Qt::ItemFlags TableViewModel::flags(const QModelIndex& index) const {
    // Read-only: every change goes through a command.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace quotarium
