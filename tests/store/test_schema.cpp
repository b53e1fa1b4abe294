/*
 * Builds SQLite card files in several layouts, opens them through `CardStore` or runs
 * `MigrateSchema` on them, and compares what is on disk before and after. The helpers read
 * versions, definitions, rows and raw bytes through connections or file handles of their own, so a
 * check does not rest on what the store reports about itself. A migration has to add the missing
 * objects and leave the old rows alone. A file with an unknown version number, one that cannot be
 * written and one whose migration fails have to stay the same to the byte. Snapshots are taken
 * after the preparing statements and before the step under test, as a later one would hide a
 * change.
 */
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"
#include "store/Schema.h"
#include "store/SqliteDb.h"
#include "support/CountingEventPump.h"
#include "support/ScratchMount.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <vector>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// These cards get the keys 1, 2 and 3 in this order, and the tests use those keys as fixed
// numbers. Source A belongs to two cards, so a search for "a" matches cards 1 and 3 but not card
// 2.
const Cards Start{{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"A"_qs}};
const QStringList StartSources{u"A"_qs, u"B"_qs};

// What the history tables of the layouts before the version number looked like, as those programs
// made them.
const QByteArray OldHistory =
    "CREATE TABLE card_history (step INTEGER PRIMARY KEY AUTOINCREMENT, action INTEGER NOT NULL, done "
    "INTEGER NOT NULL, added_from INTEGER, added_to INTEGER, removed_from INTEGER, removed_to INTEGER, "
    "made_at INTEGER NOT NULL)";
const QByteArray OldHistoryCards = "CREATE TABLE card_history_cards (step INTEGER NOT NULL, idx INTEGER NOT "
                                   "NULL, citation TEXT, source TEXT, PRIMARY KEY (step, idx)) WITHOUT ROWID";
const QByteArray OldTrash = "CREATE TABLE card_trash (idx INTEGER PRIMARY KEY, citation TEXT, source TEXT, "
                            "deleted_at INTEGER NOT NULL, step INTEGER)";
const QByteArray OldHistoryKeys = "CREATE TABLE card_history_keys (step INTEGER NOT NULL, kind INTEGER NOT "
                                  "NULL, key_from INTEGER NOT NULL, key_to INTEGER NOT NULL, PRIMARY KEY "
                                  "(step, kind, key_from)) WITHOUT ROWID";
// The layout has an index of this very name, so a file that already holds it must come through a
// migration with one index and no error.
const QByteArray OldKeyIndex = "CREATE INDEX contents_keys ON contents(idx)";
// A step of the earlier layout: card 2 moved to the trash, with its span in the step's own row.
const QList<QByteArray> OldDeletion{"INSERT INTO card_trash VALUES(2, 'b', 'B', strftime('%s', 'now'), 1)",
                                    "DELETE FROM contents WHERE idx = 2",
                                    "INSERT INTO card_history(step, action, done, removed_from, removed_to, "
                                    "made_at) VALUES(1, 4, 1, 2, 2, 0)"};

// Every object the layout adds beside `contents` and `sources`.
const QStringList LayoutObjects{u"index:contents_keys"_qs, u"table:card_history"_qs,
                                u"table:card_history_cards"_qs, u"table:card_history_keys"_qs,
                                u"table:card_trash"_qs};

// A file that cannot be opened gives a marker instead of an empty array, so it is told apart from
// a file of no bytes.
QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The first column of the first row, read through a connection that cannot write; "<failed>" when the
// statement fails (a missing table).
QString textOf(const QString& file, const char* sql) {
    SqliteConnection db;
    if (!db.open(file, SqliteConnection::Mode::ReadExisting))
        return u"<failed>"_qs;
    SqliteStatement stmt(db, sql);
    const SqliteStatement::Step s = stmt.step();
    if (s == SqliteStatement::Step::Error)
        return u"<failed>"_qs;
    // A statement that runs but returns no row gives an empty string, which differs from the
    // marker for a failed one. The row comparison after a migration depends on that difference.
    return s == SqliteStatement::Step::Row ? stmt.columnText(0) : QString();
}

int versionOf(const QString& file) {
    bool ok = false;
    // When the read failed, the text is "<failed>", which `toInt` rejects. The fallback is -1000
    // because 0 and -1 are versions that the tests really meet.
    const int version = textOf(file, "PRAGMA user_version").toInt(&ok);
    return ok ? version : -1000;
}

// The file's own objects as "type:name" (the search index keeps its own and is left out), sorted.
QStringList objectsOf(const QString& file) {
    // An underscore in LIKE stands for any one character, so it is escaped to mean itself. The
    // second condition leaves out SQLite's own tables, such as `sqlite_sequence`, which appears as
    // soon as a table with AUTOINCREMENT like `card_history` is made.
    QStringList list = textOf(file, "SELECT group_concat(type || ':' || name, '\n') FROM sqlite_master WHERE "
                                    "name NOT LIKE 'search\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite\\_%' "
                                    "ESCAPE '\\'")
                           .split(u'\n', Qt::SkipEmptyParts);
    // `group_concat` promises no order here, so the list is sorted before anyone compares it.
    list.sort();
    return list;
}

// Every definition in the file, in order: whatever a statement made or changed shows here.
QString definitionsOf(const QString& file) {
    // Indexes that SQLite makes by itself have NULL as their `sql`. Joining NULL to a text gives
    // NULL, and `group_concat` skips it, so without `ifnull` such an index would vanish from the
    // result.
    return textOf(file, "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '\n') FROM "
                        "(SELECT * FROM sqlite_master ORDER BY type, name)");
}

// The rows of every table a layout may hold, each as text, so that a changed value shows.
const char* const TableDumps[] = {
    "SELECT group_concat(quote(idx) || '|' || quote(citation) || '|' || quote(source), ';') FROM (SELECT * "
    "FROM contents ORDER BY idx)",
    "SELECT group_concat(quote(idx) || '|' || quote(source), ';') FROM (SELECT * FROM sources ORDER BY idx)",
    "SELECT group_concat(quote(step) || '|' || quote(action) || '|' || quote(done) || '|' || "
    "quote(added_from) || '|' || quote(added_to) || '|' || quote(removed_from) || '|' || quote(removed_to) "
    "|| '|' || quote(made_at), ';') FROM (SELECT * FROM card_history ORDER BY step)",
    "SELECT group_concat(quote(step) || '|' || quote(idx) || '|' || quote(citation) || '|' || "
    "quote(source), ';') FROM (SELECT * FROM card_history_cards ORDER BY step, idx)",
    "SELECT group_concat(quote(idx) || '|' || quote(citation) || '|' || quote(source) || '|' || "
    "quote(step), ';') FROM (SELECT * FROM card_trash ORDER BY idx)",
    "SELECT group_concat(quote(step) || '|' || quote(kind) || '|' || quote(key_from) || '|' || "
    "quote(key_to), ';') FROM (SELECT * FROM card_history_keys ORDER BY step, kind, key_from)",
    "SELECT group_concat(quote(id) || '|' || quote(note), ';') FROM (SELECT * FROM notes ORDER BY id)",
};

// The entries keep the order of `TableDumps`, so two dumps can be compared position by position. A
// table the file does not have leaves "<failed>" in its place instead of shortening the list.
QStringList dumpOf(const QString& file) {
    QStringList dump;
    for (const char* sql : TableDumps)
        dump << textOf(file, sql);
    return dump;
}

// Stops at the first statement that fails and logs its text, as the caller's check on the result
// would not show which one it was. Statements before it keep their effect.
bool runAll(const QString& file, const QList<QByteArray>& statements) {
    for (const QByteArray& sql : statements) {
        if (!ExecuteOn(file, sql.constData())) {
            qWarning("failed: %s", sql.constData());
            return false;
        }
    }
    return true;
}

// The file brought to the program's layout, as a start of this program leaves it.
bool migrate(const QString& file) {
    SqliteConnection db;
    // Only a run that changed the layout counts as success. A file that is already at the
    // program's version gives the state `Current` and therefore false.
    return db.open(file) && MigrateSchema(db).state == SchemaResult::State::Migrated;
}

QByteArray setVersion(int version) {
    return "PRAGMA user_version = " + QByteArray::number(version);
}

// Every change the store offers, each of which writes to the file.
struct Change {
    const char* name;
    // Returns true when the change went through. A refused change has to come back as false, not
    // as an exception or a silent success.
    std::function<bool(CardStore&)> run;
};
const QList<Change>& changes() {
    // The entries count on the file the newer-version test prepares: card 1 is in the table, and
    // with a history there is also a step to undo and card 3 in the trash. Otherwise undo and
    // restore could be refused merely for having nothing to do. The two batch entries turn the
    // inserter's `failed` around, so that true means success throughout. A new way to write to the
    // file belongs in this list too.
    static const QList<Change> list{
        {"insert", [](CardStore& s) { return s.InsertCard({.citation = u"new"_qs, .source = u"N"_qs}); }},
        {"update",
         [](CardStore& s) { return s.UpdateCard(u"1"_qs, {.citation = u"x"_qs, .source = u"X"_qs}); }},
        {"paste source", [](CardStore& s) { return s.UpdateCardSource(u"1"_qs, u"P"_qs); }},
        {"delete", [](CardStore& s) { return s.DeleteCard(u"1"_qs); }},
        {"rename in cards", [](CardStore& s) { return s.RenameSourceInCards(u"A"_qs, u"Z"_qs); }},
        {"rename in list", [](CardStore& s) { return s.RenameSourceInList(u"A"_qs, u"Z"_qs); }},
        {"new source", [](CardStore& s) { return s.AddSourceIfAbsent(u"new"_qs); }},
        {"clear sources", [](CardStore& s) { return s.ClearSourceRows(); }},
        {"empty cards", [](CardStore& s) { return s.EmptyCards(); }},
        {"empty sources", [](CardStore& s) { return s.EmptySources(); }},
        {"undo", [](CardStore& s) { return s.Undo(); }},
        {"restore from trash", [](CardStore& s) { return s.RestoreFromTrash({3}); }},
        {"empty trash", [](CardStore& s) { return s.history().emptyTrash(); }},
        {"import",
         [](CardStore& s) {
             CountingEventPump events;
             CardBatchInserter inserter(s, events);
             inserter.setAddSources(true);
             inserter.setHistory(CardHistory::Action::Import);
             return !inserter.insert({{.citation = u"i"_qs, .source = u"I"_qs}}).failed;
         }},
        {"restore a backup",
         [](CardStore& s) {
             CountingEventPump events;
             CardBatchInserter inserter(s, events);
             return !inserter.replace({{.citation = u"r"_qs, .source = u"R"_qs}}).failed;
         }},
    };
    return list;
}
} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void earlierLayoutsReachTheProgramsLayout_data();
    void earlierLayoutsReachTheProgramsLayout();
    void newerFileIsOnlyRead_data();
    void newerFileIsOnlyRead();
    void unwritableFileOpensUnmigrated_data();
    void unwritableFileOpensUnmigrated();
    void failingStepLeavesTheFileAsItWas_data();
    void failingStepLeavesTheFileAsItWas();
    void stepsAboveTheFilesVersionRunInOrder();
};

void TestSchema::earlierLayoutsReachTheProgramsLayout_data() {
    // The first column is the type given to the text columns, the second the statements run on a
    // new file of version 0. Rows with a history also run `OldDeletion`, so their `contents` has
    // two cards left and the trash one, and the dumps have history rows to compare.
    QTest::addColumn<QString>("textType");
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::newRow("contents and sources only") << u"TEXT"_qs << QList<QByteArray>{};
    QTest::newRow("key index, no history") << u"TEXT"_qs << QList<QByteArray>{OldKeyIndex};
    QTest::newRow("history without its key table")
        << u"TEXT"_qs << QList<QByteArray>{OldHistory, OldHistoryCards, OldTrash} + OldDeletion;
    QTest::newRow("history without its key table, key index")
        << u"TEXT"_qs << QList<QByteArray>{OldHistory, OldHistoryCards, OldTrash, OldKeyIndex} + OldDeletion;
    QTest::newRow("whole history, no key index")
        << u"TEXT"_qs
        << QList<QByteArray>{OldHistory, OldHistoryCards, OldTrash, OldHistoryKeys} + OldDeletion;
    QTest::newRow("whole history and key index")
        << u"TEXT"_qs
        << QList<QByteArray>{OldHistory, OldHistoryCards, OldTrash, OldHistoryKeys, OldKeyIndex} +
               OldDeletion;
    // Another program's file: its own column types, a table and a view of its own.
    QTest::newRow("another program's file")
        << u"VARCHAR(60)"_qs
        << QList<QByteArray>{"CREATE TABLE notes (id INTEGER PRIMARY KEY, note TEXT)",
                             "INSERT INTO notes(note) VALUES('kept')",
                             "CREATE VIEW recent AS SELECT * FROM contents ORDER BY idx DESC LIMIT 10"};
}

void TestSchema::earlierLayoutsReachTheProgramsLayout() {
    QFETCH(QString, textType);
    QFETCH(QList<QByteArray>, setup);
    StoreFixture f;
    QVERIFY(f.makeDataFolder());
    QVERIFY(CreateTestDatabase(f.file, Start, StartSources, textType));
    QVERIFY(runAll(f.file, setup));
    // A file whose version was never set reads as 0, whatever tables it holds. The migration
    // therefore has to cope with each of these layouts from the same starting number.
    QCOMPARE(versionOf(f.file), 0);
    const QStringList objectsBefore = objectsOf(f.file);
    const QStringList dumpBefore = dumpOf(f.file);
    const QString contentsSql = textOf(f.file, "SELECT sql FROM sqlite_master WHERE name = 'contents'");
    const QString sourcesSql = textOf(f.file, "SELECT sql FROM sqlite_master WHERE name = 'sources'");

    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(!store.fileIsNewer());
    store.ClearFilters();
    // The count is taken from the file by a separate reader, so it fits both the rows with three
    // cards and those where card 2 was moved to the trash.
    QCOMPARE(store.displaySet().contents().rowCount(), ReadContentRows(f.file).size());
    // Destroys the store before the file is examined. The reference `store` is no longer valid
    // after this line.
    f.store.reset();

    QCOMPARE(versionOf(f.file), 1);
    QCOMPARE(CurrentSchemaVersion(), 1);
    // Exactly the layout's objects were added, and `contents` and `sources` kept their definitions.
    QStringList expected = objectsBefore;
    // Adds just the names that were not there before. A file that had only the key index gains the
    // four tables, while `index:contents_keys` stays in the list once.
    for (const QString& object : LayoutObjects)
        if (!expected.contains(object))
            expected << object;
    expected.sort();
    QCOMPARE(objectsOf(f.file), expected);
    QCOMPARE(textOf(f.file, "SELECT sql FROM sqlite_master WHERE name = 'contents'"), contentsSql);
    QCOMPARE(textOf(f.file, "SELECT sql FROM sqlite_master WHERE name = 'sources'"), sourcesSql);
    // Every row of every table is as it was; tables new to the file are empty.
    const QStringList dumpAfter = dumpOf(f.file);
    // Three cases meet here. A table that existed must give the same text; one that was missing
    // and has been made must be empty; one missing both times, such as `notes` in most rows, gives
    // "<failed>" twice and so compares equal.
    for (int i = 0; i < dumpBefore.size(); ++i) {
        if (dumpBefore[i] == u"<failed>"_qs && dumpAfter[i] != u"<failed>"_qs)
            QCOMPARE(dumpAfter[i], QString());
        else
            QCOMPARE(dumpAfter[i], dumpBefore[i]);
    }
}

void TestSchema::newerFileIsOnlyRead_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<bool>("withSearchIndex");
    QTest::newRow("next version, no history") << CurrentSchemaVersion() + 1 << false << false;
    QTest::newRow("next version, with history") << CurrentSchemaVersion() + 1 << true << false;
    QTest::newRow("far version") << 1000 << true << false;
    // A number below zero is as unknown to the program as one above its own, so it must lead to
    // the same read-only opening and also count as newer.
    QTest::newRow("negative version") << -1 << true << false;
    // The search index of an earlier start, with many cards another program added since: a search
    // would otherwise have them indexed in the background.
    QTest::newRow("search index with much waiting") << CurrentSchemaVersion() + 1 << true << true;
}

void TestSchema::newerFileIsOnlyRead() {
    QFETCH(int, version);
    QFETCH(bool, withHistory);
    QFETCH(bool, withSearchIndex);
    StoreFixture f;
    QVERIFY(f.create(Start, StartSources));
    // An ordinary start first brings the file to the current layout, so that there are history
    // tables, and for one row a search index, to leave untouched later. The version is raised only
    // afterwards, as this store still has to write.
    if (withHistory || withSearchIndex) {
        CardStore& earlier = f.makeStore();
        QCOMPARE(earlier.OpenCardStore(), std::nullopt);
        // A step to undo and a card in the trash.
        QVERIFY(earlier.DeleteCard(u"3"_qs));
        if (withSearchIndex) {
            // The search puts the index into the file, so that later writes by others are noted in
            // it. Card 3 has the source A but was just deleted, which leaves key 1 alone.
            const auto keys = earlier.findIndexed(u"%a%"_qs);
            QVERIFY(keys);
            QCOMPARE(*keys, std::vector<qint64>{1});
        }
        f.store.reset();
    }
    if (withSearchIndex) {
        // The 3000 new cards hold no "a" in either column, so the later search for "a" still
        // expects the same count as without them.
        QVERIFY(ExecuteOn(f.file,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                          "3000) INSERT INTO contents(citation, source) SELECT 'new ' || i, 'N' FROM n"));
        QVERIFY(textOf(f.file, "SELECT count(*) FROM search_pending").toInt() > 2000);
    }
    QVERIFY(ExecuteOn(f.file, setVersion(version).constData()));
    const qint64 cards = ReadContentRows(f.file).size();
    // Taken once all preparing writes are done. From here on a single changed byte, even in the
    // file's header, fails the test.
    const QByteArray bytes = bytesOf(f.file);

    CardStore& store = f.makeStore();
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.fileIsNewer());
    // The store has two connections to the file, and each could write on its own, so both have to
    // be read-only.
    QVERIFY(store.workingSet().connection().isReadOnly());
    QVERIFY(store.displaySet().connection().isReadOnly());
    // Everything reads as usual.
    store.ClearFilters();
    QCOMPARE(store.displaySet().contents().rowCount(), cards);
    QCOMPARE(store.history().trashCount(), withHistory ? 1 : 0);
    QCOMPARE(bool(store.history().undoStep()), withHistory);
    // A search reads the table; nothing is indexed meanwhile, neither now nor in the background.
    QVERIFY(!store.findIndexed(u"%a%"_qs));
    store.displaySet().contents().setFilter(u"%a%"_qs);
    QVERIFY(store.displaySet().contents().refresh());
    // Cards 1 and 3 hold an "a" (card 3 is in the trash when there is a history).
    QCOMPARE(store.displaySet().contents().rowCount(), withHistory ? 1 : 2);
    // Waits past the delay after which indexing would start and two retry intervals more. Checking
    // at once would prove nothing about work that begins later.
    QTest::qWait(SearchIndexKeeper::StartDelayMs + 2 * SearchIndexKeeper::RetryMs);
    QVERIFY(!store.searchIndex().isBuilding());
    // Every change is refused, with a reason.
    QVERIFY(!store.InsertCard({.citation = u"new"_qs, .source = u"N"_qs}));
    QVERIFY(!store.errorText().isEmpty());
    for (const Change& change : changes())
        QVERIFY2(!change.run(store), change.name);
    // Compared while the store is open and once more after it is gone, since closing could write
    // as well.
    QCOMPARE(bytesOf(f.file), bytes);
    f.store.reset();
    QCOMPARE(bytesOf(f.file), bytes);
    QCOMPARE(versionOf(f.file), version);
    // A journal left beside the file would show that a write transaction had been started.
    QVERIFY(!QFile::exists(f.file + u"-journal"_qs));
}

void TestSchema::unwritableFileOpensUnmigrated_data() {
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<bool>("newer");
    QTest::newRow("contents and sources only") << QList<QByteArray>{} << false;
    QTest::newRow("history without its key table")
        << QList<QByteArray>{OldHistory, OldHistoryCards, OldTrash} + OldDeletion << false;
    QTest::newRow("newer version") << QList<QByteArray>{setVersion(CurrentSchemaVersion() + 1)} << true;
}

void TestSchema::unwritableFileOpensUnmigrated() {
    QFETCH(QList<QByteArray>, setup);
    QFETCH(bool, newer);
    // The lambda reports through this flag because a QVERIFY inside it would return from the
    // lambda alone and let the test go on.
    bool prepared = false;
    // A read-only mount: not even the super-user can write the file or make its journal there.
    ScratchMount folder = ScratchMount::readOnly([&](const QString& path) {
        const QString file = QDir(path).filePath(u"quotarium.db"_qs);
        prepared = CreateTestDatabase(file, Start, StartSources) && runAll(file, setup);
    });
    // Where no such mount can be made, the test is skipped with the reason instead of failing.
    if (!folder.ok())
        QSKIP(qPrintable(folder.whyNot()));
    QVERIFY(prepared);
    const QString file = folder.filePath(u"quotarium.db"_qs);
    const QByteArray bytes = bytesOf(file);
    const QStringList objects = objectsOf(file);
    const int version = versionOf(file);

    {
        // The inner block ends the store's life before the last comparisons, so whatever it does
        // on closing is covered by them. For the files of version 0 the store is read-only and yet
        // not newer: the two answers are separate.
        CardStore store(file);
        QCOMPARE(store.OpenCardStore(), std::nullopt);
        QCOMPARE(store.fileIsNewer(), newer);
        QVERIFY(store.workingSet().connection().isReadOnly());
        store.ClearFilters();
        QCOMPARE(store.displaySet().contents().rowCount(), ReadContentRows(file).size());
        QVERIFY(!store.InsertCard({.citation = u"new"_qs, .source = u"N"_qs}));
        QVERIFY(!store.errorText().isEmpty());
    }
    QCOMPARE(versionOf(file), version);
    QCOMPARE(objectsOf(file), objects);
    QCOMPARE(bytesOf(file), bytes);
}

void TestSchema::failingStepLeavesTheFileAsItWas_data() {
    // The statements in `setup` make the layout's own steps clash; `withLaterStep` instead adds a
    // failing step behind them. Tables and indexes share one set of names in SQLite, which is why
    // an index called `card_trash` stops a table of that name.
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<bool>("withLaterStep");
    // Another program's object under a name the layout uses: the first tables are made before it
    // clashes, and go again.
    QTest::newRow("name taken by another program")
        << QList<QByteArray>{"CREATE INDEX card_trash ON contents(source)"} << false;
    // The key index cannot be made without its table; the history tables came first.
    QTest::newRow("no contents table") << QList<QByteArray>{"DROP TABLE contents"} << false;
    // A later step fails after the first ran: neither stays, and the number stays.
    QTest::newRow("later step fails") << QList<QByteArray>{} << true;
    // This file already has version 1, so only the added step runs, and its failure must leave the
    // number at 1. In the row before, the number has to remain 0 although the first step had
    // succeeded.
    QTest::newRow("later step fails, file of the first layout")
        << QList<QByteArray>{OldHistory,     OldHistoryCards, OldTrash,
                             OldHistoryKeys, OldKeyIndex,     setVersion(1)}
        << true;
}

void TestSchema::failingStepLeavesTheFileAsItWas() {
    QFETCH(QList<QByteArray>, setup);
    QFETCH(bool, withLaterStep);
    StoreFixture f;
    QVERIFY(f.create(Start, StartSources));
    QVERIFY(runAll(f.file, setup));
    std::vector<SchemaStep> steps(SchemaSteps().begin(), SchemaSteps().end());
    // The added step fails in its second statement, as `contents` exists already. By then
    // `card_extra` has been made, so the test also shows that half a step is undone.
    if (withLaterStep)
        steps.push_back({CurrentSchemaVersion() + 1,
                         "CREATE TABLE card_extra (step INTEGER); CREATE TABLE contents (idx INTEGER)"});
    const int version = versionOf(f.file);
    const QString definitions = definitionsOf(f.file);
    const QStringList dump = dumpOf(f.file);
    const QByteArray bytes = bytesOf(f.file);

    SqliteConnection db;
    QVERIFY(db.open(f.file));
    const SchemaResult result = MigrateSchema(db, steps);
    QCOMPARE(result.state, SchemaResult::State::Failed);
    QVERIFY(!result.error.isEmpty());
    // After a failure the result carries the version the file still has, not the one that was
    // being tried.
    QCOMPARE(result.version, version);
    // An open transaction would keep the file locked and leave later statements on this connection
    // inside it.
    QVERIFY(!db.inTransaction());
    db.close();

    QCOMPARE(versionOf(f.file), version);
    QCOMPARE(definitionsOf(f.file), definitions);
    QCOMPARE(dumpOf(f.file), dump);
    // Stricter than equal rows and definitions: the rollback has to bring back the file's very
    // bytes.
    QCOMPARE(bytesOf(f.file), bytes);
}

void TestSchema::stepsAboveTheFilesVersionRunInOrder() {
    StoreFixture f;
    QVERIFY(f.create(Start, StartSources));
    // The file is now at version 1, so of the three steps below only those numbered 2 and 3 may
    // run.
    QVERIFY(migrate(f.file));
    // Gone since (another program dropped it): a step the file has is not run again.
    QVERIFY(ExecuteOn(f.file, "DROP TABLE card_trash"));
    std::vector<SchemaStep> steps(SchemaSteps().begin(), SchemaSteps().end());
    const int current = CurrentSchemaVersion();
    steps.push_back({current + 1, "CREATE TABLE card_extra (idx INTEGER PRIMARY KEY)"});
    // Needs the step before it.
    steps.push_back({current + 2, "ALTER TABLE card_extra ADD COLUMN note TEXT; INSERT INTO card_extra(idx, "
                                  "note) SELECT idx, citation FROM contents"});

    SqliteConnection db;
    QVERIFY(db.open(f.file));
    SchemaResult result = MigrateSchema(db, steps);
    QCOMPARE(result.state, SchemaResult::State::Migrated);
    QCOMPARE(result.version, current + 2);
    QCOMPARE(versionOf(f.file), current + 2);
    // The column `note` exists only if step 2 ran before step 3, and the values show that both
    // statements of step 3 took effect.
    QCOMPARE(textOf(f.file, "SELECT group_concat(idx || '|' || note, ';') FROM card_extra"),
             u"1|a;2|b;3|c"_qs);
    // If the first step had been repeated, `card_trash` would be back. The version number decides
    // what runs, not a look at which tables are there.
    QCOMPARE(textOf(f.file, "SELECT count(*) FROM sqlite_master WHERE name = 'card_trash'"), u"0"_qs);

    // Run again: nothing to do, and nothing written.
    const QByteArray bytes = bytesOf(f.file);
    result = MigrateSchema(db, steps);
    QCOMPARE(result.state, SchemaResult::State::Current);
    QCOMPARE(bytesOf(f.file), bytes);
    // To the program itself the file is now a newer one.
    result = MigrateSchema(db);
    // The program's own steps end at 1 and the file says 3, so it is left alone and its number is
    // reported back.
    QCOMPARE(result.state, SchemaResult::State::Unknown);
    QCOMPARE(result.version, current + 2);
    QCOMPARE(bytesOf(f.file), bytes);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
