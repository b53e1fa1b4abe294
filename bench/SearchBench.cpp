#include "SearchBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "BenchWindow.h"
#include "FirstBuildBench.h"
#include "store/SearchFunctions.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

using namespace quotarium;

namespace {

// The median of paint times; a time marked negative (no paint came in time) counts as its size.
double medianOfPaints(std::vector<double> values) {
    for (double& v : values)
        v = std::abs(v);
    return median(std::move(values));
}

// The bytes of the tables whose names begin with `prefix` (the index's shadow tables among them).
double tableBytes(SqliteConnection& db, const QString& like) {
    SqliteStatement stmt(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE ?1");
    stmt.bindText(1, like);
    return stmt.step() == SqliteStatement::Step::Row ? double(stmt.columnInt64(0)) : 0;
}

// A quotation of the file that is 36 characters long, or the first 36 characters of one.
QString quotationOf36(SqliteConnection& db) {
    SqliteStatement stmt(db, "SELECT citation FROM contents WHERE length(citation) >= 36 ORDER BY "
                             "length(citation) = 36 DESC, idx LIMIT 1");
    return stmt.step() == SqliteStatement::Step::Row ? stmt.columnText(0).left(36) : QString();
}

} // namespace

void RunSearchBenchmarks(const BenchContext& ctx) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/portable");
    if (!dir.isValid() || !CopyWithoutSearchIndex(ctx.file, folder)) {
        ctx.note(QStringLiteral("search: cannot copy the card file"));
        return;
    }
    const QString file = folder + QStringLiteral("/data/quotarium.db");
    // The raw scans run on a copy of their own, so the program sees no other reader.
    const QString rawFile = dir.path() + QStringLiteral("/raw.db");
    QFile::copy(file, rawFile);
    SqliteConnection raw;
    raw.open(rawFile);

    // The first build: the window opens at once and builds the index in the background, in a process
    // of its own, whose peak resident memory is what the user's machine pays for it.
    const FirstBuild first = RunFirstBuild(folder);
    if (!first.ok) {
        ctx.note(QStringLiteral("search: the first start did not build the index"));
        return;
    }
    ctx.value(QStringLiteral("first start on a file without the search index: rows painted / index built "
                             "in the background / its transactions given up for the window's reads"),
              QStringLiteral("%1 ms / %2 s / %3")
                  .arg(first.shownMs, 0, 'f', 0)
                  .arg(first.builtMs / 1000, 0, 'f', 1)
                  .arg(first.rolledBack));
    ctx.value(
        QStringLiteral("peak resident memory of that first start (a process of its own): rows painted / "
                       "until the index is built / resident once built"),
        QStringLiteral("%1 MB / %2 MB / %3 MB")
            .arg(first.windowPeakMb, 0, 'f', 1)
            .arg(first.peakMb, 0, 'f', 1)
            .arg(first.builtRssMb, 0, 'f', 1));
    {
        SqliteConnection db;
        db.open(file);
        const double cards =
            tableBytes(db, QStringLiteral("contents")) + tableBytes(db, QStringLiteral("contents_keys"));
        const double index = tableBytes(db, QStringLiteral("search%"));
        ctx.value(QStringLiteral("search index on disk"), QStringLiteral("%1 MB, %2 × the card data (%3 MB)")
                                                              .arg(index / 1048576, 0, 'f', 1)
                                                              .arg(cards > 0 ? index / cards : 0, 0, 'f', 2)
                                                              .arg(cards / 1048576, 0, 'f', 1));
    }

    auto window = std::make_unique<BenchWindow>(folder);
    DataGrid* list = window->cardList();
    PaintWatch shown(list, [list] { return LastCardShown(list); });
    window->show();
    shown.wait();
    PaintWatch anyPaint(list);
    const QString quotation = quotationOf36(raw);
    QStringList texts{QStringLiteral("사랑"), QStringLiteral("love"), QStringLiteral("사랑은 오래"),
                      QStringLiteral("랑"), QStringLiteral("zebra")};
    if (!quotation.isEmpty())
        texts << quotation;
    // Searches by initial consonants; the raw LIKE beside them finds only the jamo themselves.
    texts << QStringLiteral("ㅅㄹ") << QStringLiteral("사ㄹ");
    for (const QString& text : texts) {
        std::vector<double> ours;
        std::vector<double> raws;
        qint64 found = 0;
        qint64 listed = 0;
        for (int i = 0; i < ctx.runs; ++i) {
            SettleEvents();
            window->setSearchText(text);
            ours.push_back(anyPaint.timeToPaint([&] { window->pages().searchButton()->click(); }));
            listed = list->model()->rowCount();
            raws.push_back(RawKeysMs(
                raw, "SELECT idx FROM contents WHERE (citation LIKE ?1 OR source LIKE ?1) ORDER BY idx",
                QLatin1Char('%') + text + QLatin1Char('%'), &found));
            SettleEvents();
            anyPaint.timeToPaint([&] { window->pages().showAllCardsButton()->click(); });
        }
        // The raw LIKE finds only the jamo themselves: the count is the list's.
        if (IsInitialsPattern(QLatin1Char('%') + text + QLatin1Char('%')))
            found = listed;
        const QString what = text == quotation ? QStringLiteral("a whole 36-character quotation")
                                               : QStringLiteral("\"%1\"").arg(text);
        ctx.row(QStringLiteral("indexed search %1 (%2 cards) → list painted").arg(what).arg(found),
                medianOfPaints(ours), QStringLiteral("LIKE over both columns"), median(raws));
        if (std::any_of(ours.begin(), ours.end(), [](double ms) { return ms < 0; }))
            ctx.note(QStringLiteral("  (search %1: the list was not painted within ten seconds)").arg(what));
    }
    if (!window->messages.isEmpty())
        ctx.note(QStringLiteral("  messages shown: ") + window->messages.join(QStringLiteral(" / ")));
    window.reset();
    raw.close();
}
