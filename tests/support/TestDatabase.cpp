/*
 * Builds small card databases for tests and reads them back without going through the store. Each
 * function that touches the file opens its own SqliteConnection for the length of the call, so
 * nothing is shared between calls but the file itself. The two row readers pass their SELECT to
 * readRows, and the narrower reads for pairs or sources are cut from the rows those return.
 */
#include "support/TestDatabase.h"

#include "store/SqliteDb.h"

namespace quotarium {

bool CreateTestDatabase(const QString& file, const QList<std::pair<QString, QString>>& cards,
                        const QStringList& sources, const QString& textType) {
    SqliteConnection db;
    if (!db.open(file))
        return false;
    // A column type cannot be bound as a parameter, so it goes into the SQL text itself.
    const QByteArray type = textType.toUtf8();
    if (!db.execute(("CREATE TABLE IF NOT EXISTS contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation " +
                     type + ", source " + type + ")")
                        .constData()) ||
        !db.execute(("CREATE TABLE IF NOT EXISTS sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source " +
                     type + ")")
                        .constData()))
        return false;
    // The tables are made before the transaction begins, and a failed insert returns without
    // reaching commit(). IF NOT EXISTS lets a second call on the same file add its rows to the
    // tables already there.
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

namespace {
// The rows of a statement that selects idx, citation and source, in its order.
QList<Card> readRows(const QString& file, const char* sql) {
    SqliteConnection db;
    if (!db.open(file))
        return {};
    SqliteStatement stmt(db, sql);
    QList<Card> rows;
    // Any result other than a row ends the loop, so an error part way gives the rows read until
    // then.
    while (stmt.step() == SqliteStatement::Step::Row)
        rows << Card{stmt.columnInt64(0), stmt.columnText(1), stmt.columnText(2)};
    return rows;
}
} // namespace

QList<Card> ReadContentRows(const QString& file) {
    return readRows(file, "SELECT idx, citation, source FROM contents ORDER BY idx");
}

QList<Card> ReadSourceRows(const QString& file) {
    // NULL leaves the citation a null text, as in a default Card.
    return readRows(file, "SELECT idx, NULL, source FROM sources ORDER BY idx");
}

QList<std::pair<QString, QString>> ReadCards(const QString& file) {
    QList<std::pair<QString, QString>> cards;
    for (const Card& row : ReadContentRows(file))
        cards << std::pair{row.citation, row.source};
    return cards;
}

QStringList ReadCardSources(const QString& file) {
    return SourcesOf(ReadContentRows(file));
}

QStringList ReadSourceList(const QString& file) {
    return SourcesOf(ReadSourceRows(file));
}

QStringList SourcesOf(const QList<Card>& rows) {
    QStringList out;
    for (const Card& row : rows)
        out << row.source;
    return out;
}

bool ExecuteOn(const QString& file, const char* sql) {
    SqliteConnection db;
    return db.open(file) && db.execute(sql);
}

} // namespace quotarium
