#include "backup/TaggedCardFile.h"

#include "app/util/FileReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace quotarium {

QByteArrayView TaggedFileBom() {
    return QByteArrayView("\xEF\xBB\xBF", 3);
}

namespace {

// For a "<" at `at`: when the backslashes after it (none or more) are followed by a tag's rest (an
// optional "/", one of i, s, c, and ">"), the position right after the backslashes; else -1.
qsizetype tagRestAfter(QStringView text, qsizetype at) {
    qsizetype end = at + 1;
    while (end < text.size() && text[end] == u'\\')
        ++end;
    qsizetype name = end;
    if (name < text.size() && text[name] == u'/')
        ++name;
    if (name + 1 < text.size() && (text[name] == u'i' || text[name] == u's' || text[name] == u'c') &&
        text[name + 1] == u'>')
        return end;
    return -1;
}

void appendText(QByteArray& out, QStringView text) {
    if (!text.contains(u'<') && !text.contains(QChar(0))) {
        out += text.toUtf8();
        return;
    }
    QString kept = text.toString();
    kept.remove(QChar(0));
    out += EscapeTaggedText(kept).toUtf8();
}

} // namespace

QString EscapeTaggedText(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == u'<' && tagRestAfter(text, i) >= 0)
            out += u'\\';
    }
    return out;
}

QString UnescapeTaggedText(QStringView text) {
    if (!text.contains(u"<\\"))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == u'<' && tagRestAfter(text, i) > i + 1)
            ++i; // the one backslash the writer added
    }
    return out;
}

void AppendTaggedRecord(QByteArray& out, QStringView citation, QStringView source) {
    out += "<i><s>";
    appendText(out, source);
    out += "</s><c>";
    appendText(out, citation);
    out += "</c></i>\r\n";
}

namespace {

// Which of "<i>" and "</i>" a line holds.
struct LineTags {
    bool open = false;
    bool close = false;
};

LineTags tagsOf(QByteArrayView line) {
    LineTags tags;
    const char* const end = line.data() + line.size();
    const char* at = line.data();
    while (at < end && !(tags.open && tags.close)) {
        at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)));
        if (!at)
            break;
        const QByteArrayView rest(at + 1, end - at - 1);
        if (rest.startsWith("i>"))
            tags.open = true;
        else if (rest.startsWith("/i>"))
            tags.close = true;
        ++at;
    }
    return tags;
}

// The offset just past the last line break in text[from, size): an LF, or a CR that is not the last
// byte (which may be the first half of a CR LF); 0 when there is none.
qsizetype afterLastBreak(QByteArrayView text, qsizetype from) {
    const char* const data = text.data();
    const qsizetype size = text.size();
    const auto last = [&](char c, qsizetype end) -> qsizetype {
        const void* found = end > from ? ::memrchr(data + from, c, size_t(end - from)) : nullptr;
        return found ? static_cast<const char*>(found) - data : -1;
    };
    const qsizetype lf = last('\n', size);
    qsizetype cr = last('\r', size);
    if (cr == size - 1)
        cr = last('\r', cr);
    return std::max(lf, cr) + 1;
}

} // namespace

TaggedRecordSplitter::TaggedRecordSplitter(Take take, bool keepRecords)
    : take_(std::move(take))
    , keepRecords_(keepRecords) {
}

void TaggedRecordSplitter::add(QByteArrayView piece) {
    if (piece.isEmpty())
        return;
    qsizetype from = bytes_.size();
    bytes_.append(piece.data(), piece.size());
    if (std::memchr(piece.data(), '\0', size_t(piece.size()))) {
        const auto kept = std::remove(bytes_.begin() + from, bytes_.end(), '\0');
        bytes_.truncate(kept - bytes_.begin());
    }
    if (!started_) {
        // A byte order mark may come split over pieces.
        if (bytes_.size() < TaggedFileBom().size() && TaggedFileBom().startsWith(bytes_))
            return;
        if (bytes_.startsWith(TaggedFileBom()))
            bytes_.remove(0, TaggedFileBom().size());
        started_ = true;
        from = 0;
    }
    // Only the new bytes can end a line: a line that goes on for many pieces is not searched again.
    const qsizetype lines = afterLastBreak(bytes_, std::max(scan_, from - 1));
    if (lines > scan_)
        walk(lines, false);
    // What is walked and handed on is let go; an open record stays until it is complete.
    const qsizetype upTo = openBegin_ >= 0 && keepRecords_ ? openBegin_ : scan_;
    if (upTo > 0) {
        bytes_.remove(0, upTo);
        scan_ -= upTo;
        if (openBegin_ >= 0) {
            openBegin_ = std::max<qsizetype>(openBegin_ - upTo, 0);
            openEnd_ = std::max(openEnd_ - upTo, openBegin_);
        }
    }
}

void TaggedRecordSplitter::finish() {
    started_ = true;
    walk(bytes_.size(), true);
    bytes_.clear();
    scan_ = 0;
}

// The tags and line breaks are ASCII, which no other UTF-8 character holds, so the bytes are walked as
// they are. Every line of [scan_, size) ends in a line break unless `atEnd`.
void TaggedRecordSplitter::walk(qsizetype size, bool atEnd) {
    const char* const data = bytes_.constData();
    // The next CR and LF at or after the current line, each searched for once.
    const auto next = [&](char c, qsizetype from) {
        const void* found = std::memchr(data + from, c, size_t(size - from));
        return found ? static_cast<const char*>(found) - data : size;
    };
    const auto take = [&](qsizetype begin, qsizetype end) {
        take_(QByteArrayView(data + begin, end - begin));
    };
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    qsizetype pos = scan_;
    while (pos < size) {
        if (nextCr < pos)
            nextCr = next('\r', pos);
        if (nextLf < pos)
            nextLf = next('\n', pos);
        const qsizetype end = std::min(nextCr, nextLf);
        qsizetype breakLength = 0;
        if (end < size)
            breakLength = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        const QByteArrayView line(data + pos, end - pos);
        const LineTags tags = tagsOf(line);

        if (openBegin_ >= 0 && line.startsWith("<i><s>")) {
            take(openBegin_, openEnd_); // damaged: it never closed
            openBegin_ = -1;
        }
        if (openBegin_ >= 0) {
            openEnd_ = end;
            if (tags.close) {
                take(openBegin_, openEnd_);
                openBegin_ = -1;
            }
        } else if (tags.open && !tags.close) {
            openBegin_ = pos;
            openEnd_ = end;
        } else {
            take(pos, end);
        }
        pos = end + breakLength;
    }
    scan_ = pos;
    if (atEnd && openBegin_ >= 0) {
        take(openBegin_, openEnd_);
        openBegin_ = -1;
    }
}

QStringList TaggedFileRecords(QByteArrayView bytes) {
    QStringList records;
    TaggedRecordSplitter splitter([&](QByteArrayView record) { records << QString::fromUtf8(record); });
    splitter.add(bytes);
    splitter.finish();
    return records;
}

TaggedRecordCounter::TaggedRecordCounter()
    : splitter_([this](QByteArrayView) { ++count_; }, false) {
}

qsizetype TaggedRecordCounter::finish() {
    splitter_.finish();
    return count_;
}

namespace {

// The text between the first `open` and the first `close`, as TextBetweenTags takes it; nothing when
// either is missing or the close comes first.
std::optional<QStringView> between(QStringView text, QStringView open, QStringView close) {
    const qsizetype openAt = text.indexOf(open);
    const qsizetype closeAt = text.indexOf(close);
    if (openAt < 0 || closeAt < 0 || closeAt < openAt + open.size())
        return std::nullopt;
    return text.sliced(openAt + open.size(), closeAt - openAt - open.size());
}

struct RecordPieces {
    std::optional<QStringView> source;
    std::optional<QStringView> citation;
};

RecordPieces piecesOf(QStringView record) {
    const std::optional<QStringView> item = between(record, u"<i>", u"</i>");
    if (!item)
        return {};
    return {between(*item, u"<s>", u"</s>"), between(*item, u"<c>", u"</c>")};
}

Card cardOf(const RecordPieces& pieces) {
    return {.citation = pieces.citation ? UnescapeTaggedText(*pieces.citation) : QString(),
            .source = pieces.source ? UnescapeTaggedText(*pieces.source) : QString()};
}

// A line of nothing but spaces and tabs (or nothing) holds no card and no damaged one.
bool isBlank(QByteArrayView record) {
    return std::all_of(record.begin(), record.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Hands the file at path to the splitter a piece at a time.
bool splitFile(const QString& path, TaggedRecordSplitter& splitter, QString& errorText) {
    const FileReadResult file =
        ReadRegularFileInPieces(path, [&](QByteArrayView piece) { splitter.add(piece); });
    if (!file.ok) {
        errorText = file.errorText;
        return false;
    }
    splitter.finish();
    return true;
}

} // namespace

Card TaggedRecordCard(QStringView record) {
    return cardOf(piecesOf(record));
}

bool ReadTaggedCardFile(const QString& path, QList<Card>& cards, QString& errorText) {
    QList<Card> read;
    TaggedRecordSplitter splitter(
        [&](QByteArrayView record) { read.append(TaggedRecordCard(QString::fromUtf8(record))); });
    if (!splitFile(path, splitter, errorText))
        return false;
    cards += std::move(read);
    return true;
}

bool ReadTaggedBackup(const QString& path, TaggedBackup& backup, QString& errorText) {
    TaggedBackup read;
    TaggedRecordSplitter splitter([&](QByteArrayView record) {
        if (isBlank(record))
            return;
        const QString text = QString::fromUtf8(record);
        const RecordPieces pieces = piecesOf(text);
        if (pieces.source && pieces.citation)
            read.cards.append(cardOf(pieces));
        else
            ++read.skipped;
    });
    if (!splitFile(path, splitter, errorText))
        return false;
    backup = std::move(read);
    return true;
}

} // namespace quotarium
