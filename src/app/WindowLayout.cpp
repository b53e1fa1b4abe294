/*
 * Turns the window layout into lines of the form key=value and back, and keeps them in a file.
 * Writing leaves out a missing geometry and empty lists. Parsing starts from a default layout and
 * replaces a field only when its line is valid, so a damaged line costs that one setting and not
 * the rest. Keys, and the order of the numbers behind them, must stay the same in the writer and
 * the parser.
 */
#include "app/WindowLayout.h"

#include "app/util/FileReader.h"
#include "app/util/FileWriter.h"

#include <QFileInfo>

namespace quotarium {

namespace {

// Widths and places beyond this are not from a real screen; such a line is ignored.
constexpr int Largest = 1 << 20;
// More panes or columns than any list of this window has.
constexpr int MostEntries = 32;

QByteArray numbers(const QList<int>& values) {
    QByteArray text;
    for (int value : values) {
        // The comma goes before each number but the first: a trailing one would make an empty last
        // entry, which parseNumbers refuses.
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(value);
    }
    return text;
}

// Accepts the whole list or nothing: "300,x" gives no value, not a shorter list. A count of 0
// means any number of entries up to MostEntries.
std::optional<QList<int>> parseNumbers(const QByteArray& text, int count, int smallest) {
    const QList<QByteArray> parts = text.split(',');
    if ((count > 0 && parts.size() != count) || parts.size() > MostEntries)
        return std::nullopt;
    QList<int> values;
    for (const QByteArray& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        // An empty text splits into one empty part, which fails here, so a returned list has at
        // least one entry. A number too large for int fails in the same way.
        if (!ok || value < smallest || value > Largest)
            return std::nullopt;
        values.append(value);
    }
    return values;
}

std::optional<bool> parseFlag(const QByteArray& text) {
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    // Neither on nor off, so the caller keeps the value it has instead of taking false.
    return std::nullopt;
}

} // namespace

QByteArray WindowLayoutText(const WindowLayout& layout) {
    QByteArray text;
    if (layout.normalGeometry) {
        const QRect& g = *layout.normalGeometry;
        text += "geometry=" + numbers({g.x(), g.y(), g.width(), g.height()}) + '\n';
    }
    text += QByteArray("maximized=") + (layout.maximized ? "1" : "0") + '\n';
    if (!layout.split.isEmpty())
        text += "split=" + numbers(layout.split) + '\n';
    if (!layout.readingSplit.isEmpty())
        text += "reading-split=" + numbers(layout.readingSplit) + '\n';
    if (!layout.cardColumns.isEmpty())
        text += "card-columns=" + numbers(layout.cardColumns) + '\n';
    if (!layout.sourceColumns.isEmpty())
        text += "source-columns=" + numbers(layout.sourceColumns) + '\n';
    text += QByteArray("reading-pane=") + (layout.readingPaneShown ? "1" : "0") + '\n';
    return text;
}

WindowLayout ParseWindowLayout(const QByteArray& text) {
    WindowLayout layout;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Trimming also removes the "\r" of a file saved with Windows line ends.
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        // Skips blank lines, lines without "=" and lines with nothing before it. When a key
        // appears twice, the last valid line wins.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "geometry") {
            // A place may lie left of or above the first screen; a size must be positive.
            if (const auto g = parseNumbers(value, 4, -Largest); g && g->at(2) > 0 && g->at(3) > 0)
                layout.normalGeometry = QRect(g->at(0), g->at(1), g->at(2), g->at(3));
        } else if (key == "maximized") {
            if (const auto flag = parseFlag(value))
                layout.maximized = *flag;
        } else if (key == "split") {
            // Zero is a valid size but a negative one is not: "0,800" is kept, "-1,800" is
            // ignored.
            if (const auto sizes = parseNumbers(value, 0, 0))
                layout.split = *sizes;
        } else if (key == "reading-split") {
            if (const auto sizes = parseNumbers(value, 0, 0))
                layout.readingSplit = *sizes;
        } else if (key == "card-columns") {
            if (const auto widths = parseNumbers(value, 0, 0))
                layout.cardColumns = *widths;
        } else if (key == "source-columns") {
            if (const auto widths = parseNumbers(value, 0, 0))
                layout.sourceColumns = *widths;
        } else if (key == "reading-pane") {
            if (const auto flag = parseFlag(value))
                layout.readingPaneShown = *flag;
        }
    }
    return layout;
}

WindowLayout ReadWindowLayout(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    const FileReadResult read = ReadRegularFile(path);
    // A file that cannot be read gives the default layout, the same as a missing one, and the
    // caller is not told which it was.
    return read.ok ? ParseWindowLayout(read.bytes) : WindowLayout{};
}

std::optional<QString> WriteWindowLayout(const QString& path, const WindowLayout& layout) {
    const FileWriteResult written = WriteFileAtomically(path, WindowLayoutText(layout));
    // An empty result means success; a value is the error text.
    if (written.ok)
        return std::nullopt;
    return written.errorText;
}

} // namespace quotarium
