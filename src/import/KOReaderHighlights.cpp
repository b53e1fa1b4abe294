#include "import/KOReaderHighlights.h"

#include "import/LuaLiteral.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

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
    entry.citation = CleanImportedText(text);
    entry.note = CleanImportedText(note);
    entry.source = source;
    entry.location = CleanImportedText(location);
    if (entry.citation.isEmpty()) {
        if (entry.note.isEmpty())
            return false;
        entry.citation = entry.note;
        entry.note.clear();
        entry.kind = HighlightEntry::Kind::Note;
    }
    return true;
}

QString LuaLocation(const LuaValue& item) {
    const QString pageno = item.field("pageno").text();
    if (!pageno.isEmpty())
        return pageno;
    const LuaValue& page = item.field("page");
    return page.type == LuaValue::Type::Number ? page.text() : QString();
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
    const LuaValue& annotations = root.field("annotations");
    if (annotations.isTable()) {
        for (const auto& [key, item] : annotations.table->fields) {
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
    }
    const LuaValue& highlight = root.field("highlight");
    if (highlight.isTable()) {
        // Page → list of highlights, the pages in the order of their numbers.
        std::vector<const std::pair<LuaValue, LuaValue>*> pages;
        for (const auto& page : highlight.table->fields)
            if (page.second.isTable())
                pages.push_back(&page);
        std::stable_sort(pages.begin(), pages.end(), [](const auto* a, const auto* b) {
            return a->first.type == LuaValue::Type::Number && b->first.type == LuaValue::Type::Number &&
                   a->first.number < b->first.number;
        });
        for (const auto* page : pages) {
            for (const auto& [key, item] : page->second.table->fields) {
                if (!item.isTable())
                    continue;
                HighlightEntry entry;
                if (MakeEntry(item.field("text").text(), QString(), source, page->first.text(), entry))
                    result.entries.append(std::move(entry));
            }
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
    for (const QJsonValue& bookValue : books) {
        const QJsonObject book = bookValue.toObject();
        const QString source = TitleAndAuthor(book.value(QStringLiteral("title")).toString(),
                                              AuthorsText(book.value(QStringLiteral("author")).toString()));
        for (const QJsonValue& itemValue : book.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject item = itemValue.toObject();
            const QJsonValue page = item.value(QStringLiteral("page"));
            const QString location = page.isDouble() ? QString::number(page.toInteger()) : page.toString();
            HighlightEntry entry;
            if (MakeEntry(item.value(QStringLiteral("text")).toString(),
                          item.value(QStringLiteral("note")).toString(), source, location, entry))
                result.entries.append(std::move(entry));
        }
    }
    if (result.entries.isEmpty())
        return NoEntries(QStringLiteral("KOReader JSON 파일"));
    result.ok = true;
    return result;
}

namespace {

// A highlight as the exporter formats it, without the emphasis around it.
QString WithoutEmphasis(QString text) {
    static const QList<std::pair<QString, QString>> marks{
        {QStringLiteral("**"), QStringLiteral("**")}, {QStringLiteral("=="), QStringLiteral("==")},
        {QStringLiteral("~~"), QStringLiteral("~~")}, {QStringLiteral("<u>"), QStringLiteral("</u>")},
        {QStringLiteral("*"), QStringLiteral("*")},   {QStringLiteral("_"), QStringLiteral("_")},
    };
    for (const auto& [open, close] : marks) {
        if (text.size() > open.size() + close.size() && text.startsWith(open) && text.endsWith(close)) {
            text = text.sliced(open.size(), text.size() - open.size() - close.size());
            break;
        }
    }
    return text;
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
    bool afterTitle = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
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
            // "### Page 12 @ 03 May 2021 10:32:11 AM": the place before the date.
            const QStringView heading = QStringView(line).sliced(4);
            const qsizetype at = heading.indexOf(QLatin1String(" @"));
            location = (at < 0 ? heading : heading.first(at)).trimmed().toString();
        } else if (line.startsWith(QLatin1String("## "))) {
            finish();
        } else if (line.startsWith(QLatin1String("# "))) {
            finish();
            title = line.sliced(2).trimmed();
            author.clear();
            afterTitle = true;
        } else if (inEntry && line.trimmed() == QLatin1String("---")) {
            inNote = true;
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
