#include "store/ListedSources.h"

#include "store/Statements.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace quotarium {

namespace {

// The engine's rule for the affinity of a declared column type: texts stay texts in a column of text
// or blob affinity, and are compared as numbers where they look like numbers in any other.
bool keepsTexts(const QString& declaredType) {
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return true;
    return type.isEmpty() || type.contains(QLatin1String("BLOB"));
}

// The text as the engine receives it when bound: a lone surrogate becomes U+FFFD.
QString asBound(const QString& text) {
    const bool surrogates = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    if (!surrogates)
        return text;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QByteArray bytes = encoder.encode(text);
    return decoder.decode(bytes);
}

} // namespace

ListedSources::ListedSources(SqliteConnection& db)
    : db_(db) {
}

bool ListedSources::sync() {
    if (valid_ && db_.fileVersion() == version_)
        return true;
    return read();
}

bool ListedSources::read() {
    texts_.clear();
    valid_ = false;
    replacementSeen_ = false;

    SqliteStatement column(db_, "SELECT type FROM pragma_table_info('sources') WHERE name = 'source' "
                                "COLLATE NOCASE");
    const SqliteStatement::Step found = column.step();
    if (found == SqliteStatement::Step::Error)
        return false;
    comparedAsText_ = found != SqliteStatement::Step::Row || keepsTexts(column.columnText(0));

    if (comparedAsText_) {
        // Only texts can equal a text bound to the lookup.
        SqliteStatement rows(db_, "SELECT source FROM sources WHERE typeof(source) = 'text'");
        SqliteStatement::Step step;
        while ((step = rows.step()) == SqliteStatement::Step::Row) {
            QString text = rows.columnText(0);
            if (text.contains(QChar::ReplacementCharacter))
                replacementSeen_ = true;
            texts_.insert(std::move(text));
        }
        if (step == SqliteStatement::Step::Error) {
            texts_.clear();
            return false;
        }
    }
    // Taken after the read, which is what brings another program's writes into view.
    version_ = db_.fileVersion();
    valid_ = true;
    return true;
}

void ListedSources::wrote() {
    if (valid_)
        version_ = db_.fileVersion();
}

bool ListedSources::answersFor(const QString& text) const {
    return comparedAsText_ && !(replacementSeen_ && text.contains(QChar::ReplacementCharacter));
}

bool ListedSources::knownListed(const QString& source) const {
    if (!valid_)
        return false;
    const QString text = asBound(source);
    return answersFor(text) && texts_.contains(text);
}

std::optional<bool> ListedSources::contains(const QString& source) {
    if (!valid_)
        return std::nullopt;
    const QString text = asBound(source);
    if (answersFor(text))
        return texts_.contains(text);

    // The file answers, with the lookup of AddSourceIfAbsent.
    if (!lookup_.isValid())
        lookup_ = SqliteStatement(db_, sql::FindSource);
    lookup_.bindText(1, source);
    const SqliteStatement::Step step = lookup_.step();
    lookup_.reset();
    if (step == SqliteStatement::Step::Error)
        return std::nullopt;
    return step == SqliteStatement::Step::Row;
}

void ListedSources::add(const QString& source) {
    if (comparedAsText_)
        texts_.insert(asBound(source));
}

} // namespace quotarium
