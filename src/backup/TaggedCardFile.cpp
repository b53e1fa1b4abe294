#include "backup/TaggedCardFile.h"

#include "app/util/TextHelpers.h"

namespace quotarium {

QByteArrayView TaggedFileBom() {
    return QByteArrayView("\xEF\xBB\xBF", 3);
}

void AppendTaggedRecord(QByteArray& out, QStringView citation, QStringView source) {
    out += "<i><s>";
    out += source.toUtf8();
    out += "</s><c>";
    out += citation.toUtf8();
    out += "</c></i>\r\n";
}

QStringList TaggedFileRecords(QByteArrayView bytes) {
    if (bytes.startsWith(TaggedFileBom()))
        bytes = bytes.sliced(3);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    const QString text = QString::fromUtf8(bytes);

    QStringList records;
    QString open;
    bool joining = false;
    QStringView lastBreak;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype breakLength = 0;
        if (end < size)
            breakLength = (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1;
        const QStringView line = QStringView(text).sliced(pos, end - pos);

        if (joining) {
            open += lastBreak;
            open += line;
            if (line.contains(u"</i>")) {
                records << open;
                joining = false;
            }
        } else if (line.contains(u"<i>") && !line.contains(u"</i>")) {
            open = line.toString();
            joining = true;
        } else {
            records << line.toString();
        }
        lastBreak = QStringView(text).sliced(end, breakLength);
        pos = end + breakLength;
    }
    if (joining)
        records << open;
    return records;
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
    return {cutUnits(TextBetweenTags(item, u"c"), TaggedCitationLimit),
            cutUnits(TextBetweenTags(item, u"s"), TaggedSourceLimit)};
}

} // namespace quotarium
