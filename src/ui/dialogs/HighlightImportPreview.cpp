/*
 * Shows highlights about to be imported, lets the user tick rows and set their sources, and hands
 * the result back through an exchange object. The dialog owns a working copy of the rows; the
 * table model holds a pointer to that copy and edits it in place, so both see the same data. Tick
 * changes travel from the model by signal to the import button's caption. Cancelling leaves the
 * exchange's rows untouched and its confirmation false, while a successful import writes both. A
 * style proxy redraws the tick and radio outlines on dark palettes.
 */
#include "ui/dialogs/HighlightImportPreview.h"

#include "commands/HighlightImportCommand.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ReadableColours.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>

namespace quotarium {

namespace {

// The contrast of a box's outline with what is around it: that of a text, so that where the outline of
// a round button is smoothed into its neighbours it still stands out as a control must (3:1).
constexpr double OutlineContrast = MinimumContrast;

// The tick boxes and round buttons as the style draws them, and on a dark palette outlined in a
// readable colour of the palette: the usual styles draw the outline a shade darker than the window,
// which on a dark theme leaves an unticked box and an unchosen button all but invisible.
class ReadableIndicators : public QProxyStyle {
public:
    explicit ReadableIndicators(QStyle* base)
        : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base style paints first and the outline goes over it; drawn the other way round, the
        // base could cover it.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool round = element == PE_IndicatorRadioButton;
        if ((!round && element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) ||
            IsLightPalette(option->palette))
            return;
        const QPalette& palette = option->palette;
        // The inner call fits the colour to the box's fill, the outer one fits that result to the
        // window around it, since the line borders on both.
        const QColor outline = ReadableOn(
            ReadableOn(palette.color(QPalette::Mid), palette.color(QPalette::Base), OutlineContrast),
            palette.color(QPalette::Window), OutlineContrast);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(outline, 1.0));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path, so half a pixel inwards puts the line on whole
        // pixels: a box from 0 to 16 is traced from 0.5 to 15.5 and covers pixels 0 and 15.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (round)
            painter->drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            painter->drawRect(box);
        painter->restore();
    }
};

} // namespace

HighlightRowsModel::HighlightRowsModel(QObject* parent)
    : QAbstractTableModel(parent) {
}

// The list is borrowed, not copied, so it must outlive its use here; call this again whenever its
// contents are replaced from outside. The ticks are counted afresh, and the signal goes out even
// when the number is the same, so that listeners start in step.
void HighlightRowsModel::setRows(QList<HighlightImportRow>* rows) {
    beginResetModel();
    rows_ = rows;
    checked_ = 0;
    if (rows_)
        for (const HighlightImportRow& row : *rows_)
            checked_ += row.checked;
    endResetModel();
    emit checkedCountChanged(checked_);
}

// Overwrites sources that rows already have, and reaches unticked rows too. The early return also
// keeps the signal below from naming row -1 on an empty list.
void HighlightRowsModel::setAllSources(const QString& source) {
    if (!rows_ || rows_->isEmpty())
        return;
    for (HighlightImportRow& row : *rows_)
        row.card.source = source;
    emit dataChanged(index(0, SourceColumn), index(int(rows_->size()) - 1, SourceColumn));
}

int HighlightRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() || !rows_ ? 0 : int(rows_->size());
}

int HighlightRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HighlightRowsModel::data(const QModelIndex& index, int role) const {
    if (!rows_ || !index.isValid() || index.row() >= rows_->size())
        return QVariant();
    const HighlightImportRow& row = (*rows_)[index.row()];
    if (role == Qt::CheckStateRole && index.column() == CitationColumn)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return QVariant();
    QString text;
    switch (index.column()) {
    case CitationColumn:
        text = row.card.citation;
        break;
    case SourceColumn:
        text = row.card.source;
        break;
    case MarkColumn:
        text = row.mark;
        break;
    case DetailsColumn:
        text = row.details;
        break;
    }
    // Returned before the line breaks are replaced below, so the tooltip keeps the quotation's own
    // lines.
    if (role == Qt::ToolTipRole)
        return PlainToolTip(text);
    // A quotation of several lines shows on one line of the table.
    if (role == Qt::DisplayRole && index.column() == CitationColumn)
        text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
    return text;
}

bool HighlightRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!rows_ || !index.isValid() || index.row() >= rows_->size())
        return false;
    HighlightImportRow& row = (*rows_)[index.row()];
    if (role == Qt::CheckStateRole && index.column() == CitationColumn) {
        const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
        // Setting the state a row already has succeeds without a signal. It also keeps the count
        // right: ticking a ticked row would otherwise add one a second time.
        if (checked == row.checked)
            return true;
        row.checked = checked;
        checked_ += checked ? 1 : -1;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit checkedCountChanged(checked_);
        return true;
    }
    if (role == Qt::EditRole && index.column() == SourceColumn) {
        // Goes straight into the shared list, which is how an edit in the table reaches the import
        // without a copying step.
        row.card.source = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags HighlightRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Ticks and editing are each offered in the one column where setData accepts them.
    if (index.column() == CitationColumn)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == SourceColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant HighlightRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    // Row numbers start at 1 for the reader: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case CitationColumn:
        return QStringLiteral("인용구");
    case SourceColumn:
        return QStringLiteral("출처");
    case MarkColumn:
        return QStringLiteral("중복 표시");
    case DetailsColumn:
        return QStringLiteral("위치, 메모");
    }
    return QVariant();
}

HighlightImportPreview::HighlightImportPreview(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmHighlightImport"));
    setWindowTitle(QStringLiteral("하이라이트 가져오기"));
    resize(900, 560);

    auto* layout = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    auto* sourceLabel = new QLabel(QStringLiteral("출처"), this);
    edSourceAll = new QLineEdit(this);
    edSourceAll->setObjectName(QStringLiteral("edSourceAll"));
    edSourceAll->setMaxLength(60);
    sourceLabel->setBuddy(edSourceAll);
    btnApplySource = new QPushButton(QStringLiteral("모두에 적용"), this);
    btnApplySource->setObjectName(QStringLiteral("btnApplySource"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one. All three buttons here turn it off, so that Enter in a field does not import.
    btnApplySource->setAutoDefault(false);
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(edSourceAll, 1);
    sourceRow->addWidget(btnApplySource);
    layout->addLayout(sourceRow);

    auto* splitRow = new QHBoxLayout;
    lbSplit = new QLabel(QStringLiteral("나누기:"), this);
    rbBlankLines = new QRadioButton(QStringLiteral("빈 줄마다"), this);
    rbBlankLines->setObjectName(QStringLiteral("rbBlankLines"));
    rbEveryLine = new QRadioButton(QStringLiteral("줄마다"), this);
    rbEveryLine->setObjectName(QStringLiteral("rbEveryLine"));
    // Set before the signals are connected below, so this first choice does not ask for a new
    // split.
    rbBlankLines->setChecked(true);
    splitRow->addWidget(lbSplit);
    splitRow->addWidget(rbBlankLines);
    splitRow->addWidget(rbEveryLine);
    splitRow->addStretch(1);
    layout->addLayout(splitRow);

    model_ = new HighlightRowsModel(this);
    gridRows = new QTableView(this);
    gridRows->setObjectName(QStringLiteral("gridRows"));
    gridRows->setModel(model_);
    gridRows->setWordWrap(false);
    gridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridRows->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    gridRows->horizontalHeader()->setSectionResizeMode(HighlightRowsModel::CitationColumn,
                                                       QHeaderView::Stretch);
    gridRows->horizontalHeader()->resizeSection(HighlightRowsModel::SourceColumn, 200);
    gridRows->horizontalHeader()->resizeSection(HighlightRowsModel::MarkColumn, 150);
    gridRows->horizontalHeader()->resizeSection(HighlightRowsModel::DetailsColumn, 150);
    // One height for all rows, taken from the font: a text height of 16 gives rows of 22. Display
    // text is kept to one line, so no row needs more.
    gridRows->verticalHeader()->setDefaultSectionSize(gridRows->fontMetrics().height() + 6);
    layout->addWidget(gridRows, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnImport = new QPushButton(ImportCaption(0), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    QFont bold = btnImport->font();
    bold.setBold(true);
    btnImport->setFont(bold);
    btnImport->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Made last, so that it goes last: the boxes of the rows and the split choice readable on a dark
    // theme too.
    auto* indicators = new ReadableIndicators(QStyleFactory::create(QApplication::style()->name()));
    // A widget does not take ownership of the style it is given, so the dialog does. The proxy in
    // turn owns its base, which is why that is a fresh instance and not the application's own
    // style.
    indicators->setParent(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{gridRows, rbBlankLines, rbEveryLine})
        widget->setStyle(indicators);

    showMessage_ = [this](const QString& text) {
        ShowMessageBox(this, QMessageBox::Information, windowTitle(), text);
    };
    connect(model_, &HighlightRowsModel::checkedCountChanged, this, &HighlightImportPreview::showCount);
    connect(btnApplySource, &QPushButton::clicked, this, &HighlightImportPreview::applySourceToAll);
    // Enter in the source box applies it, and does nothing else (never the dialog's import).
    edSourceAll->installEventFilter(this);
    // The two radio buttons share a parent and exclude each other, so choosing either one toggles
    // this button. Listening to it alone gives one call per change, with false when blank lines
    // are chosen.
    connect(rbEveryLine, &QRadioButton::toggled, this, &HighlightImportPreview::chooseEveryLine);
    connect(btnImport, &QPushButton::clicked, this, &HighlightImportPreview::importChecked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString HighlightImportPreview::ImportCaption(qsizetype count) {
    return QString::number(count) + QStringLiteral("장 가져오기");
}

// Starts a session on the given exchange, or ends it with nullptr, which empties the table. The
// pointer is kept, so the exchange must live until it is detached. Clearing the confirmation first
// means that closing the dialog in any other way than by importing reads as a refusal.
void HighlightImportPreview::setExchange(HighlightImportExchange* exchange) {
    exchange_ = exchange;
    rows_ = exchange ? exchange->rows : QList<HighlightImportRow>();
    if (exchange) {
        exchange->confirmed = false;
        setWindowTitle(exchange->caption);
        // The choice shows just when it is offered and there is a function to carry it out.
        const bool split = exchange->offersSplit && exchange->resplit;
        lbSplit->setVisible(split);
        rbBlankLines->setVisible(split);
        rbEveryLine->setVisible(split);
        // Without the blocker, showing the exchange's choice would count as the user making it and
        // cut the text again.
        const QSignalBlocker blocker(rbEveryLine);
        (exchange->everyLine ? rbEveryLine : rbBlankLines)->setChecked(true);
    }
    model_->setRows(&rows_);
}

void HighlightImportPreview::showCount(qsizetype count) {
    btnImport->setText(ImportCaption(count));
}

bool HighlightImportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSourceAll && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the keypad's. Returning true stops the event here, so
        // neither the box nor the dialog handles it further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applySourceToAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HighlightImportPreview::applySourceToAll() {
    // An empty box is no source: it would take every row's source away.
    const QString source = edSourceAll->text().trimmed();
    if (!source.isEmpty())
        model_->setAllSources(source);
}

void HighlightImportPreview::chooseEveryLine(bool everyLine) {
    if (!exchange_ || !exchange_->resplit)
        return;
    // An empty optional means no new rows were made, which differs from an empty list: that is a
    // valid result and clears the table.
    std::optional<QList<HighlightImportRow>> rows = exchange_->resplit(everyLine);
    if (!rows) {
        // Stopped or failed: the rows and the choice stay as they were.
        const QSignalBlocker blocker(rbEveryLine);
        (everyLine ? rbBlankLines : rbEveryLine)->setChecked(true);
        return;
    }
    // Recorded at once, not at import, so the exchange remembers the last split that worked even
    // if the dialog is cancelled.
    exchange_->everyLine = everyLine;
    // The new cut replaces the rows whole; ticks and sources set on the old ones are not carried
    // over, as the rows no longer correspond.
    rows_ = std::move(*rows);
    // A source typed for all holds for the new rows too.
    if (!edSourceAll->text().trimmed().isEmpty())
        for (HighlightImportRow& row : rows_)
            if (row.card.source.isEmpty())
                row.card.source = edSourceAll->text().trimmed();
    model_->setRows(&rows_);
}

// Checks everything before writing to the exchange, so a refusal leaves the dialog open and the
// exchange as it was. A source typed above fills gaps but does not replace: with "A" in the box,
// rows holding "" and "B" end as "A" and "B". After that no row lacks a source, so the
// missing-source message can appear only when the box is blank.
void HighlightImportPreview::importChecked() {
    if (!exchange_)
        return;
    // The source typed above, not yet applied, is the source of the rows without one.
    const QString typed = edSourceAll->text().trimmed();
    if (!typed.isEmpty())
        for (HighlightImportRow& row : rows_)
            if (row.card.source.trimmed().isEmpty())
                row.card.source = typed;
    bool any = false;
    for (const HighlightImportRow& row : rows_) {
        // An unticked row may lack a source without holding up the import.
        if (!row.checked)
            continue;
        any = true;
        if (row.card.source.trimmed().isEmpty()) {
            showMessage_(HighlightImportCommand::SourceMissing);
            return;
        }
    }
    if (!any) {
        showMessage_(HighlightImportCommand::NothingChecked);
        return;
    }
    // The full list goes back, unticked rows included, so the receiver has to look at each row's
    // tick. Both fields are written before accept() ends the modal loop, ready for the caller.
    exchange_->rows = rows_;
    exchange_->confirmed = true;
    accept();
}

void ShowHighlightImport(HighlightImportPreview& dialog, HighlightImportExchange& exchange) {
    dialog.setExchange(&exchange);
    dialog.exec();
    // exec() returns only once the dialog is closed. Detaching then drops the pointer to an
    // exchange the dialog does not own and may outlive; what was confirmed stays in the exchange.
    dialog.setExchange(nullptr);
}

} // namespace quotarium
