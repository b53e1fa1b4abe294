#pragma once

#include <QString>
#include <span>

namespace quotarium {

class SqliteConnection;

// Makes a new card database file with its two tables, `contents` and `sources`. It is built under a
// temporary name and moved into place, so an interrupted install leaves no database without its
// tables. False with the engine's or the system's reason when it could not be made.
bool CreateCardDatabase(const QString& file, QString& error);

// The layout of the card file beyond its two tables is numbered, and the number is kept in the file
// (`PRAGMA user_version`), so that this program and others can tell which tables a file holds. A
// file without a number (0) is of any earlier layout: only `contents` and `sources`, or with some or
// all of the history tables.
//
// A step brings a file of the version before it to its own version. Its statements are plain SQL
// without values, separated by semicolons; they never create or change `contents` or `sources`.
struct SchemaStep {
    int version;
    const char* sql;
};

// The program's steps, oldest first; the last one's version is the layout this program writes.
std::span<const SchemaStep> SchemaSteps();
int CurrentSchemaVersion();

struct SchemaResult {
    enum class State {
        Current,  // the file was of the program's layout already
        Migrated, // the steps it lacked have run
        Unknown,  // a version this program does not know (a newer program's): the file was left alone
        Failed,   // the steps could not run (a file that cannot be written, a lock, a clash): nothing changed
    };
    State state = State::Failed;
    // The version the file has now (for Unknown, the one it carries).
    int version = 0;
    QString error;
};

// Reads the file's version and runs the steps it lacks, in order and in one transaction together with
// the new version number: a failing step leaves the file as it was. A file of an unknown version is
// only read.
SchemaResult MigrateSchema(SqliteConnection& db, std::span<const SchemaStep> steps = SchemaSteps());

} // namespace quotarium
