/*
 * Prepares a card database in a temporary folder and opens a store on it. create() stops once the
 * file is on disk, makeStore() only constructs the store, and open() does both, then opens the
 * store and clears its filters.
 */
#include "support/StoreFixture.h"

#include "store/SqliteDb.h"
#include "support/TestDatabase.h"

#include <QDir>

namespace quotarium {

StoreFixture::StoreFixture()
    : file(dir.filePath(QStringLiteral("data/quotarium.db"))) {
}

bool StoreFixture::makeDataFolder() {
    return QDir(dir.path()).mkpath(QStringLiteral("data"));
}

bool StoreFixture::create(const QList<std::pair<QString, QString>>& cards, const QStringList& sources,
                          const QList<QByteArray>& setupStatements) {
    if (!dir.isValid() || !makeDataFolder() || !CreateTestDatabase(file, cards, sources))
        return false;
    SqliteConnection db;
    if (!db.open(file))
        return false;
    for (const QByteArray& sql : setupStatements)
        if (!db.execute(sql.constData()))
            return false;
    return true;
}

CardStore& StoreFixture::makeStore() {
    // A second call replaces the earlier store, so references to that one become invalid.
    store = std::make_unique<CardStore>(file);
    return *store;
}

bool StoreFixture::open(const QList<std::pair<QString, QString>>& cards, const QStringList& sources,
                        const QList<QByteArray>& setupStatements) {
    // A true result from OpenCardStore() counts as failure here.
    if (!create(cards, sources, setupStatements) || makeStore().OpenCardStore())
        return false;
    store->ClearFilters();
    return true;
}

} // namespace quotarium
