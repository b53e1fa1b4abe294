// quotarium_bench [--cards N] [--runs R]
//
// Builds a portable folder with a card database of N cards (default 100,000; 1,000 distinct sources)
// in a temporary folder and measures what a user waits for, through the real main window on the
// offscreen platform: from constructing the window to the rows painted, and each command until the
// card list is painted again. Beside each figure (a median of R runs) stands the raw SQLite work of the
// same kind in the same run, and the ratio. Prints the rows of a Markdown table.
//
// Each benchmark file adds its rows through one include and one call below.
#include "BackupBench.h"
#include "BenchContext.h"
#include "BenchDatabase.h"
#include "ExportBench.h"
#include "FirstBuildBench.h"
#include "HighlightImportBench.h"
#include "RebuildBench.h"
#include "SearchBench.h"
#include "StartBench.h"
#include "TextImportBench.h"
#include "TrashBench.h"
#include "WindowBench.h"
#include "layout/PortableLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--measure-window"))
        return MeasureWindowMemory(args[2]);
    if (args.size() == 3 && args[1] == QStringLiteral("--measure-open"))
        return MeasureOpen(args[2]);
    if (args.size() == 3 && args[1] == QStringLiteral("--measure-searches"))
        return MeasureSearches(args[2]);
    if (args.size() >= 3 && args[1] == QStringLiteral("--measure-first-build"))
        return MeasureFirstBuild(args.mid(2));
    if (args.size() == 2 && args[1] == QStringLiteral("--measure-minimal"))
        return MeasureMinimalWindow();

    QTextStream out(stdout);
    BenchContext ctx;
    ctx.out = &out;
    ctx.cards = 100000;
    ctx.runs = 5;
    // --only NAME runs one part (open, search, build, commands, memory, rebuild, import, windowimport,
    // export, backup, trash, kindle, hint, marking) and --folder PATH keeps the folder, for profiling:
    // `quotarium_bench
    // --measure-open PATH` is then one start.
    QString only;
    QString folder;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QStringLiteral("--folder") && i + 1 < args.size())
            folder = args[++i];
        else if (args[i] == QStringLiteral("--cards") && i + 1 < args.size())
            ctx.cards = args[++i].toInt();
        else if (args[i] == QStringLiteral("--runs") && i + 1 < args.size())
            ctx.runs = std::max(1, args[++i].toInt());
    }

    QTemporaryDir dir;
    ctx.folder = folder.isEmpty() ? dir.path() : folder;
    ctx.file = ctx.folder + QStringLiteral("/data/quotarium.db");
    QElapsedTimer built;
    built.start();
    if (ctx.folder.isEmpty() || !quotarium::LayOutPortableFolder(ctx.folder, QString()).ok ||
        !FillCardDatabase(ctx.file, ctx.cards, 1000)) {
        out << "cannot build the benchmark database in " << ctx.folder << '\n';
        return 1;
    }
    ctx.note(QStringLiteral("Quotarium benchmark: %1 cards, 1,000 distinct sources, median of %2 runs "
                            "(database built in %3 s)")
                 .arg(ctx.cards)
                 .arg(ctx.runs)
                 .arg(double(built.elapsed()) / 1000, 0, 'f', 1));
    ctx.note(QStringLiteral("\n| measurement | program | raw SQLite work of the same kind | raw | ratio |\n"
                            "|---|---|---|---|---|"));

    const auto part = [&only](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    if (part("open")) {
        RunOpenBenchmark(ctx);
        RunStartBenchmark(ctx);
    }
    if (part("search"))
        RunSearchBenchmarks(ctx);
    // The first build's trade of time against memory, over several budgets: only when asked for (the
    // search part measures the program's own).
    if (only == QLatin1String("build"))
        RunFirstBuildBenchmark(ctx);
    if (part("commands"))
        RunCommandBenchmarks(ctx);
    if (part("memory"))
        RunMemoryBenchmark(ctx);
    if (part("rebuild"))
        RunRebuildBenchmarks(ctx);
    if (part("import"))
        RunTextImportBenchmarks(ctx.runs, out);
    if (part("windowimport"))
        RunWindowImportBenchmarks(ctx);
    if (part("export"))
        RunExportBenchmarks(ctx.file, ctx.runs, out);
    if (part("backup"))
        RunBackupBenchmarks(ctx.file, ctx.runs, out);
    if (part("trash"))
        RunTrashBenchmarks(ctx);
    if (part("kindle"))
        RunKindleImportBenchmark(ctx.runs, out);
    if (part("hint"))
        RunSimilarCardHintBenchmark(ctx);
    if (part("marking"))
        RunLowVarietyMarkingBenchmark(ctx);
    return 0;
}
