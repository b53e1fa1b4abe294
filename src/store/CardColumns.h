#pragma once

#include "store/Card.h"

#include <QByteArray>

namespace quotarium {

class SqliteStatement;

// A statement that reads or writes a whole card, with the card's columns filled in from CardColumns:
//   {card}          the names: "citation, source"
//   {c.card}        the names after a table's alias: "c.citation, c.source"
//   {?1...}         one parameter per column from ?1 on: "?1, ?2"
//   {card = h.card} a SET list from another table's copy: "citation = h.citation, source = h.source"
//   {card = ?2...}  a SET list from parameters ?2 on: "citation = ?2, source = ?3"
// Anything else between braces stays as it is, so the statement fails to prepare.
QByteArray CardSql(const char* statement);

// Binds the card's columns as the store writes them (StoredText) to the parameters from `first` on;
// the index of the next parameter comes back.
int BindCard(SqliteStatement& statement, int first, const Card& card);
// The card of a row that holds its key at column `first` and its columns right after it, as
// "SELECT idx, {card}" gives them.
Card ReadCard(const SqliteStatement& statement, int first = 0);

} // namespace quotarium
