#pragma once

#include <QString>
#include <QTextStream>

// Times the search (a Hangul and a Latin word) beside a raw SQLite LIKE scan of both columns measured
// in the same run, and the rebuild of the source list, on a copy of the given card database.
void RunSearchBenchmarks(const QString& databaseFile, int runs, QTextStream& out);
