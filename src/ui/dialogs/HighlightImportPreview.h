#pragma once

#include "commands/HighlightImportExchange.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quotarium {

// The rows of a highlight preview as a table: the quotation with its tick, the source (editable), the
// mark and the details. It edits the list it is given.
class HighlightRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CitationColumn, SourceColumn, MarkColumn, DetailsColumn, ColumnCount };

    explicit HighlightRowsModel(QObject* parent = nullptr);

    // The rows shown and edited; nullptr shows none.
    void setRows(QList<HighlightImportRow>* rows);
    qsizetype checkedCount() const { return checked_; }
    // Every row's source becomes this one, as one change of the whole column.
    void setAllSources(const QString& source);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void checkedCountChanged(qsizetype count);

private:
    QList<HighlightImportRow>* rows_ = nullptr;
    qsizetype checked_ = 0;
};

// The one preview of every highlight import: what a file or the clipboard gives, row by row, with
// ticks (the marked rows unticked), one source for all or per row, and for pasted text the choice of
// cutting at blank lines or at every line. "N장 가져오기" hands the rows back and confirms.
class HighlightImportPreview : public QDialog {
    Q_OBJECT

public:
    using MessageFunction = std::function<void(const QString&)>;

    explicit HighlightImportPreview(QWidget* parent = nullptr);

    // Shows the exchange's rows; the exchange is written when the user imports.
    void setExchange(HighlightImportExchange* exchange);
    // Tests replace the boxes; plain boxes by default.
    void setMessageFunction(MessageFunction show) { showMessage_ = std::move(show); }

    // The import button's caption for this many ticked rows.
    static QString ImportCaption(qsizetype count);

    // "모두에 적용" (and Enter in the source box): the typed source for every row; nothing while the box
    // is empty.
    void applySourceToAll();
    // The split choice of pasted text.
    void chooseEveryLine(bool everyLine);
    // "N장 가져오기": rows without a source take the one typed above; refuses without a ticked row or
    // with a ticked row still without a source.
    void importChecked();

    HighlightRowsModel* model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount(qsizetype count);

    HighlightImportExchange* exchange_ = nullptr;
    QList<HighlightImportRow> rows_;
    HighlightRowsModel* model_ = nullptr;
    QTableView* gridRows = nullptr;
    QLineEdit* edSourceAll = nullptr;
    QPushButton* btnApplySource = nullptr;
    QRadioButton* rbBlankLines = nullptr;
    QRadioButton* rbEveryLine = nullptr;
    QLabel* lbSplit = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;
    MessageFunction showMessage_;
};

// Shows the preview modally over its parent for one exchange.
void ShowHighlightImport(HighlightImportPreview& dialog, HighlightImportExchange& exchange);

} // namespace quotarium
