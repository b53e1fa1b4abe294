#pragma once

#include <QString>
#include <QTextStream>

// Times the backup of every card to a tagged file and the restore of that file into an empty
// database, and the restore of a file whose every card has a source of its own, each beside the raw SQLite
// figure of the same work measured in the same run.
void RunBackupBenchmarks(const QString& databaseFile, int runs, QTextStream& out);
