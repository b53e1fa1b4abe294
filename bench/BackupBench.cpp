/*
 * Works inside a temporary folder on a copy of the database, so the caller's file is only read.
 * RunBackupBenchmarks first times the backup, whose last run leaves the file that the first
 * restore reads, so the steps must stay in this order. It then builds a second database with as
 * many cards but no shared sources, backs it up once and restores that too. Both restores go
 * through timeRestore, which runs the program's import and then the plain SQLite version over the
 * same backup and the same target file.
 */
#include "BackupBench.h"

#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "QuietScreen.h"
#include "app/ProgramPaths.h"
#include "app/util/FileWriter.h"
#include "backup/TaggedCardFile.h"
#include "commands/BackupCommands.h"
#include "commands/OldDataImport.h"
#include "commands/Screen.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace quotarium;

namespace {

// The same work with SQLite alone: one read of every card, the records built and written.
void rawBackup(const QString& databaseFile, const QString& target) {
    SqliteConnection db;
    db.open(databaseFile);
    SqliteStatement scan(db, "SELECT citation, source FROM contents ORDER BY idx");
    // The byte order mark has to come first. The records are then appended in memory, so the
    // target is written in a single call at the end.
    QByteArray bytes = TaggedFileBom().toByteArray();
    while (scan.step() == SqliteStatement::Step::Row)
        AppendTaggedRecord(bytes, scan.columnText(0), scan.columnText(1));
    WriteFileAtomically(target, bytes);
}

// The same work with SQLite alone: the file read, every card and each new source inserted in one
// transaction.
void rawRestore(const QString& databaseFile, const QString& backup) {
    QFile file(backup);
    file.open(QIODevice::ReadOnly);
    const QStringList records = TaggedFileRecords(file.readAll());
    SqliteConnection db;
    db.open(databaseFile);
    // Without a surrounding transaction SQLite would commit each insert by itself, and the figure
    // would mostly show the cost of those commits.
    SqliteTransaction transaction(db);
    SqliteStatement card(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
    SqliteStatement source(db, "INSERT INTO sources(source) VALUES(?1)");
    // Remembers the sources already inserted. The set may start empty because the database was
    // just recreated: cards with the sources A, B, A give three rows in contents and two in
    // sources.
    QSet<QString> listed;
    for (const QString& record : records) {
        const Card c = TaggedRecordCard(record);
        card.bindText(1, c.citation);
        card.bindText(2, c.source);
        card.run();
        if (!listed.contains(c.source)) {
            listed.insert(c.source);
            source.bindText(1, c.source);
            source.run();
        }
    }
    transaction.commit();
}

// The old file is deleted first because CREATE TABLE without IF NOT EXISTS fails when the table is
// already there. It serves as the untimed step before each restore, so no run finds the cards of
// the one before.
bool emptyDatabase(const QString& file) {
    QFile::remove(file);
    SqliteConnection db;
    return db.open(file) &&
           db.execute(
               "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)") &&
           db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)");
}

// Both series use the same target path and recreate it before each run. The card and source counts
// in the printed line come from the program's import, not from the raw one.
void timeRestore(const QString& target, const QString& backup, const ProgramPaths& paths, int runs,
                 QTextStream& out, const QString& what) {
    double ours = 0;
    qint64 restored = 0;
    qint64 listed = 0;
    {
        QuietScreen screen;
        ours = medianMs(
            runs,
            [&] {
                // The store is opened and destroyed within the timed body. rawRestore opens its
                // own connection in its body as well, so both figures include opening and closing
                // the file.
                CardStore store(target);
                store.OpenCardStore();
                store.ClearFilters();
                OldDataImport(store, screen, paths).importFile(backup);
                // Each run overwrites the counts. As each starts from an empty database, those of
                // the last run can stand for the whole series.
                restored = store.workingSet().contents().count();
                listed = store.workingSet().sources().count();
            },
            [&] { emptyDatabase(target); });
    }
    const double raw = medianMs(
        runs, [&] { rawRestore(target, backup); }, [&] { emptyDatabase(target); });
    out << QStringLiteral("%1 (%2 cards, %3 sources) : %4 ms; raw SQLite in one transaction : %5 ms\n")
               .arg(what)
               .arg(restored)
               .arg(listed)
               .arg(ours, 0, 'f', 1)
               .arg(raw, 0, 'f', 1);
}

} // namespace

void RunBackupBenchmarks(const QString& databaseFile, int runs, QTextStream& out) {
    // Deleted with all its contents when the function returns. The stores live in inner blocks, so
    // they are closed before that happens.
    QTemporaryDir dir;
    const ProgramPaths paths = ProgramPaths::fromProgramDir(dir.path());
    // The order of the tests matters: the data folder must exist before the copy can be placed in
    // it, and QFile::copy does not overwrite an existing file.
    if (!dir.isValid() || !QDir().mkpath(paths.dataDir) || !QFile::copy(databaseFile, paths.databaseFile)) {
        out << "backup benchmark: cannot copy the database\n";
        return;
    }
    const QString backup = paths.dataDir + QStringLiteral("/backup.tagdb");
    const QString rawTarget = paths.dataDir + QStringLiteral("/raw.tagdb");
    qint64 cards = 0;
    {
        CardStore store(paths.databaseFile);
        // A true result leads to the error message: OpenCardStore returns true on failure, not on
        // success.
        if (store.OpenCardStore()) {
            out << "backup benchmark: cannot open the store\n";
            return;
        }
        // Kept outside the block because it also sets the size of the database with distinct
        // sources.
        cards = store.workingSet().contents().count();
        QuietScreen screen;
        BackupCommands commands(store, screen, paths);
        // Each run writes to the same path, so one finished backup is left for timeRestore to
        // read.
        const double ours = medianMs(runs, [&] { commands.WriteTaggedFile(backup); });
        const double raw = medianMs(runs, [&] { rawBackup(paths.databaseFile, rawTarget); });
        // Messages collected by the screen during the backup runs add a remark to the line, as a
        // figure with messages may not stand for an ordinary backup.
        out << QStringLiteral(
                   "backup of %1 cards to a tagged file : %2 ms; raw SQLite read and write : %3 ms%4\n")
                   .arg(cards)
                   .arg(ours, 0, 'f', 1)
                   .arg(raw, 0, 'f', 1)
                   .arg(screen.messages.isEmpty() ? QString() : QStringLiteral(" (with messages)"));
    }

    timeRestore(dir.filePath(QStringLiteral("restore.db")), backup, paths, runs, out,
                QStringLiteral("restore of that backup into an empty database"));

    // A file whose every card names a source of its own: each source is new to the list.
    const QString distinct = dir.filePath(QStringLiteral("distinct.db"));
    const QString distinctBackup = paths.dataDir + QStringLiteral("/distinct.tagdb");
    {
        if (!FillDistinctSourceDatabase(distinct, int(cards))) {
            out << "backup benchmark: cannot build the database with distinct sources\n";
            return;
        }
        CardStore store(distinct);
        QuietScreen screen;
        // The backup is tried only when the store has opened, since a true result ends the
        // condition early. It is not timed here; it only supplies the file for the restore.
        if (store.OpenCardStore() || BackupCommands(store, screen, paths).WriteTaggedFile(distinctBackup) !=
                                         BackupCommands::Written::Yes) {
            out << "backup benchmark: cannot back up the database with distinct sources\n";
            return;
        }
    }
    // No source repeats in this file, so the set in rawRestore never skips one: 1,000 cards mean
    // 1,000 inserts into sources as well.
    timeRestore(dir.filePath(QStringLiteral("restore-distinct.db")), distinctBackup, paths, runs, out,
                QStringLiteral("restore of a backup whose every card has a source of its own"));
}
