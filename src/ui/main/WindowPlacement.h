#pragma once

#include "app/WindowLayout.h"

class QMainWindow;

namespace quotarium {

class MainPages;

// The card list's column widths the user chose: the number and the source column; the quotation
// column takes the rest of the list's width.
struct CardColumnWidths {
    int number = 60;
    int source = 150;
};

// Puts the window where the user left it: its place (when it still lies on a screen), its size, the
// splits and the columns. The window's own size and split stand where the layout has none.
void ApplyWindowLayout(QMainWindow& window, MainPages& pages, const WindowLayout& layout,
                       CardColumnWidths& cardColumns);
// Everything but the place: the splits, which need the window laid out at its size first.
void ApplySplits(MainPages& pages, const WindowLayout& layout);
// The layout as the window stands now; a split whose pane is hidden keeps the sizes of `before`.
WindowLayout CurrentWindowLayout(const QMainWindow& window, const MainPages& pages,
                                 const CardColumnWidths& cardColumns, bool readingPaneShown,
                                 const WindowLayout& before);

} // namespace quotarium
