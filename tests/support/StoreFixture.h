#pragma once

#include "store/CardStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace quotarium {

// A card database in a temporary program folder (data/quotarium.db) and the store over it. Test
// fixtures derive from it and add their screen and command objects.
struct StoreFixture {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<CardStore> store;

    // Names the file only: the data folder is made by create(), or by makeDataFolder() for a test
    // that builds the tables itself.
    StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    bool makeDataFolder();
    // Writes the database with these cards and sources, then runs `setupStatements` on it through a
    // connection of its own (triggers that make the store's statements fail, and the like).
    bool create(const QList<std::pair<QString, QString>>& cards = {}, const QStringList& sources = {},
                const QList<QByteArray>& setupStatements = {});
    // A store over the file, not opened yet.
    CardStore& makeStore();
    // create(), then opens the store and clears the filters, as the program does at start-up.
    bool open(const QList<std::pair<QString, QString>>& cards = {}, const QStringList& sources = {},
              const QList<QByteArray>& setupStatements = {});
};

} // namespace quotarium
