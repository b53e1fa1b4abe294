#include "ui/main/WindowPlacement.h"

#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

namespace quotarium {

namespace {
// Narrower columns could not be found again to widen them.
constexpr int NarrowestColumn = 20;
constexpr int WidestColumn = 4000;
// The source list's designed width, used until the user drags the split.
constexpr int SourceListWidth = 340;

bool usableWidth(int width) {
    return width >= NarrowestColumn && width <= WidestColumn;
}

// A place is used only when a good part of the window's title lies on a screen that is there now:
// a screen that was unplugged must not leave the window out of reach.
bool onSomeScreen(const QRect& geometry) {
    const QRect title(geometry.topLeft(), QSize(geometry.width(), 40));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(title);
        if (shared.width() >= 100 && shared.height() >= 20)
            return true;
    }
    return false;
}

void applySplit(QSplitter* splitter, const QList<int>& sizes) {
    if (sizes.size() == splitter->count())
        splitter->setSizes(sizes);
}
} // namespace

void ApplyWindowLayout(QMainWindow& window, MainPages& pages, const WindowLayout& layout,
                       CardColumnWidths& cardColumns) {
    if (layout.normalGeometry && onSomeScreen(*layout.normalGeometry)) {
        const QRect& g = *layout.normalGeometry;
        window.resize(g.size().expandedTo(window.minimumSize()));
        window.move(g.topLeft());
    }
    if (layout.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (layout.cardColumns.size() == 2 && usableWidth(layout.cardColumns[0]) &&
        usableWidth(layout.cardColumns[1]))
        cardColumns = {layout.cardColumns[0], layout.cardColumns[1]};
    DataGrid* sources = pages.sourceList();
    if (sources && layout.sourceColumns.size() == 2 && usableWidth(layout.sourceColumns[0]) &&
        usableWidth(layout.sourceColumns[1])) {
        sources->setColumnWidth(0, layout.sourceColumns[0]);
        sources->setColumnWidth(1, layout.sourceColumns[1]);
    }
}

void ApplySplits(MainPages& pages, const WindowLayout& layout) {
    QSplitter* splitter = pages.splitter();
    if (layout.split.size() == splitter->count()) {
        applySplit(splitter, layout.split);
    } else {
        const int total = splitter->width() - splitter->handleWidth();
        splitter->setSizes({SourceListWidth, std::max(0, total - SourceListWidth)});
    }
    applySplit(pages.readingSplitter(), layout.readingSplit);
}

WindowLayout CurrentWindowLayout(const QMainWindow& window, const MainPages& pages,
                                 const CardColumnWidths& cardColumns, bool readingPaneShown,
                                 const WindowLayout& before) {
    WindowLayout layout;
    layout.normalGeometry = window.normalGeometry();
    layout.maximized = window.isMaximized();
    // A hidden pane has no size: the split it had is kept.
    const auto shownSizes = [](const QSplitter* splitter, const QList<int>& kept) {
        const QList<int> sizes = splitter->sizes();
        return sizes.contains(0) ? kept : sizes;
    };
    layout.split = shownSizes(pages.splitter(), before.split);
    layout.readingSplit = shownSizes(pages.readingSplitter(), before.readingSplit);
    layout.cardColumns = {cardColumns.number, cardColumns.source};
    if (const DataGrid* sources = pages.sourceList())
        layout.sourceColumns = {sources->columnWidth(0), sources->columnWidth(1)};
    layout.readingPaneShown = readingPaneShown;
    return layout;
}

} // namespace quotarium
