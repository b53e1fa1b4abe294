#include "import/ResizedHighlights.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace quotarium {

namespace {

struct Range {
    qint64 first = 0;
    qint64 last = 0;
    bool meets(const Range& other) const { return first <= other.last && other.first <= last; }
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

struct Groups {
    std::vector<qsizetype> parent;
    qsizetype find(qsizetype i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    void join(qsizetype a, qsizetype b) { parent[size_t(find(a))] = find(b); }
};

// For each length of the pattern, the length of its longest proper prefix that also ends it.
std::vector<qsizetype> Borders(QStringView pattern) {
    std::vector<qsizetype> border(size_t(pattern.size()), 0);
    qsizetype k = 0;
    for (qsizetype i = 1; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[size_t(k - 1)];
        if (pattern[i] == pattern[k])
            ++k;
        border[size_t(i)] = k;
    }
    return border;
}

// The pattern's length as soon as the text holds the (non-empty) pattern; else the length of the
// longest start of the pattern that ends the text.
qsizetype Match(QStringView text, QStringView pattern) {
    const std::vector<qsizetype> border = Borders(pattern);
    qsizetype k = 0;
    for (const QChar c : text) {
        while (k > 0 && pattern[k] != c)
            k = border[size_t(k - 1)];
        if (pattern[k] == c && ++k == pattern.size())
            return k;
    }
    return k;
}

// Whether the longer text holds the shorter, or one's end is the other's start over at least half of
// the shorter: the same passage, highlighted once more with other ends. Linear in the two lengths.
bool TextsOverlap(QStringView a, QStringView b) {
    const QStringView shorter = a.size() <= b.size() ? a : b;
    const QStringView longer = a.size() <= b.size() ? b : a;
    const qsizetype need = std::max<qsizetype>(1, (shorter.size() + 1) / 2);
    // The shorter inside the longer, or its start ending the longer.
    if (Match(longer, shorter) >= need)
        return true;
    // The longer's start ending the shorter.
    return Match(shorter, longer.first(shorter.size())) >= need;
}

// Texts equal over a piece: a polynomial hash of the piece's UTF-16 units, the same rolled or at once.
constexpr quint64 HashBase = 0x100000001B3ULL;

quint64 HashOf(QStringView piece) {
    quint64 hash = 0;
    for (const QChar c : piece)
        hash = hash * HashBase + c.unicode() + 1;
    return hash;
}

quint64 AnchorKey(quint64 hash, qsizetype length) {
    return hash ^ (quint64(length) * 0x9E3779B97F4A7C15ULL);
}

// One text of a book at one span of locations: the union of the meeting locations its copies stand at.
struct Node {
    QStringView text;
    Range span;
    qsizetype entry; // one of its entries
};

// Joins the nodes (of one book, whose spans chain into each other) whose spans meet and whose texts
// overlap. A shorter text S overlaps a longer T only if T holds S's first half or its last half (its
// start ending T, or its end starting T, is at least that long); so each S posts one piece of each half
// (at most 32 units), each T looks up its own pieces of those lengths, and only the texts found so are
// compared.
void JoinOverlapping(const std::vector<Node>& nodes, Groups& groups) {
    struct Posting {
        qsizetype seenBy = -1; // the last text that looked this piece up
        QVarLengthArray<qsizetype, 2> nodes;
    };
    QHash<quint64, Posting> anchors;
    unsigned lengths = 0; // the piece lengths posted, powers of two
    for (qsizetype n = 0; n < qsizetype(nodes.size()); ++n) {
        const QStringView text = nodes[size_t(n)].text;
        const qsizetype half = std::max<qsizetype>(1, (text.size() + 1) / 2);
        qsizetype length = 1;
        while (length * 2 <= std::min<qsizetype>(half, 32))
            length *= 2;
        lengths |= unsigned(length);
        for (const qsizetype start : {(half - length) / 2, text.size() - half + (half - length) / 2}) {
            Posting& posting = anchors[AnchorKey(HashOf(text.sliced(start, length)), length)];
            if (posting.nodes.isEmpty() || posting.nodes.last() != n)
                posting.nodes.append(n);
        }
    }
    std::vector<qsizetype> comparedWith(nodes.size(), -1);
    for (qsizetype t = 0; t < qsizetype(nodes.size()); ++t) {
        const Node& longer = nodes[size_t(t)];
        const QStringView text = longer.text;
        for (qsizetype length = 1; length <= 32; length *= 2) {
            if (!(lengths & unsigned(length)) || length > text.size())
                continue;
            quint64 power = 1;
            for (qsizetype i = 0; i < length; ++i)
                power *= HashBase;
            quint64 hash = HashOf(text.first(length));
            for (qsizetype start = 0;; ++start) {
                const auto it = anchors.find(AnchorKey(hash, length));
                if (it != anchors.end() && it->seenBy != t) {
                    it->seenBy = t;
                    for (const qsizetype s : it->nodes) {
                        const Node& shorter = nodes[size_t(s)];
                        if (s == t || shorter.text.size() > text.size() || !shorter.span.meets(longer.span) ||
                            comparedWith[size_t(s)] == t)
                            continue;
                        comparedWith[size_t(s)] = t;
                        if (groups.find(shorter.entry) != groups.find(longer.entry) &&
                            TextsOverlap(shorter.text, text))
                            groups.join(shorter.entry, longer.entry);
                    }
                }
                if (start + length >= text.size())
                    break;
                hash = hash * HashBase + text[start + length].unicode() + 1 -
                       (quint64(text[start].unicode()) + 1) * power;
            }
        }
    }
}

struct Placed {
    qsizetype entry;
    Range range;
};

// The highlights of one book: copies of one text whose locations meet are one node; nodes whose spans
// chain into each other are looked through together.
void JoinBook(const QList<HighlightEntry>& entries, const std::vector<Placed>& book, Groups& groups) {
    QHash<QStringView, std::vector<Placed>> copies;
    for (const Placed& placed : book)
        copies[QStringView(entries[placed.entry].card.citation)].push_back(placed);
    std::vector<Node> nodes;
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        std::vector<Placed>& same = it.value();
        std::sort(same.begin(), same.end(),
                  [](const Placed& a, const Placed& b) { return a.range.first < b.range.first; });
        Node node{it.key(), same.front().range, same.front().entry};
        for (size_t i = 1; i < same.size(); ++i) {
            if (same[i].range.first <= node.span.last) {
                groups.join(same[i].entry, node.entry);
                node.span.last = std::max(node.span.last, same[i].range.last);
            } else {
                nodes.push_back(node);
                node = {it.key(), same[i].range, same[i].entry};
            }
        }
        nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const Node& a, const Node& b) { return a.span.first < b.span.first; });
    std::vector<Node> chain;
    qint64 reach = 0;
    const auto flush = [&] {
        if (chain.size() > 1)
            JoinOverlapping(chain, groups);
        chain.clear();
    };
    for (const Node& node : nodes) {
        if (!chain.empty() && node.span.first > reach)
            flush();
        reach = chain.empty() ? node.span.last : std::max(reach, node.span.last);
        chain.push_back(node);
    }
    flush();
}

} // namespace

void MarkResizedHighlights(QList<HighlightEntry>& entries) {
    const QList<HighlightEntry>& read = entries;
    QHash<QStringView, std::vector<Placed>> books;
    for (qsizetype i = 0; i < read.size(); ++i) {
        Range range;
        if (read[i].kind == HighlightEntry::Kind::Highlight && !read[i].card.citation.isEmpty() &&
            ParseRange(read[i].location, range))
            books[QStringView(read[i].card.source)].push_back({i, range});
    }
    Groups groups;
    groups.parent.resize(size_t(read.size()));
    std::iota(groups.parent.begin(), groups.parent.end(), 0);
    for (const std::vector<Placed>& book : std::as_const(books))
        JoinBook(read, book, groups);
    std::vector<qsizetype> kept(size_t(read.size()), -1); // each group's longest, latest member
    for (qsizetype i = 0; i < read.size(); ++i) {
        qsizetype& best = kept[size_t(groups.find(i))];
        if (best < 0 || read[i].card.citation.size() >= read[best].card.citation.size())
            best = i;
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (kept[size_t(groups.find(i))] != i)
            entries[i].superseded = true;
}

} // namespace quotarium
