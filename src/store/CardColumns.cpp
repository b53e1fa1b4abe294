/*
 * Builds SQL text and moves card values by walking the one CardColumns table, so that names,
 * parameters and result columns come in the same order everywhere. CardSql copies a statement and
 * hands each braced part to expand, which tries a SET list first, then plain names, an alias and
 * numbered parameters. BindCard and ReadCard walk the same table, so their positions match what
 * CardSql wrote.
 */
#include "store/CardColumns.h"

#include "store/CardStore.h"
#include "store/SqliteDb.h"

#include <algorithm>
#include <optional>

namespace quotarium {

namespace {

// The pieces `piece` gives for the columns, joined by ", ".
template <typename Piece> QByteArray eachColumn(Piece piece) {
    QByteArray list;
    for (int i = 0; i < CardColumnCount; ++i) {
        if (i > 0)
            list.append(", ");
        list.append(piece(i));
    }
    return list;
}

QByteArray names(QByteArrayView prefix) {
    return eachColumn([prefix](int i) { return prefix.toByteArray() + CardColumns[i].name; });
}

// The first parameter of "?N..."; 0 when `spec` is none.
int firstParameter(QByteArrayView spec) {
    if (!spec.startsWith('?') || !spec.endsWith("..."))
        return 0;
    bool ok = false;
    // In "?12..." the digits are what remains without the question mark and the three dots: 6
    // characters, 2 of them digits. A missing, zero or negative number gives 0, which the callers
    // take as no match.
    const int first = spec.sliced(1, spec.size() - 4).toInt(&ok);
    return ok && first > 0 ? first : 0;
}

QByteArray parameter(int n) {
    return '?' + QByteArray::number(n);
}

// "alias." of "alias.card"; nothing when `spec` is none.
std::optional<QByteArrayView> aliasOf(QByteArrayView spec) {
    static constexpr QByteArrayView Suffix(".card");
    if (!spec.endsWith(Suffix) || spec.size() == Suffix.size())
        return std::nullopt;
    const QByteArrayView alias = spec.chopped(Suffix.size());
    const bool word = std::all_of(alias.begin(), alias.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!word)
        return std::nullopt;
    // The dot stays in the view, so "c." can go straight before each column name. The view points
    // into the caller's text and must not outlive it.
    return spec.first(alias.size() + 1);
}

// The expansion of one braced part; nothing when it names nothing.
std::optional<QByteArray> expand(QByteArrayView spec) {
    static constexpr QByteArrayView Assign("card = ");
    if (spec.startsWith(Assign)) {
        const QByteArrayView from = spec.sliced(Assign.size());
        if (const std::optional<QByteArrayView> alias = aliasOf(from))
            return eachColumn([&](int i) {
                return QByteArray(CardColumns[i].name) + " = " + alias->toByteArray() + CardColumns[i].name;
            });
        if (const int first = firstParameter(from))
            return eachColumn(
                [first](int i) { return QByteArray(CardColumns[i].name) + " = " + parameter(first + i); });
        return std::nullopt;
    }
    if (spec == "card")
        return names({});
    if (const std::optional<QByteArrayView> alias = aliasOf(spec))
        return names(*alias);
    if (const int first = firstParameter(spec))
        return eachColumn([first](int i) { return parameter(first + i); });
    return std::nullopt;
}

} // namespace

QByteArray CardSql(const char* statement) {
    const QByteArrayView text(statement);
    QByteArray sql;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf('{', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf('}', open);
        // Without a closing brace the loop ends, and the rest of the text, open brace included, is
        // copied unchanged below.
        if (close < 0)
            break;
        const std::optional<QByteArray> part = expand(text.sliced(open + 1, close - open - 1));
        sql += text.sliced(from, open - from);
        sql += part ? *part : text.sliced(open, close + 1 - open).toByteArray();
        from = close + 1;
    }
    sql += text.sliced(from);
    return sql;
}

// With two columns and `first` = 2, the card goes to ?2 and ?3 and 4 comes back, ready for
// whatever parameter follows the card.
int BindCard(SqliteStatement& statement, int first, const Card& card) {
    for (const CardColumn& column : CardColumns)
        statement.bindText(first++, StoredText(card.*column.text));
    return first;
}

Card ReadCard(const SqliteStatement& statement, int first) {
    Card card;
    card.idx = statement.columnInt64(first);
    // The index moves on before each read, to step past the key: with `first` = 1 the key is
    // column 1 and the texts start at column 2.
    for (const CardColumn& column : CardColumns)
        card.*column.text = statement.columnText(++first);
    return card;
}

} // namespace quotarium
