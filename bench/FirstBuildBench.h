#pragma once

#include <QString>
#include <QStringList>

struct BenchContext;

// What a user's machine pays for the first start on a file without the search index: a process of its
// own opens the real window, paints the rows and waits until the index is built in the background.
struct FirstBuild {
    bool ok = false;
    double shownMs = 0;      // window constructed → card rows painted, last card selected
    double builtMs = 0;      // window constructed → index complete
    int rolledBack = 0;      // transactions given up for the window's reads
    double peakMb = 0;       // the process's peak resident memory (VmHWM)
    double builtRssMb = 0;   // its resident memory once the index is complete (VmRSS)
    double windowPeakMb = 0; // its peak resident memory when the rows were painted, before the build
};

// Copies the folder's card file without the search index into a portable folder of its own.
bool CopyWithoutSearchIndex(const QString& file, const QString& folder);

// The first start over `folder` (whose card file has no search index) in a process of its own; the
// build's budget as `arguments` of MeasureFirstBuild gives it, or the program's own when empty.
FirstBuild RunFirstBuild(const QString& folder, const QStringList& budget = {});
// The body of that process: `folder [transactionCards cacheKiB hashKiB]`; prints its figures.
int MeasureFirstBuild(const QStringList& arguments);

// The first build with the program's own budget beside others: build time against peak memory, each
// a process of its own on a fresh copy of the file (median of the runs).
void RunFirstBuildBenchmark(const BenchContext& ctx);
