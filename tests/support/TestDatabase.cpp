#include "support/TestDatabase.h"

#include "store/SqliteDb.h"

namespace quotarium {

bool CreateTestDatabase(const QString& file, const QList<std::pair<QString, QString>>& cards,
                        const QStringList& sources, const QString& textType) {
    SqliteConnection db;
    if (!db.open(file))
        return false;
    const QByteArray type = textType.toUtf8();
    if (!db.execute(("CREATE TABLE IF NOT EXISTS contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation " +
                     type + ", source " + type + ")")
                        .constData()) ||
        !db.execute(("CREATE TABLE IF NOT EXISTS sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source " +
                     type + ")")
                        .constData()))
        return false;
    SqliteTransaction tx(db);
    SqliteStatement card(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
    for (const auto& [citation, source] : cards) {
        card.bindText(1, citation);
        card.bindText(2, source);
        if (!card.run())
            return false;
    }
    SqliteStatement entry(db, "INSERT INTO sources(source) VALUES(?1)");
    for (const QString& source : sources) {
        entry.bindText(1, source);
        if (!entry.run())
            return false;
    }
    return tx.commit();
}

} // namespace quotarium
