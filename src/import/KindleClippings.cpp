#include "import/KindleClippings.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace quotarium {

namespace {

enum class ClipKind { Highlight, Note, Bookmark, Unknown };

// The words for each kind in the languages a Kindle is set to, in lower case, matched in the folded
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
        QStringLiteral("выделение"), QStringLiteral("отрывок"),      QStringLiteral("하이라이트"),
    };
    return words;
}

// The words are in lower case; the head is folded once, not at every word.
bool HoldsAny(QStringView text, const QStringList& words) {
    for (const QString& word : words)
        if (text.contains(word))
            return true;
    return false;
}

ClipKind KindOf(QStringView metadataHead) {
    const QString head = metadataHead.toString().toCaseFolded();
    if (HoldsAny(head, BookmarkWords()))
        return ClipKind::Bookmark;
    if (HoldsAny(head, NoteWords()))
        return ClipKind::Note;
    if (HoldsAny(head, HighlightWords()))
        return ClipKind::Highlight;
    return ClipKind::Unknown;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView Trimmed(QByteArrayView line) {
    while (!line.isEmpty() && IsAsciiSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && IsAsciiSpace(line.back()))
        line.chop(1);
    return line;
}

// Whether a line holds nothing but spaces (of any script).
bool IsBlank(QByteArrayView line) {
    bool other = false;
    for (const char c : line) {
        if (uchar(c) >= 0x80)
            other = true;
        else if (!IsAsciiSpace(c))
            return false;
    }
    return !other || QString::fromUtf8(line).trimmed().isEmpty();
}

bool IsSeparator(QByteArrayView line) {
    const QByteArrayView trimmed = Trimmed(line);
    return trimmed.size() >= 10 &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c == '='; });
}

// The metadata line after its dash ("- ", or "– " as Russian devices write it), trimmed; empty when the
// line does not begin so.
QString AfterDash(QByteArrayView line) {
    const QByteArrayView trimmed = Trimmed(line);
    if (trimmed.startsWith("- "))
        return QString::fromUtf8(trimmed.sliced(2));
    if (trimmed.startsWith("\xE2\x80\x93 "))
        return QString::fromUtf8(trimmed.sliced(4));
    return QString();
}

bool BeginsAsMetadata(QByteArrayView line) {
    const QByteArrayView trimmed = Trimmed(line);
    return trimmed.startsWith("- ") || trimmed.startsWith("\xE2\x80\x93 ");
}

// The metadata line without its last part, the date (whose words and numbers say nothing of the kind
// or the place); the whole line when it has one part.
QStringView BeforeDate(QStringView metadata) {
    const qsizetype lastBar = metadata.lastIndexOf(QLatin1Char('|'));
    return lastBar > 0 ? metadata.first(lastBar) : metadata;
}

// A metadata line the reader is sure of: a dash, a kind in a language it knows, and a date after a bar.
bool IsKnownMetadata(QByteArrayView line) {
    if (!BeginsAsMetadata(line) || !line.contains('|'))
        return false;
    const QString metadata = AfterDash(line);
    return KindOf(BeforeDate(metadata)) != ClipKind::Unknown;
}

// The last number or number range ("180-182"; Russian devices write "180–182") before the date.
QString LocationOf(QStringView head) {
    QString last;
    qsizetype i = 0;
    const auto digitsFrom = [&head](qsizetype at) {
        while (at < head.size() && head[at].isDigit())
            ++at;
        return at;
    };
    while (i < head.size()) {
        if (!head[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype end = digitsFrom(i);
        last = head.sliced(i, end - i).toString();
        if (end + 1 < head.size() && (head[end] == QLatin1Char('-') || head[end] == QChar(0x2013)) &&
            head[end + 1].isDigit()) {
            const qsizetype second = digitsFrom(end + 1);
            last += QLatin1Char('-');
            last += head.sliced(end + 1, second - end - 1);
            end = second;
        }
        i = end;
    }
    return last;
}

// A text as Kindle puts a notice of its own in place of a highlight: one line in angle brackets.
bool IsDeviceNotice(QStringView text) {
    return text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')) &&
           !text.contains(QLatin1Char('\n'));
}

// The lines of an entry's text as a card keeps them, without the byte-order marks a device writes at
// the start of what it appends.
QString TextOf(QByteArrayView bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar(0xFEFF))) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\n\uFEFF"), QStringLiteral("\n"));
    }
    return CleanImportedText(std::move(text));
}

struct Line {
    QByteArrayView bytes; // without its line end and a byte-order mark at its start
    qsizetype begin = 0;  // where its bytes begin in the file
    qsizetype next = 0;   // where the line after it begins
    qsizetype number = 0;
};

class ClippingsReader {
public:
    explicit ClippingsReader(QByteArrayView bytes)
        : bytes_(bytes) {}

    HighlightReadResult read() {
        // Room for an entry at each closing line, made once: a list that grows holds its old and new
        // room at once.
        qsizetype closings = 0;
        for (QByteArrayView rest = bytes_; !rest.isEmpty();) {
            const qsizetype at = rest.indexOf(QByteArrayView("=========="));
            if (at < 0)
                break;
            ++closings;
            rest = rest.sliced(at + 10);
            const qsizetype lineEnd = rest.indexOf('\n');
            rest = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd);
        }
        result_.entries.reserve(closings + 1);
        qsizetype start = 0;
        qsizetype number = 0;
        while (start <= bytes_.size()) {
            // An empty file's view may have no data at all, which memchr must not be given.
            const char* found = start < bytes_.size()
                                    ? static_cast<const char*>(std::memchr(bytes_.data() + start, '\n',
                                                                           size_t(bytes_.size() - start)))
                                    : nullptr;
            const qsizetype end = found ? found - bytes_.data() : bytes_.size();
            QByteArrayView text = bytes_.sliced(start, end - start);
            if (text.endsWith('\r'))
                text.chop(1);
            // A byte-order mark may also stand at the start of each entry, where devices append to the file.
            qsizetype begin = start;
            if (text.startsWith("\xEF\xBB\xBF")) {
                text = text.sliced(3);
                begin += 3;
            }
            take({text, begin, end + 1, ++number});
            start = end + 1;
        }
        finish(bytes_.size(), Ending::FileEnd);
        if (!recognised_)
            return HighlightReadResult::failure(
                QStringLiteral("Kindle의 My Clippings.txt 형식이 아닙니다: 제목 줄 다음에 \"- \"로 시작하는 "
                               "정보 줄이 있는 항목이 없습니다."));
        if (result_.entries.isEmpty())
            return HighlightReadResult::failure(
                QStringLiteral("Kindle의 My Clippings.txt에 가져올 하이라이트나 메모가 없습니다: 책갈피나 "
                               "기기의 알림뿐입니다."));
        MarkResizedHighlights(result_.entries);
        result_.ok = true;
        return std::move(result_);
    }

private:
    enum class Ending { Separator, NextEntry, FileEnd };

    // The entry being read: its title line, its metadata line when the line after the title is one, and
    // the count of lines after the title.
    struct Pending {
        bool open = false;
        Line title;
        bool hasMetadata = false;
        Line metadata;
        qsizetype lines = 0;
    };

    void take(const Line& line) {
        if (IsSeparator(line.bytes)) {
            finish(line.begin, Ending::Separator);
        } else if (!pending_.open) {
            if (!IsBlank(line.bytes))
                pending_ = {true, line, false, {}, 0};
        } else if (++pending_.lines == 1 && BeginsAsMetadata(line.bytes)) {
            pending_.hasMetadata = true;
            pending_.metadata = line;
        } else if (pending_.lines > (pending_.hasMetadata ? 2 : 1) && IsKnownMetadata(line.bytes) &&
                   !IsBlank(previous_.bytes)) {
            // The line before is the title of an entry appended after this one lost its closing line.
            finish(previous_.begin, Ending::NextEntry, previous_.number);
            pending_ = {true, previous_, true, line, 1};
        }
        previous_ = line;
    }

    void finish(qsizetype end, Ending ending, qsizetype nextTitle = 0) {
        if (!pending_.open)
            return;
        pending_.open = false;
        const Line& title = pending_.title;
        HighlightEntry entry;
        bool quiet = false; // nothing was lost: a bookmark or a notice of the device
        if (pending_.hasMetadata) {
            recognised_ = true;
            const QString metadata = AfterDash(pending_.metadata.bytes);
            const QStringView head = BeforeDate(metadata);
            const ClipKind kind = KindOf(head);
            const qsizetype textBegin = std::min(pending_.metadata.next, end);
            entry.card.citation =
                kind == ClipKind::Bookmark ? QString() : TextOf(bytes_.sliced(textBegin, end - textBegin));
            quiet = kind == ClipKind::Bookmark || IsDeviceNotice(entry.card.citation);
            if (quiet)
                entry.card.citation.clear();
            entry.card.source = sourceOf(title.bytes);
            entry.location = LocationOf(head);
            entry.kind =
                kind == ClipKind::Note ? HighlightEntry::Kind::Note : HighlightEntry::Kind::Highlight;
        } else if (ending == Ending::FileEnd && pending_.lines == 0) {
            // The file ends in the title line of an entry the device began: nothing of it to list.
        } else {
            entry.card.citation = TextOf(bytes_.sliced(title.begin, end - title.begin));
            if (!entry.card.citation.isEmpty())
                result_.warnings << QStringLiteral("%1번째 줄의 항목은 제목 줄과 정보 줄을 알아볼 수 없어, "
                                                   "출처 없이 하이라이트로 넣었습니다.")
                                        .arg(title.number);
        }
        if (ending != Ending::Separator && !quiet) {
            entry.maybeCut = true;
            result_.warnings << (ending == Ending::NextEntry
                                     ? QStringLiteral("%1번째 줄의 항목은 끝 줄(==========) 없이 %2번째 줄의 "
                                                      "다음 항목으로 이어집니다: 잘렸을 수 있습니다.")
                                           .arg(title.number)
                                           .arg(nextTitle)
                                     : QStringLiteral(
                                           "%1번째 줄의 마지막 항목은 끝 줄(==========) 없이 파일이 "
                                           "끝납니다: 잘렸을 수 있습니다.")
                                           .arg(title.number));
        }
        if (!entry.card.citation.isEmpty())
            result_.entries.append(std::move(entry));
    }

    // One text for every entry of a book, however many there are.
    QString sourceOf(QByteArrayView title) {
        auto it = sources_.find(title);
        if (it == sources_.end())
            it = sources_.insert(title, CleanImportedText(QString::fromUtf8(title)));
        return *it;
    }

    QByteArrayView bytes_;
    HighlightReadResult result_;
    QHash<QByteArrayView, QString> sources_;
    Pending pending_;
    Line previous_;
    bool recognised_ = false;
};

} // namespace

HighlightReadResult ReadKindleClippings(QByteArrayView bytes) {
    return ClippingsReader(bytes).read();
}

const CardReader KindleClippingsReader{
    .caption = u"Kindle 하이라이트 가져오기",
    .fileFilter = u"Kindle My Clippings|*.txt",
    .read = [](const QString& path, PasteSplit) { return ReadHighlightFile(path, &ReadKindleClippings); },
};

} // namespace quotarium
