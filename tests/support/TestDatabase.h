#pragma once

#include "store/TableView.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace quotarium {

// Creates a card database file with the two tables, as the install step delivers it, and fills it.
// The column types can be chosen, since other tools deliver the same tables with other types.
bool CreateTestDatabase(const QString& file, const QList<std::pair<QString, QString>>& cards = {},
                        const QStringList& sources = {}, const QString& textType = QStringLiteral("TEXT"));

// The reads below go straight to the file through a connection of their own, so they see what another
// program would see, whatever the store's views hold. Rows come in idx order; a file or table that
// cannot be read gives nothing.

// The cards with idx, citation and source.
QList<Card> ReadContentRows(const QString& file);
// The source list with idx and source (citation stays empty).
QList<Card> ReadSourceRows(const QString& file);
// The cards as (citation, source) pairs, the shape CreateTestDatabase takes.
QList<std::pair<QString, QString>> ReadCards(const QString& file);
// The source of every card.
QStringList ReadCardSources(const QString& file);
// The texts of the source list.
QStringList ReadSourceList(const QString& file);
// The sources of some rows, in their order.
QStringList SourcesOf(const QList<Card>& rows);

// Runs one statement on the file through a connection of its own, as another program would.
bool ExecuteOn(const QString& file, const char* sql);

} // namespace quotarium
