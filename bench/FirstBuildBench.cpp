/*
 * Measures the first index build in a child process, so that its peak memory is not mixed with
 * that of earlier benchmarks. For each run RunFirstBuildBenchmark makes a copy without the index
 * and RunFirstBuild starts this same executable on it. The child runs MeasureFirstBuild, which
 * opens the window, waits for the build and prints six figures. The parent reads them by position,
 * so the order of printing and the order of reading must change together.
 */
#include "FirstBuildBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "BenchWindow.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "store/SearchIndex.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <vector>

using namespace quotarium;

namespace {

// A figure of /proc/self/status in megabytes ("VmHWM", "VmRSS"), 0 when it is not there.
double statusMegabytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps a key from matching a longer name that begins the same way. From "VmHWM:
    // 204800 kB" the first word after the prefix is 204800, which gives 200 MB.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The budgets the trade compares: the program's own first.
struct NamedBudget {
    QString name;
    // Extra command line arguments for the child; an empty list leaves the build settings as they
    // are.
    QStringList arguments;
};

} // namespace

bool CopyWithoutSearchIndex(const QString& file, const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/data"));
    const QString copy = folder + QStringLiteral("/data/quotarium.db");
    // QFile::copy does not overwrite, so the copy of the previous run has to go first.
    QFile::remove(copy);
    if (!QFile::copy(file, copy) || !LayOutPortableFolder(folder, QString()).ok)
        return false;
    SqliteConnection db;
    if (!db.open(copy))
        return false;
    // IF EXISTS lets a file pass that lacks some of these. The first statement that fails ends the
    // work and returns false, leaving a copy that may be only partly stripped.
    for (const char* sql :
         {"DROP TRIGGER IF EXISTS search_track_before_insert", "DROP TRIGGER IF EXISTS search_track_insert",
          "DROP TRIGGER IF EXISTS search_track_before_update", "DROP TRIGGER IF EXISTS search_track_update",
          "DROP TRIGGER IF EXISTS search_track_delete", "DROP TABLE IF EXISTS search_grams",
          "DROP TABLE IF EXISTS search_quads", "DROP TABLE IF EXISTS search_pending",
          "DROP TABLE IF EXISTS search_odd", "DROP TABLE IF EXISTS search_state"}) {
        if (!db.execute(sql))
            return false;
    }
    return true;
}

// The result becomes the exit code the parent looks at: 2 without a folder, 1 when the rows were
// not painted in time or the index is not complete, 0 once the figures are printed.
int MeasureFirstBuild(const QStringList& arguments) {
    if (arguments.isEmpty())
        return 2;
    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<BenchWindow>(arguments[0]);
    // Refers into the window's store, so it must not be used after window.reset() below.
    SearchIndexKeeper& index = window->store().searchIndex();
    // The build starts a moment after the rows are shown: its budget is set before.
    if (arguments.size() > 1)
        index.setTransactionCards(arguments[1].toInt());
    // Passed as a negative number, the form in which SQLite's cache_size takes KiB instead of
    // pages: 8192 becomes -8192.
    if (arguments.size() > 2)
        index.setBuildCacheSize(-arguments[2].toInt());
    DataGrid* list = window->cardList();
    // Installed before show so that the first paint cannot be missed. Paints before the last card
    // is selected do not count.
    PaintWatch firstPaint(list, [list] { return LastCardShown(list); });
    window->show();
    if (!firstPaint.wait())
        return 1;
    const double shownMs = double(t.nsecsElapsed()) / 1e6;
    // Taken before the wait for the build, because the peak never falls and would afterwards
    // include the build's own memory.
    const double windowPeak = statusMegabytes("VmHWM");
    // Waits as the window's event loop does, without taking a core from the build.
    while (index.isBuilding())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double builtMs = double(t.nsecsElapsed()) / 1e6;
    const double peak = statusMegabytes("VmHWM");
    // Read while the window is still open, so this is the memory of the running program with its
    // index built.
    const double rss = statusMegabytes("VmRSS");
    const int rolledBack = index.buildsRolledBack();
    // Closes the window and its store before the file is opened again for the check.
    window.reset();
    // Complete only when nothing waits to be indexed.
    SqliteConnection db;
    if (!db.open(arguments[0] + QStringLiteral("/data/quotarium.db")) || SearchIndex(db).waiting(1) != 0)
        return 1;
    QTextStream(stdout) << QStringLiteral("%1 %2 %3 %4 %5 %6")
                               .arg(shownMs, 0, 'f', 1)
                               .arg(builtMs, 0, 'f', 1)
                               .arg(rolledBack)
                               .arg(peak, 0, 'f', 1)
                               .arg(rss, 0, 'f', 1)
                               .arg(windowPeak, 0, 'f', 1);
    return 0;
}

FirstBuild RunFirstBuild(const QString& folder, const QStringList& budget) {
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--measure-first-build"), folder} + budget);
    // Waits without a limit; the default of 30 seconds could end the wait in the middle of a long
    // build.
    program.waitForFinished(-1);
    const QStringList figures =
        QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    FirstBuild build;
    // A failed child or an incomplete line of output leaves ok false and the figures at zero.
    if (program.exitCode() != 0 || figures.size() != 6)
        return build;
    build.ok = true;
    build.shownMs = figures[0].toDouble();
    build.builtMs = figures[1].toDouble();
    build.rolledBack = figures[2].toInt();
    build.peakMb = figures[3].toDouble();
    build.builtRssMb = figures[4].toDouble();
    build.windowPeakMb = figures[5].toDouble();
    return build;
}

void RunFirstBuildBenchmark(const BenchContext& ctx) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ctx.note(QStringLiteral("first build: no temporary folder"));
        return;
    }
    const QString folder = dir.path() + QStringLiteral("/portable");
    // Each entry gives one row of the report.
    const std::vector<NamedBudget> budgets{
        {QStringLiteral("the program's own"), {}},
    };
    for (const NamedBudget& budget : budgets) {
        std::vector<double> built;
        std::vector<double> peaks;
        std::vector<double> after;
        int rolledBack = 0;
        bool ok = true;
        for (int i = 0; i < ctx.runs && ok; ++i) {
            // Each run on a fresh copy: the build starts from nothing.
            if (!CopyWithoutSearchIndex(ctx.file, folder)) {
                ctx.note(QStringLiteral("first build: cannot copy the card file"));
                return;
            }
            const FirstBuild build = RunFirstBuild(folder, budget.arguments);
            // A failed run ends the loop. Its zeros are still added below, but the whole budget is
            // then skipped, so they never reach a median.
            ok = build.ok;
            built.push_back(build.builtMs);
            peaks.push_back(build.peakMb);
            after.push_back(build.builtRssMb);
            // A sum over the runs, unlike the other figures, which are medians: 1, 0 and 2 are
            // reported as 3.
            rolledBack += build.rolledBack;
        }
        if (!ok) {
            ctx.note(QStringLiteral("first build (%1): the measuring process failed").arg(budget.name));
            // Only this budget is given up and the next one is still measured, whereas a failed
            // copy ends the whole benchmark.
            continue;
        }
        // The build time is shown in seconds whatever its size: 83400 ms becomes "83.4 s".
        ctx.value(QStringLiteral("first start on a file without the search index, %1 budget: index built / "
                                 "peak resident memory / resident once built / transactions given up")
                      .arg(budget.name),
                  QStringLiteral("%1 s / %2 MB / %3 MB / %4")
                      .arg(median(built) / 1000, 0, 'f', 1)
                      .arg(median(peaks), 0, 'f', 1)
                      .arg(median(after), 0, 'f', 1)
                      .arg(rolledBack));
    }
}
