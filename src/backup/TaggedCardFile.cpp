#include "backup/TaggedCardFile.h"

#include "app/util/TextHelpers.h"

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

// Calls take(begin, end) with the byte range of each record, in file order. The tags and line breaks
// are ASCII, which no other UTF-8 character holds, so the bytes are walked as they are.
template <typename Take> void walkRecords(QByteArrayView text, Take take) {
    const qsizetype size = text.size();
    qsizetype openBegin = -1; // a record that goes on over the following lines
    qsizetype openEnd = 0;
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        qsizetype breakLength = 0;
        if (end < size)
            breakLength = (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ? 2 : 1;
        const QByteArrayView line = text.sliced(pos, end - pos);

        if (openBegin >= 0 && line.startsWith("<i><s>")) {
            take(openBegin, openEnd); // damaged: it never closed
            openBegin = -1;
        }
        if (openBegin >= 0) {
            openEnd = end;
            if (line.contains("</i>")) {
                take(openBegin, openEnd);
                openBegin = -1;
            }
        } else if (line.contains("<i>") && !line.contains("</i>")) {
            openBegin = pos;
            openEnd = end;
        } else {
            take(pos, end);
        }
        pos = end + breakLength;
    }
    if (openBegin >= 0)
        take(openBegin, openEnd);
}

} // namespace

QStringList TaggedFileRecords(QByteArrayView bytes) {
    QByteArray kept;
    const QByteArrayView text = fileText(bytes, kept);
    QStringList records;
    walkRecords(text, [&](qsizetype begin, qsizetype end) {
        records << QString::fromUtf8(text.sliced(begin, end - begin));
    });
    return records;
}

qsizetype TaggedFileRecordCount(QByteArrayView bytes) {
    QByteArray kept;
    qsizetype count = 0;
    walkRecords(fileText(bytes, kept), [&count](qsizetype, qsizetype) { ++count; });
    return count;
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

} // namespace quotarium
