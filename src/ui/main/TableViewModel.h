#pragma once

#include "store/TableView.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

namespace quotarium {

// A list model over one table view. It holds no texts of its own beyond a cache of the rows last
// drawn, bounded by the size of their texts, so a list of a million cards costs the idx list and a
// few megabytes more.
class TableViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Field { Idx, Citation, Source };
    struct Column {
        Field field;
        QString title;
    };

    TableViewModel(TableView& view, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TableView& view() { return view_; }
    // The size of the texts the cache holds, in bytes.
    qsizetype cachedTextBytes() const;

private:
    const Card* rowAt(int row) const;

    TableView& view_;
    QList<Column> columns_;
    mutable QCache<qint64, Card> cache_;
};

} // namespace quotarium
