#include "import/KOReaderHighlights.h"

#include "import/LuaLiteral.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quotarium {

namespace {

QString AuthorsText(const QString& authors) {
    QStringList names;
    for (const QString& name : authors.split(QLatin1Char('\n')))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names.join(QStringLiteral(", "));
}

// One highlight or note, when it has something to import.
bool MakeEntry(const QString& text, const QString& note, const QString& source, const QString& location,
               HighlightEntry& entry) {
    entry.card.citation = CleanImportedText(text);
    entry.note = CleanImportedText(note);
    entry.card.source = source;
    entry.location = CleanImportedText(location);
    if (entry.card.citation.isEmpty()) {
        if (entry.note.isEmpty())
            return false;
        entry.card.citation = entry.note;
        entry.note.clear();
        entry.kind = HighlightEntry::Kind::Note;
    }
    return true;
}

// The place of a highlight as the preview shows a page: "p. 22".
QString PageLocation(const QString& page) {
    const QString trimmed = page.trimmed();
    return trimmed.isEmpty() ? QString() : QStringLiteral("p. ") + trimmed;
}

QString LuaLocation(const LuaValue& item) {
    const QString pageno = item.field("pageno").text();
    if (!pageno.isEmpty())
        return PageLocation(pageno);
    const LuaValue& page = item.field("page");
    return page.type == LuaValue::Type::Number ? PageLocation(page.text()) : QString();
}

using LuaField = std::pair<LuaValue, LuaValue>;

// A number to sort by: NaN, which is unordered, last.
double Sortable(double value) {
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

// The fields of a list in the order of their numbers (1, 2, 3 …, as KOReader walks it), others after.
std::vector<const LuaField*> InNumberOrder(const LuaValue& list) {
    std::vector<const LuaField*> fields;
    for (const LuaField& field : list.table->fields)
        fields.push_back(&field);
    const auto number = [](const LuaField* f) {
        return f->first.type == LuaValue::Type::Number ? Sortable(f->first.number)
                                                       : std::numeric_limits<double>::infinity();
    };
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const LuaField* a, const LuaField* b) { return number(a) < number(b); });
    return fields;
}

// Where a highlight of the older layout stands in its page. A reflowed book gives the xpointer of its
// start ("/body/DocFragment[7]/body/div/p[12]/text()[1].5"): the numbers of its steps and its character
// offset, which order places under one element exactly and places under siblings of two kinds (a p and a
// div) only by their numbers. A fixed page (PDF) gives a point: top to bottom, then left to right.
struct PlaceInPage {
    enum class Kind { XPointer, Point, None };
    Kind kind = Kind::None;
    std::vector<qint64> steps;
    double y = 0;
    double x = 0;
};

PlaceInPage PlaceOf(const LuaValue& position) {
    PlaceInPage place;
    if (position.type == LuaValue::Type::String) {
        place.kind = PlaceInPage::Kind::XPointer;
        const QByteArray& xpointer = position.string;
        for (const QByteArray& step : xpointer.split('/')) {
            if (step.isEmpty())
                continue;
            const qsizetype open = step.indexOf('[');
            const qsizetype close = step.indexOf(']', open + 1);
            bool ok = false;
            const qint64 number =
                open < 0 || close < 0 ? 0 : step.mid(open + 1, close - open - 1).toLongLong(&ok);
            place.steps.push_back(ok ? number : 1); // a step without a number is the only one of its name
        }
        const qsizetype dot = xpointer.lastIndexOf('.');
        bool ok = false;
        const qint64 offset = dot > xpointer.lastIndexOf('/') ? xpointer.mid(dot + 1).toLongLong(&ok) : 0;
        place.steps.push_back(ok ? offset : 0);
    } else if (position.isTable() && position.field("y").type == LuaValue::Type::Number) {
        place.kind = PlaceInPage::Kind::Point;
        place.y = Sortable(position.field("y").number);
        place.x = Sortable(position.field("x").number);
    }
    return place;
}

// The order of two places of one kind: -1, 0 or 1.
int ComparePlaces(const PlaceInPage& a, const PlaceInPage& b) {
    if (a.kind == PlaceInPage::Kind::XPointer) {
        if (a.steps != b.steps)
            return std::lexicographical_compare(a.steps.begin(), a.steps.end(), b.steps.begin(),
                                                b.steps.end())
                       ? -1
                       : 1;
        return 0;
    }
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return 0;
}

struct OldHighlight {
    double page = 0;
    PlaceInPage place; // where it starts: the earlier of its two ends (a selection may run backwards)
    QByteArray datetime;
    qsizetype order = 0; // its place in the file
    QString location;
    const LuaValue* item = nullptr;
};

bool InReadingOrder(const OldHighlight& a, const OldHighlight& b) {
    if (a.page != b.page)
        return a.page < b.page;
    if (a.place.kind != b.place.kind)
        return a.place.kind < b.place.kind;
    if (a.place.kind != PlaceInPage::Kind::None) {
        if (const int order = ComparePlaces(a.place, b.place))
            return order < 0;
    }
    if (a.datetime != b.datetime)
        return a.datetime < b.datetime;
    return a.order < b.order;
}

// The older layout: "highlight" holds, under each page's number, a list of that page's highlights in the
// order they were made. The pages stand in the file in the order of a Lua hash; KOReader lists them by
// page and by place in the page.
std::vector<OldHighlight> OldHighlightsInOrder(const LuaValue& highlight) {
    std::vector<OldHighlight> highlights;
    for (const auto& [pageKey, list] : highlight.table->fields) {
        if (!list.isTable())
            continue;
        bool numeric = pageKey.type == LuaValue::Type::Number;
        double page = numeric ? Sortable(pageKey.number) : pageKey.text().toDouble(&numeric);
        if (!numeric)
            page = std::numeric_limits<double>::infinity();
        for (const LuaField* field : InNumberOrder(list)) {
            const LuaValue& item = field->second;
            if (!item.isTable())
                continue;
            OldHighlight h;
            h.page = page;
            h.place = PlaceOf(item.field("pos0"));
            const PlaceInPage end = PlaceOf(item.field("pos1"));
            if (end.kind == h.place.kind && h.place.kind != PlaceInPage::Kind::None &&
                ComparePlaces(end, h.place) < 0)
                h.place = end;
            h.datetime = item.field("datetime").string;
            h.order = qsizetype(highlights.size());
            h.location = PageLocation(pageKey.text());
            h.item = &item;
            highlights.push_back(std::move(h));
        }
    }
    std::sort(highlights.begin(), highlights.end(), InReadingOrder);
    return highlights;
}

// A JSON text as a card keeps it: a lone surrogate, which the store writes as U+FFFD, is U+FFFD here
// already, so that the preview shows what is stored. Counts the ones replaced.
QString JsonText(const QJsonValue& value, qsizetype& replaced) {
    QString text = value.toString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            ++replaced;
        }
    }
    return text;
}

HighlightReadResult NoEntries(const QString& what) {
    return HighlightReadResult::failure(what + QStringLiteral("에 가져올 하이라이트가 없습니다."));
}

} // namespace

bool IsKOReaderSidecarName(QStringView fileName) {
    return fileName.startsWith(QLatin1String("metadata.")) && fileName.endsWith(QLatin1String(".lua")) &&
           fileName.size() > int(sizeof("metadata..lua") - 1);
}

HighlightReadResult ReadKOReaderSidecar(QByteArrayView bytes, const QString& fallbackTitle) {
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)))
        bytes = bytes.sliced(3);
    const LuaParseResult parsed = ParseLuaLiteral(bytes);
    if (!parsed.ok)
        return HighlightReadResult::failure(parsed.errorText);
    const LuaValue& root = parsed.value;
    if (!root.isTable())
        return HighlightReadResult::failure(
            QStringLiteral("KOReader 메타데이터 파일이 아닙니다: 표가 없습니다."));

    const LuaValue& props = root.field("doc_props");
    QString title = props.field("title").text();
    QString authors = props.field("authors").text();
    if (title.trimmed().isEmpty()) {
        title = root.field("stats").field("title").text();
        authors = root.field("stats").field("authors").text();
    }
    if (title.trimmed().isEmpty())
        title = fallbackTitle;
    const QString source = TitleAndAuthor(title, AuthorsText(authors));

    HighlightReadResult result;
    // KOReader reads the older layout only when there is no "annotations" list (it then makes one of it).
    const LuaValue& annotations = root.field("annotations");
    if (annotations.isTable()) {
        for (const LuaField* field : InNumberOrder(annotations)) {
            const LuaValue& item = field->second;
            if (!item.isTable())
                continue;
            // A bookmark has no drawn highlight: its text is the place, not a passage; only its note counts.
            const bool highlighted = item.field("drawer").type != LuaValue::Type::Nil ||
                                     item.field("pos0").type != LuaValue::Type::Nil;
            const QString text = highlighted ? item.field("text").text() : QString();
            HighlightEntry entry;
            if (MakeEntry(text, item.field("note").text(), source, LuaLocation(item), entry))
                result.entries.append(std::move(entry));
        }
    } else if (const LuaValue& highlight = root.field("highlight"); highlight.isTable()) {
        for (const OldHighlight& h : OldHighlightsInOrder(highlight)) {
            HighlightEntry entry;
            if (MakeEntry(h.item->field("text").text(), QString(), source, h.location, entry))
                result.entries.append(std::move(entry));
        }
    }
    if (result.entries.isEmpty())
        return NoEntries(QStringLiteral("KOReader 메타데이터 파일"));
    result.ok = true;
    return result;
}

HighlightReadResult ReadKOReaderJson(QByteArrayView bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(DecodeUtf8File(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return HighlightReadResult::failure(QStringLiteral("JSON 파일을 읽을 수 없습니다: %1 (%2번째 바이트)")
                                                .arg(error.errorString())
                                                .arg(error.offset));
    QJsonArray books;
    if (document.isArray())
        books = document.array();
    else if (document.object().contains(QStringLiteral("documents")))
        books = document.object().value(QStringLiteral("documents")).toArray();
    else
        books.append(document.object());

    HighlightReadResult result;
    qsizetype replaced = 0;
    for (const QJsonValue& bookValue : books) {
        const QJsonObject book = bookValue.toObject();
        const QString source =
            TitleAndAuthor(JsonText(book.value(QStringLiteral("title")), replaced),
                           AuthorsText(JsonText(book.value(QStringLiteral("author")), replaced)));
        for (const QJsonValue& itemValue : book.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject item = itemValue.toObject();
            const QJsonValue page = item.value(QStringLiteral("page"));
            const QString location =
                PageLocation(page.isDouble() ? QString::number(page.toInteger()) : JsonText(page, replaced));
            HighlightEntry entry;
            if (MakeEntry(JsonText(item.value(QStringLiteral("text")), replaced),
                          JsonText(item.value(QStringLiteral("note")), replaced), source, location, entry))
                result.entries.append(std::move(entry));
        }
    }
    if (result.entries.isEmpty())
        return NoEntries(QStringLiteral("KOReader JSON 파일"));
    if (replaced > 0)
        result.warnings << QStringLiteral("깨진 문자 %1개(짝이 없는 서로게이트)를 대체 문자 �로 바꿨습니다.")
                               .arg(replaced);
    result.ok = true;
    return result;
}

namespace {

// A highlight as the exporter formats it, without the emphasis around it.
QString WithoutEmphasis(QString text) {
    static const QList<std::pair<QString, QString>> marks{
        {QStringLiteral("**_"), QStringLiteral("_**")}, {QStringLiteral("**"), QStringLiteral("**")},
        {QStringLiteral("=="), QStringLiteral("==")},   {QStringLiteral("~~"), QStringLiteral("~~")},
        {QStringLiteral("++"), QStringLiteral("++")},   {QStringLiteral("<u>"), QStringLiteral("</u>")},
        {QStringLiteral("*"), QStringLiteral("*")},     {QStringLiteral("_"), QStringLiteral("_")},
    };
    for (const auto& [open, close] : marks) {
        if (text.size() > open.size() + close.size() && text.startsWith(open) && text.endsWith(close)) {
            text = text.sliced(open.size(), text.size() - open.size() - close.size());
            break;
        }
    }
    return text;
}

// The link back into the book that the exporter may write under a highlight:
// "[View in book](<file:///mnt/us/book.epub?pos=…>)", its caption in the device's language.
bool IsBookLink(const QString& line) {
    return line.startsWith(QLatin1Char('[')) && line.contains(QLatin1String("](<file://")) &&
           line.endsWith(QLatin1String(">)"));
}

} // namespace

HighlightReadResult ReadKOReaderMarkdown(QByteArrayView bytes) {
    const QString text = DecodeUtf8File(bytes);
    HighlightReadResult result;
    QString title;
    QString author;
    bool inEntry = false;
    bool inNote = false;
    QString location;
    QStringList passage;
    QStringList note;
    const auto finish = [&] {
        if (inEntry) {
            HighlightEntry entry;
            if (MakeEntry(WithoutEmphasis(passage.join(QLatin1Char('\n')).trimmed()),
                          note.join(QLatin1Char('\n')), TitleAndAuthor(title, author), location, entry))
                result.entries.append(std::move(entry));
        }
        inEntry = inNote = false;
        passage.clear();
        note.clear();
        location.clear();
    };
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The exporter closes the file with "_Generated at: <time>_", after the last highlight or note.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("_Generated at: ")) &&
        lines.last().endsWith(QLatin1Char('_')))
        lines.removeLast();
    bool afterTitle = false;
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("##### "))) {
            if (afterTitle)
                author = line.sliced(6).trimmed();
            continue;
        }
        const bool wasAfterTitle = afterTitle;
        afterTitle = false;
        if (line.startsWith(QLatin1String("### "))) {
            finish();
            inEntry = true;
            // "### Page 12 @ 03 May 2021 10:32:11 AM": the page before the date.
            const QStringView heading = QStringView(line).sliced(4);
            const qsizetype at = heading.indexOf(QLatin1String(" @"));
            location = (at < 0 ? heading : heading.first(at)).trimmed().toString();
            if (location.startsWith(QLatin1String("Page ")))
                location = PageLocation(location.sliced(5));
        } else if (line.startsWith(QLatin1String("## "))) {
            finish();
        } else if (line.startsWith(QLatin1String("# "))) {
            finish();
            title = line.sliced(2).trimmed();
            author.clear();
            afterTitle = true;
        } else if (inEntry && line.trimmed() == QLatin1String("---")) {
            inNote = true;
        } else if (inEntry && IsBookLink(line)) {
            continue;
        } else if (inEntry) {
            (inNote ? note : passage) << line;
        } else if (wasAfterTitle && line.trimmed().isEmpty()) {
            afterTitle = true; // the author heading may follow a blank line
        }
    }
    finish();
    if (result.entries.isEmpty())
        return NoEntries(QStringLiteral("KOReader Markdown 파일"));
    result.ok = true;
    return result;
}

} // namespace quotarium
