#pragma once

#include <QString>
#include <QTextStream>

// Times the backup of every card to a tagged file and the restore of that file into an empty
// database, each beside the raw SQLite figure of the same work measured in the same run.
void RunBackupBenchmarks(const QString& databaseFile, int runs, QTextStream& out);
