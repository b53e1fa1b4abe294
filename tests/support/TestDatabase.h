#pragma once

#include <QString>
#include <QStringList>
#include <utility>

namespace quotarium {

// Creates a card database file with the two tables, as the install step delivers it, and fills it.
// The column types can be chosen, since other tools deliver the same tables with other types.
bool CreateTestDatabase(const QString& file, const QList<std::pair<QString, QString>>& cards = {},
                        const QStringList& sources = {}, const QString& textType = QStringLiteral("TEXT"));

} // namespace quotarium
