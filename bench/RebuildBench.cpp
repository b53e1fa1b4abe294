/*
 * Times the rebuilding of the source list in a real window, from the command to the painted list,
 * beside a raw SELECT DISTINCT on the same file. One routine measures a given folder; the entry
 * point runs it on the context's folder and then on two temporary ones with other numbers of
 * sources. Each folder must be laid out and filled before its window opens.
 */
#include "RebuildBench.h"

#include "BenchContext.h"
#include "BenchDatabase.h"
#include "BenchWindow.h"
#include "layout/PortableLayout.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

using namespace quotarium;

namespace {

// The clock starts after the file is opened, so only preparing the query, stepping and converting
// the texts count.
double rawDistinctMs(const QString& file, int* distinct) {
    SqliteConnection db;
    db.open(file);
    QElapsedTimer t;
    t.start();
    SqliteStatement stmt(db, "SELECT DISTINCT source FROM contents");
    QStringList sources;
    while (stmt.step() == SqliteStatement::Step::Row)
        sources << stmt.columnText(0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *distinct = int(sources.size());
    return ms;
}

void rebuildIn(const BenchContext& ctx, const QString& folder, int runs) {
    const QString file = folder + QStringLiteral("/data/quotarium.db");
    // Declared before the paint watches, so it is destroyed after them; they hold pointers to its
    // lists.
    auto window = std::make_unique<BenchWindow>(folder);
    DataGrid* cards = window->cardList();
    PaintWatch opened(cards, [cards] { return LastCardShown(cards); });
    window->show();
    if (!opened.wait()) {
        ctx.note(QStringLiteral("rebuild: the window did not show its rows"));
        return;
    }
    PaintWatch sourcesPainted(window->sourceList());
    std::vector<double> ours;
    std::vector<double> raws;
    int distinct = 0;
    for (int i = 0; i < runs; ++i) {
        SettleEvents();
        // A negative time marks a paint that did not come in time; its size is used, so it sorts
        // among the slow runs.
        ours.push_back(std::abs(sourcesPainted.timeToPaint([&] { window->trigger("mmRemakeSourceList"); })));
        raws.push_back(rawDistinctMs(file, &distinct));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(raws.begin(), raws.end());
    // Needs at least one run. With an even number the upper of the two middle values is taken: of
    // two runs, the slower.
    ctx.row(
        QStringLiteral("rebuild the source list, %1 distinct sources → source list painted").arg(distinct),
        ours[ours.size() / 2], QStringLiteral("SELECT DISTINCT source"), raws[raws.size() / 2]);
    if (!window->messages.isEmpty())
        ctx.note(QStringLiteral("  messages shown: ") + window->messages.join(QStringLiteral(" / ")));
}

} // namespace

void RunRebuildBenchmarks(const BenchContext& ctx) {
    const int runs = std::min(ctx.runs, 3);
    rebuildIn(ctx, ctx.folder, runs);

    QTemporaryDir dir;
    // The order counts: the folder is laid out before the database is written into its data
    // folder, and a failure stops the remaining steps.
    if (!dir.isValid() || !LayOutPortableFolder(dir.path(), QString()).ok ||
        !FillCardDatabase(dir.filePath(QStringLiteral("data/quotarium.db")), ctx.cards, 10000)) {
        ctx.note(QStringLiteral("rebuild: cannot build the database with 10,000 sources"));
        return;
    }
    rebuildIn(ctx, dir.path(), runs);

    // Every card with a source of its own: each card brings a new entry.
    QTemporaryDir distinct;
    if (!distinct.isValid() || !LayOutPortableFolder(distinct.path(), QString()).ok ||
        !FillDistinctSourceDatabase(distinct.filePath(QStringLiteral("data/quotarium.db")), ctx.cards)) {
        ctx.note(QStringLiteral("rebuild: cannot build the database with a source for every card"));
        return;
    }
    rebuildIn(ctx, distinct.path(), runs);
}
