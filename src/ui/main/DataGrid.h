#pragma once

#include <QColor>
#include <QTableView>

namespace quotarium {

class TableView;
class TableViewModel;

// A read-only list of one table view: whole rows selected, the selection always shown, the current
// row kept in step with the view's current row in both directions.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class Kind { Cards, Sources };

    struct CellColors {
        QColor background;
        QColor text;
    };

    // The colours of one cell: the selected (or focused) row, else the plain row, light blue while a
    // search result is listed in the card list. These are the list's own colours on a window colour
    // of a light palette.
    static CellColors cellColors(Kind kind, bool selected, bool searchActive, const QColor& windowColor);
    // The same under a palette: its own colours where the palette is light; where it is dark the
    // palette's background, selection and text colours, with a readable contrast.
    static CellColors cellColors(Kind kind, bool selected, bool searchActive, const QPalette& palette);
    // The system's window colour (the background of lists and edits) and button face colour.
    static QColor WindowColor();
    static QColor ButtonFaceColor();

    DataGrid(Kind kind, TableViewModel* model, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    bool searchActive() const { return searchActive_; }
    void setSearchActive(bool active);
    // The colour below the last row.
    void setEmptyAreaColor(const QColor& color);
    QColor emptyAreaColor() const;

signals:
    void escapePressed();
    // The card list's own keys: Delete, and Enter or F2.
    void deletePressed();
    void editPressed();
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showViewCurrent();

    const Kind kind_;
    TableViewModel* model_;
    TableView& view_;
    bool searchActive_ = false;
    bool syncing_ = false;
};

} // namespace quotarium
