#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace quotarium {

// How the user left the main window: its place and size, the split between the source list and the
// cards, the column widths and whether the reading pane shows. It is kept per program folder in a
// small text file of its own beside the settings, whose 300-byte record other copies of the program
// read as it is.
struct WindowLayout {
    // The window's place and size when it is not maximised; empty until the window was first closed.
    std::optional<QRect> normalGeometry;
    bool maximized = false;
    // The sizes of the panes of the splitter between the source list and the cards, left to right,
    // and of the one between the card list and the reading pane, top to bottom; empty for the
    // window's own split.
    QList<int> split;
    QList<int> readingSplit;
    QList<int> cardColumns;
    QList<int> sourceColumns;
    bool readingPaneShown = true;

    friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The file's text ("key=value" lines). A line that cannot be read leaves its entry at the default, so
// a damaged or hand-edited file never keeps the window from opening.
QByteArray WindowLayoutText(const WindowLayout& layout);
WindowLayout ParseWindowLayout(const QByteArray& text);

// Reads the file; a missing or unreadable file gives the defaults.
WindowLayout ReadWindowLayout(const QString& path);
// Writes it through the one file writer; the text names the reason of a failure.
std::optional<QString> WriteWindowLayout(const QString& path, const WindowLayout& layout);

} // namespace quotarium
