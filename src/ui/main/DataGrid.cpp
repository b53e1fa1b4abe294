/*
 * Shows one TableView as a table whose current row follows the view's and drives it in turn. A row
 * chosen in the grid goes from the selection model to view_.setCurrentRow(); the view's
 * currentChanged and resetDone come back through showViewCurrent(), which raises syncing_ so that
 * its own selection change is not sent to the view again. Cells are painted by a delegate that
 * asks cellColors() for their colours at each paint, so a change of search state needs only a
 * repaint. Keys and double clicks with a meaning for the owner leave as signals.
 */
#include "ui/main/DataGrid.h"

#include "store/TableView.h"
#include "ui/main/TableViewModel.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ReadableColours.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace quotarium {

namespace {
// Fixed colours for light palettes; under a dark one cellColors() derives its colours from the
// palette instead.
const QColor SelectedCardBackground(0x5A, 0x7B, 0xAE);
const QColor LightBlue(0xDF, 0xEF, 0xFF);

// Column titles that light up under the mouse. Styles differ in whether they draw a hovered title
// (Fusion does not), so the light is drawn here, over whatever the style drew.
class LightingHeader : public QHeaderView {
public:
    explicit LightingHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent) {
        // Without this attribute Qt sends the widget no hover events, and event() would never see
        // the mouse.
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Beyond the last title logicalIndexAt() gives -1, which puts the light out just as
            // leaving the header does.
            light(logicalIndexAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            light(-1);
            break;
        default:
            break;
        }
        return QHeaderView::event(event);
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The style may leave the painter clipped to nothing; the light is drawn on a fresh state.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (logicalIndex != lit_)
            return;
        QColor light = palette().color(QPalette::Highlight);
        // 56 of 255 is about 22% opacity, so the title already drawn beneath stays visible.
        light.setAlpha(56);
        painter->fillRect(rect, light);
    }

private:
    // Repaints just the two titles concerned: going from section 2 to 3 updates 2, now unlit, and
    // 3. Mouse moves within one title cost nothing.
    void light(int section) {
        if (section == lit_)
            return;
        const int previous = lit_;
        lit_ = section;
        if (previous >= 0)
            updateSection(previous);
        if (lit_ >= 0)
            updateSection(lit_);
    }

    // Logical index of the lit title, -1 for none; paintSection() compares it with logical indexes
    // too, so the two must stay of the same kind.
    int lit_ = -1;
};

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row of the current index counts as selected as well, so the whole row is coloured
        // even where only one of its cells is current.
        const bool selected = option.state.testFlag(QStyle::State_Selected) ||
                              (grid_->currentIndex().isValid() && grid_->currentIndex().row() == index.row());
        // The application's palette: the grid's own holds the colour of its empty area.
        const auto colors =
            DataGrid::cellColors(grid_->kind(), selected, grid_->searchActive(), QGuiApplication::palette());
        painter->fillRect(option.rect, colors.background);
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        // With these flags left on, the style would draw its own selection, focus frame or hover
        // effect over the colours chosen above.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        plain.backgroundBrush = QBrush(colors.background);
        plain.palette.setColor(QPalette::Text, colors.text);
        plain.palette.setColor(QPalette::Base, colors.background);
        QStyledItemDelegate::paint(painter, plain, QModelIndex(index));
    }

    // A cell's tooltip is the card's own text: shown as it stands, never read as markup.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        QRect cell;
        if (index.isValid()) {
            const QRect r = view->visualRect(index);
            cell = QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        QToolTip::showText(event->globalPos(), PlainToolTip(text), view, cell);
        // A cell without text leaves the event unaccepted, and the result tells the view that no
        // tooltip was shown.
        event->setAccepted(!text.isEmpty());
        return event->isAccepted();
    }

private:
    DataGrid* grid_;
};
} // namespace

QColor DataGrid::WindowColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor DataGrid::ButtonFaceColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

// Colours for a light palette. A selected card is white on dark blue whether or not a search is
// active; an unselected one is black on light blue during a search, else on the window colour. For
// sources light blue marks the selection, and searchActive has no effect.
DataGrid::CellColors DataGrid::cellColors(Kind kind, bool selected, bool searchActive, const QColor& window) {
    if (kind == Kind::Cards) {
        if (selected)
            return {SelectedCardBackground, Qt::white};
        return {searchActive ? LightBlue : window, Qt::black};
    }
    return {selected ? LightBlue : window, Qt::black};
}

DataGrid::CellColors DataGrid::cellColors(Kind kind, bool selected, bool searchActive,
                                          const QPalette& palette) {
    // The Active group is read throughout, so the list keeps its colours when its window loses the
    // focus.
    const QColor window = palette.color(QPalette::Active, QPalette::Base);
    if (IsLightPalette(palette))
        return cellColors(kind, selected, searchActive, window);
    CellColors colors{window, palette.color(QPalette::Active, QPalette::Text)};
    if (kind == Kind::Cards && selected) {
        // The theme's selection, its colour deepened (or lightened) where its own text would not read.
        colors.text = palette.color(QPalette::Active, QPalette::HighlightedText);
        colors.background = ReadableOn(palette.color(QPalette::Active, QPalette::Highlight), colors.text);
    } else if (kind == Kind::Cards ? searchActive : selected) {
        colors.background = SoftHighlight(palette);
    }
    // Comes last because the text has to be checked against the background that the branches above
    // finally settled on.
    colors.text = ReadableOn(colors.text, colors.background);
    return colors;
}

// The model must not be null: view_ is bound to its view here, and both have to outlive the grid's
// use of them.
DataGrid::DataGrid(Kind kind, TableViewModel* model, QWidget* parent)
    : QTableView(parent)
    , kind_(kind)
    , model_(model)
    , view_(model->view()) {
    // The source list's titles light up under the mouse.
    if (kind_ == Kind::Sources)
        setHorizontalHeader(new LightingHeader(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Fixed row heights keep a list of a million rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Measured once from the font in use now, with 6 pixels to spare: a font 16 pixels high gives
    // rows of 22.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // These settings apply to the header in place at this moment, so a LightingHeader has to be
    // installed before them.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A column may be made as narrow as one pixel (the hidden source column of the card list).
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    setAutoFillBackground(true);

    // The selection model exists only since setModel() above; another setModel() call would bring
    // a new one without this connection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skips changes made by showViewCurrent(), and the loss of a current row, which is
                // not passed on to the view.
                if (syncing_ || !current.isValid())
                    return;
                view_.setCurrentRow(current.row());
            });
    connect(&view_, &TableView::currentChanged, this, &DataGrid::showViewCurrent);
    connect(&view_, &TableView::resetDone, this, &DataGrid::showViewCurrent);
}

// Brings the grid to the view's current row. A negative row means the view has none, and the
// grid's selection is cleared.
void DataGrid::showViewCurrent() {
    const int row = view_.currentRow();
    const QModelIndex current = currentIndex();
    if (row < 0) {
        if (current.isValid()) {
            syncing_ = true;
            selectionModel()->clear();
            syncing_ = false;
        }
        return;
    }
    // The right current row is not enough: it must be selected too, or the code below selects it
    // again. When both hold, the list does not scroll.
    if (current.isValid() && current.row() == row && selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    syncing_ = true;
    // Keeps the column: from row 4, column 2, a move of the view to row 9 makes row 9, column 2
    // current. With no current cell it starts at column 0.
    const QModelIndex index = model_->index(row, current.isValid() ? current.column() : 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
    scrollTo(index);
}

void DataGrid::setSearchActive(bool active) {
    if (searchActive_ == active)
        return;
    searchActive_ = active;
    // No model data has changed, so nothing else would make the visible cells take their new
    // colours.
    viewport()->update();
}

void DataGrid::setEmptyAreaColor(const QColor& color) {
    QPalette p = palette();
    // Set for all three groups, or the empty area would change colour when the window becomes
    // inactive or the grid is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, color);
    setPalette(p);
}

QColor DataGrid::emptyAreaColor() const {
    return palette().color(QPalette::Active, QPalette::Base);
}

// Escape is announced by both kinds of list, the other keys by the card list alone. The keypad
// modifier is masked out because the numeric pad's Enter carries it; with Ctrl, Shift or Alt held,
// a key goes to the table's usual handling.
void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit escapePressed();
        event->accept();
        return;
    }
    if (kind_ == Kind::Cards && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Delete:
            emit deletePressed();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            emit editPressed();
            event->accept();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

// The table handles the click first, so its own work is done before a receiver of the signal acts.
// A double click on the empty area hits no index and emits nothing.
void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        emit rowDoubleClicked();
}

} // namespace quotarium
