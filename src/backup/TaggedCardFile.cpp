#include "backup/TaggedCardFile.h"

#include "app/util/FileReader.h"
#include "app/util/TextHelpers.h"

#include <algorithm>
#include <cstring>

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

// The bytes of a file without its byte order mark and its NUL bytes; `kept` holds them when some
// had to be dropped.
QByteArrayView fileText(QByteArrayView bytes, QByteArray& kept) {
    if (bytes.startsWith(TaggedFileBom()))
        bytes = bytes.sliced(3);
    if (!bytes.contains('\0'))
        return bytes;
    kept = bytes.toByteArray();
    kept.removeIf([](char c) { return c == '\0'; });
    return kept;
}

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

// Calls take(begin, end) with the byte range of each record, in file order. The tags and line breaks
// are ASCII, which no other UTF-8 character holds, so the bytes are walked as they are.
//
// A file may come in pieces that end after a line break: `open` carries a record that goes on into
// the next piece (its range then begins at 0), and the record still open after the last piece
// (`atEnd`) is taken as it stands.
template <typename Take> void walkRecords(QByteArrayView text, Take take, bool& open, bool atEnd) {
    const char* const data = text.data();
    const qsizetype size = text.size();
    // The next CR and LF at or after the current line, each searched for once.
    const auto next = [&](char c, qsizetype from) {
        const void* found = std::memchr(data + from, c, size_t(size - from));
        return found ? static_cast<const char*>(found) - data : size;
    };
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    qsizetype openBegin = open ? 0 : -1; // a record that goes on over the following lines
    qsizetype openEnd = 0;
    qsizetype pos = 0;
    while (pos < size) {
        if (nextCr < pos)
            nextCr = next('\r', pos);
        if (nextLf < pos)
            nextLf = next('\n', pos);
        const qsizetype end = std::min(nextCr, nextLf);
        qsizetype breakLength = 0;
        if (end < size)
            breakLength = (data[end] == '\r' && nextLf == end + 1) ? 2 : 1;
        const QByteArrayView line = text.sliced(pos, end - pos);
        const LineTags tags = tagsOf(line);

        if (openBegin >= 0 && line.startsWith("<i><s>")) {
            take(openBegin, openEnd); // damaged: it never closed
            openBegin = -1;
        }
        if (openBegin >= 0) {
            openEnd = end;
            if (tags.close) {
                take(openBegin, openEnd);
                openBegin = -1;
            }
        } else if (tags.open && !tags.close) {
            openBegin = pos;
            openEnd = end;
        } else {
            take(pos, end);
        }
        pos = end + breakLength;
    }
    open = openBegin >= 0 && !atEnd;
    if (openBegin >= 0 && atEnd)
        take(openBegin, openEnd);
}

} // namespace

QStringList TaggedFileRecords(QByteArrayView bytes) {
    QByteArray kept;
    const QByteArrayView text = fileText(bytes, kept);
    QStringList records;
    bool open = false;
    walkRecords(
        text,
        [&](qsizetype begin, qsizetype end) {
            records << QString::fromUtf8(text.sliced(begin, end - begin));
        },
        open, true);
    return records;
}

void TaggedRecordCounter::add(QByteArrayView piece) {
    pending_ += piece;
    if (piece.contains('\0'))
        pending_.removeIf([](char c) { return c == '\0'; });
    // The lines up to the last LF are whole: a CR LF is never split, and no line goes on.
    const qsizetype lastLf = pending_.lastIndexOf('\n');
    if (lastLf < 0)
        return;
    walk(QByteArrayView(pending_).first(lastLf + 1), false);
    pending_.remove(0, lastLf + 1);
}

qsizetype TaggedRecordCounter::finish() {
    walk(pending_, true);
    pending_.clear();
    return count_;
}

void TaggedRecordCounter::walk(QByteArrayView text, bool atEnd) {
    if (!started_ && text.startsWith(TaggedFileBom()))
        text = text.sliced(3);
    started_ = true;
    walkRecords(
        text, [this](qsizetype, qsizetype) { ++count_; }, open_, atEnd);
}

namespace {
// The first `limit` UTF-16 units, without the first half of a pair the cut would split.
QString cutUnits(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    int cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut);
}
} // namespace

ImportCard TaggedRecordCard(QStringView record) {
    const QString item = TextBetweenTags(record, u"i");
    return {cutUnits(UnescapeTaggedText(TextBetweenTags(item, u"c")), TaggedCitationLimit),
            cutUnits(UnescapeTaggedText(TextBetweenTags(item, u"s")), TaggedSourceLimit)};
}

bool ReadTaggedCardFile(const QString& path, QList<ImportCard>& cards, QString& errorText) {
    const FileReadResult file = ReadRegularFile(path);
    if (!file.ok) {
        errorText = file.errorText;
        return false;
    }
    const QStringList records = TaggedFileRecords(file.bytes);
    cards.reserve(cards.size() + records.size());
    for (const QString& record : records)
        cards.append(TaggedRecordCard(record));
    return true;
}

} // namespace quotarium
