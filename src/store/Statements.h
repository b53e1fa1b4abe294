#pragma once

namespace quotarium::sql {

// The statements that more than one part of the store runs, each written once, so that a batch, a
// walk and a single command cannot come to differ in what they read or write.

inline constexpr char InsertCard[] = "INSERT INTO contents(citation, source) VALUES(?1, ?2)";
inline constexpr char InsertSource[] = "INSERT INTO sources(source) VALUES(?1)";
// The source entry of exactly this text (letter case distinct, nothing trimmed), if there is one.
inline constexpr char FindSource[] = "SELECT idx FROM sources WHERE source = ?1 COLLATE BINARY LIMIT 1";

// One card, and one source entry, by its key.
inline constexpr char SelectCard[] = "SELECT idx, citation, source FROM contents WHERE idx = ?1";
inline constexpr char SelectSourceEntry[] = "SELECT idx, source FROM sources WHERE idx = ?1";

// The cards from key ?1 on in idx order, at most ?2 of them; a negative ?2 takes all of them.
inline constexpr char SelectCardsFrom[] =
    "SELECT idx, citation, source FROM contents WHERE idx >= ?1 ORDER BY idx LIMIT ?2";
// The same walk reading only each card's source.
inline constexpr char SelectCardSourcesFrom[] =
    "SELECT idx, source FROM contents WHERE idx >= ?1 ORDER BY idx LIMIT ?2";

// Every card whose source reads as exactly ?1, in idx order. The column is compared as the text a
// row reads as, byte for byte, whatever type the column was declared with: a NOCASE collation or a
// numeric affinity of the column must not widen the match.
inline constexpr char SelectCardsOfSource[] = "SELECT idx, citation, source FROM contents "
                                              "WHERE CAST(source AS TEXT) = ?1 COLLATE BINARY ORDER BY idx";

} // namespace quotarium::sql
