#pragma once

#include <QString>
#include <QTextStream>

// Times the browser page of every listed card of the given database, and the blog card HTML and the
// text list of one source among 1,000,000 cards (a database of its own), each beside the raw SQLite
// read of the same rows, with the growth of the resident memory during each export.
void RunExportBenchmarks(const QString& databaseFile, int runs, QTextStream& out);
