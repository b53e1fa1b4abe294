#pragma once

#include "store/CardColumns.h"

namespace quotarium::sql {

// The statements that more than one part of the store runs, each written once, so that a batch, a
// walk and a single command cannot come to differ in what they read or write. The card's columns come
// from its one list (CardSql); the statements that read cards give the key and those columns, as
// ReadCard takes them.

// The card's columns bound from ?1 on (BindCard).
inline const char* InsertCard() {
    static const QByteArray sql = CardSql("INSERT INTO contents({card}) VALUES({?1...})");
    return sql.constData();
}
inline constexpr char InsertSource[] = "INSERT INTO sources(source) VALUES(?1)";
// The source entry of exactly this text (letter case distinct, nothing trimmed), if there is one.
inline constexpr char FindSource[] = "SELECT idx FROM sources WHERE source = ?1 COLLATE BINARY LIMIT 1";

// One card, and one source entry, by its key.
inline const char* SelectCard() {
    static const QByteArray sql = CardSql("SELECT idx, {card} FROM contents WHERE idx = ?1");
    return sql.constData();
}
inline constexpr char SelectSourceEntry[] = "SELECT idx, source FROM sources WHERE idx = ?1";

// The cards from key ?1 on in idx order, at most ?2 of them; a negative ?2 takes all of them.
inline const char* SelectCardsFrom() {
    static const QByteArray sql =
        CardSql("SELECT idx, {card} FROM contents WHERE idx >= ?1 ORDER BY idx LIMIT ?2");
    return sql.constData();
}
// The same walk reading only each card's source.
inline constexpr char SelectCardSourcesFrom[] =
    "SELECT idx, source FROM contents WHERE idx >= ?1 ORDER BY idx LIMIT ?2";

// Every card whose source reads as exactly ?1, in idx order. The column is compared as the text a
// row reads as, byte for byte, whatever type the column was declared with: a NOCASE collation or a
// numeric affinity of the column must not widen the match.
inline const char* SelectCardsOfSource() {
    static const QByteArray sql = CardSql("SELECT idx, {card} FROM contents "
                                          "WHERE CAST(source AS TEXT) = ?1 COLLATE BINARY ORDER BY idx");
    return sql.constData();
}

} // namespace quotarium::sql
