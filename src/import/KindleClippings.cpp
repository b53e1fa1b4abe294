#include "import/KindleClippings.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace quotarium {

namespace {

enum class ClipKind { Highlight, Note, Bookmark, Unknown };

// The words for each kind in the languages a Kindle is set to, matched case-insensitively in the
// metadata line before its date (Japanese devices put the kind after the page, not first). Bookmarks are
// looked for first: some languages build the word for a bookmark from the word for a note ("Lesezeichen"
// holds no note word, but "marcador" holds none of a highlight's either); a note before a highlight for the
// same reason.
const QStringList& BookmarkWords() {
    static const QStringList words{
        QStringLiteral("bookmark"), QStringLiteral("lesezeichen"), QStringLiteral("marcador"),
        QStringLiteral("signet"),   QStringLiteral("segnalibro"),  QStringLiteral("bladwijzer"),
        QStringLiteral("书签"),     QStringLiteral("書籤"),        QStringLiteral("ブックマーク"),
        QStringLiteral("закладка"), QStringLiteral("북마크"),      QStringLiteral("책갈피"),
    };
    return words;
}

const QStringList& NoteWords() {
    static const QStringList words{
        QStringLiteral("note"),    QStringLiteral("notiz"),   QStringLiteral("nota"),
        QStringLiteral("notitie"), QStringLiteral("笔记"),    QStringLiteral("筆記"),
        QStringLiteral("メモ"),    QStringLiteral("заметка"), QStringLiteral("메모"),
    };
    return words;
}

const QStringList& HighlightWords() {
    static const QStringList words{
        QStringLiteral("highlight"), QStringLiteral("markierung"),   QStringLiteral("destaque"),
        QStringLiteral("subrayado"), QStringLiteral("surlignement"), QStringLiteral("evidenziazione"),
        QStringLiteral("markering"), QStringLiteral("clip"),         QStringLiteral("标注"),
        QStringLiteral("標註"),      QStringLiteral("ハイライト"),   QStringLiteral("クリップ"),
        QStringLiteral("выделение"), QStringLiteral("하이라이트"),
    };
    return words;
}

bool HoldsAny(QStringView text, const QStringList& words) {
    for (const QString& word : words)
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

ClipKind KindOf(QStringView head) {
    if (HoldsAny(head, BookmarkWords()))
        return ClipKind::Bookmark;
    if (HoldsAny(head, NoteWords()))
        return ClipKind::Note;
    if (HoldsAny(head, HighlightWords()))
        return ClipKind::Highlight;
    return ClipKind::Unknown;
}

bool IsSeparator(QStringView line) {
    const QStringView trimmed = line.trimmed();
    return trimmed.size() >= 10 &&
           std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == QLatin1Char('='); });
}

// The metadata line without its last part, the date (whose words and numbers say nothing of the kind
// or the place); the whole line when it has one part.
QStringView BeforeDate(QStringView metadata) {
    const qsizetype lastBar = metadata.lastIndexOf(QLatin1Char('|'));
    return lastBar > 0 ? metadata.first(lastBar) : metadata;
}

QString LocationOf(QStringView head) {
    static const QRegularExpression number(QStringLiteral("\\d+(?:-\\d+)?"));
    QString last;
    for (QRegularExpressionMatchIterator it = number.globalMatch(head.toString()); it.hasNext();)
        last = it.next().captured();
    return last;
}

// A text as Kindle puts a notice of its own in place of a highlight: one line in angle brackets.
bool IsDeviceNotice(QStringView text) {
    return text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')) &&
           !text.contains(QLatin1Char('\n'));
}

// One entry's lines (between two separators) as an entry; false when it is none to import.
bool ReadEntry(const QList<QStringView>& lines, HighlightEntry& entry, bool& recognised) {
    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    if (i + 1 >= lines.size())
        return false;
    const QStringView title = lines[i];
    const QStringView metadata = lines[i + 1].trimmed();
    if (!metadata.startsWith(QLatin1String("- ")))
        return false;
    recognised = true;
    const QStringView head = BeforeDate(metadata.sliced(2));
    const ClipKind kind = KindOf(head);
    if (kind == ClipKind::Bookmark)
        return false;
    QStringList textLines;
    for (qsizetype j = i + 2; j < lines.size(); ++j)
        textLines << lines[j].toString();
    const QString text = CleanImportedText(textLines.join(QLatin1Char('\n')));
    if (text.isEmpty() || IsDeviceNotice(text))
        return false;
    entry.citation = text;
    entry.source = CleanImportedText(title);
    entry.location = LocationOf(head);
    entry.kind = kind == ClipKind::Note ? HighlightEntry::Kind::Note : HighlightEntry::Kind::Highlight;
    return true;
}

struct Range {
    qint64 first = 0;
    qint64 last = 0;
};

bool ParseRange(const QString& location, Range& range) {
    if (location.isEmpty())
        return false;
    const qsizetype dash = location.indexOf(QLatin1Char('-'));
    bool okFirst = false;
    bool okLast = true;
    range.first = QStringView(location).first(dash < 0 ? location.size() : dash).toLongLong(&okFirst);
    range.last = dash < 0 ? range.first : QStringView(location).sliced(dash + 1).toLongLong(&okLast);
    if (!okFirst || !okLast)
        return false;
    if (range.last < range.first) // "1234-40": the device shortens the second number
        range.last = range.first;
    return true;
}

// Whether the longer text holds the shorter, or one's end is the other's start over at least half of
// the shorter: the same passage, highlighted once more with other ends.
bool TextsOverlap(const QString& a, const QString& b) {
    const QString& shorter = a.size() <= b.size() ? a : b;
    const QString& longer = a.size() <= b.size() ? b : a;
    if (longer.contains(shorter))
        return true;
    const qsizetype need = std::max<qsizetype>(1, (shorter.size() + 1) / 2);
    for (qsizetype n = shorter.size() - 1; n >= need; --n) {
        if (QStringView(longer).endsWith(QStringView(shorter).first(n)) ||
            QStringView(longer).startsWith(QStringView(shorter).last(n)))
            return true;
    }
    return false;
}

struct Groups {
    std::vector<qsizetype> parent;
    qsizetype find(qsizetype i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(qsizetype a, qsizetype b) { parent[find(a)] = find(b); }
};

} // namespace

void MarkResizedHighlights(QList<HighlightEntry>& entries) {
    struct Placed {
        qsizetype index;
        Range range;
    };
    QHash<QString, std::vector<Placed>> books;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Range range;
        if (entries[i].kind == HighlightEntry::Kind::Highlight && ParseRange(entries[i].location, range))
            books[entries[i].source].push_back({i, range});
    }
    Groups groups;
    groups.parent.resize(entries.size());
    std::iota(groups.parent.begin(), groups.parent.end(), 0);
    for (auto& placed : books) {
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.range.first < b.range.first; });
        // Each highlight meets those after it that begin before it ends.
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size() && placed[j].range.first <= placed[i].range.last; ++j)
                if (TextsOverlap(entries[placed[i].index].citation, entries[placed[j].index].citation))
                    groups.join(placed[i].index, placed[j].index);
    }
    QHash<qsizetype, qsizetype> kept; // group → its longest, latest member
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype group = groups.find(i);
        const auto it = kept.find(group);
        if (it == kept.end() || entries[i].citation.size() >= entries[*it].citation.size())
            kept[group] = i;
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (kept.value(groups.find(i)) != i)
            entries[i].superseded = true;
}

HighlightReadResult ReadKindleClippings(QByteArrayView bytes) {
    const QString text = DecodeUtf8File(bytes);
    HighlightReadResult result;
    QList<QStringView> lines;
    bool recognised = false;
    const auto finishEntry = [&] {
        HighlightEntry entry;
        if (ReadEntry(lines, entry, recognised))
            result.entries.append(std::move(entry));
        lines.clear();
    };
    qsizetype start = 0;
    const QStringView all(text);
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A BOM may also stand at the start of each entry, where devices append to the file.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.sliced(1);
        if (IsSeparator(line))
            finishEntry();
        else
            lines.append(line);
        start = end + 1;
    }
    finishEntry();
    if (!recognised)
        return HighlightReadResult::failure(
            QStringLiteral("Kindle의 My Clippings.txt 형식이 아닙니다: 제목 줄 다음에 \"- \"로 시작하는 "
                           "정보 줄이 있는 항목이 없습니다."));
    MarkResizedHighlights(result.entries);
    result.ok = true;
    return result;
}

} // namespace quotarium
