// quotarium_bench [--cards N] [--runs R] [--no-window]
//
// Builds a card database of N cards (default 100,000) in a temporary folder and reports, as medians
// of R runs, the store's main operations beside a raw SQLite scan measured in the same run, and the
// peak resident memory of the whole program showing its main window over that database.
#include "BackupBench.h"
#include "BenchTiming.h"
#include "ExportBench.h"
#include "TextImportBench.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "ui/main/TableViewModel.h"
#include "ui/main/TfrmQuotariumMain.h"

#if __has_include("SearchBench.h")
#include "SearchBench.h"
#define QUOTARIUM_SEARCH_BENCH 1
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace quotarium;

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Cards of ordinary length: a Korean sentence or two with an occasional Latin word, 1,000 sources.
bool fillDatabase(const QString& file, int cards) {
    QFile::remove(file);
    SqliteConnection db;
    if (!db.open(file) ||
        !db.execute(
            "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)") ||
        !db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)"))
        return false;
    const QStringList words{u"사랑은"_qs,   u"오래"_qs,     u"참고"_qs,     u"온유하며"_qs, u"시기하지"_qs,
                            u"아니하며"_qs, u"자랑하지"_qs, u"교만하지"_qs, u"Love"_qs,     u"patience"_qs,
                            u"시간이"_qs,   u"흐르면"_qs,   u"기억은"_qs,   u"남는다"_qs,   u"우리는"_qs,
                            u"moment"_qs,   u"책을"_qs,     u"읽는다"_qs};
    SqliteTransaction tx(db);
    SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < cards; ++i) {
        QString citation;
        const int length = 8 + int(next() % 24);
        for (int w = 0; w < length; ++w) {
            if (w)
                citation += u' ';
            citation += words[int(next() % words.size())];
        }
        citation += u'.';
        const QString source = QStringLiteral("출처 %1권").arg(next() % 1000);
        insert.bindText(1, citation);
        insert.bindText(2, source);
        if (!insert.run())
            return false;
    }
    SqliteStatement entry(db, "INSERT INTO sources(source) VALUES(?1)");
    for (int s = 0; s < 1000; ++s) {
        entry.bindText(1, QStringLiteral("출처 %1권").arg(s));
        if (!entry.run())
            return false;
    }
    return tx.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList early = QCoreApplication::arguments();
    if (early.size() == 3 && early[1] == u"--measure-window"_qs) {
        // A process of its own, so the peak is the program's alone and not the benchmark's.
        TfrmQuotariumMain::setBoxHandler([](auto, const QString&, const QString&) { return false; });
        TfrmQuotariumMain main(early[2]);
        main.show();
        main.FormActivate();
        QCoreApplication::processEvents();
        out << QStringLiteral("%1").arg(peakMegabytes(), 0, 'f', 1);
        return 0;
    }
    int cards = 100000;
    int runs = 5;
    bool window = true;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--cards"_qs && i + 1 < args.size())
            cards = args[++i].toInt();
        else if (args[i] == u"--runs"_qs && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--no-window"_qs)
            window = false;
    }

    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto layout = LayOutPortableFolder(folder, QString());
    const QString file = folder + u"/data/quotarium.db"_qs;
    if (!layout.ok || !fillDatabase(file, cards)) {
        out << "cannot build the benchmark database in " << folder << '\n';
        return 1;
    }
    out << "Quotarium benchmark: " << cards << " cards, 1000 sources, median of " << runs << " runs\n";

    const double raw = medianMs(runs, [&] {
        SqliteConnection db;
        db.open(file);
        SqliteStatement scan(db, "SELECT idx FROM contents ORDER BY idx");
        qint64 sum = 0;
        while (scan.step() == SqliteStatement::Step::Row)
            sum += scan.columnInt64(0);
        Q_UNUSED(sum);
    });
    out << QStringLiteral("raw scan  SELECT idx FROM contents ORDER BY idx : %1 ms\n").arg(raw, 0, 'f', 1);

    const double opening = medianMs(runs, [&] {
        CardStore store(file);
        store.OpenCardStore();
        store.ClearFilters();
        TableViewModel model(store.displaySet().contents(), {{TableViewModel::Field::Idx, u"번호"_qs},
                                                             {TableViewModel::Field::Citation, u"인용구"_qs},
                                                             {TableViewModel::Field::Source, u"출처"_qs}});
        store.ShowLastCard();
        // The rows a list shows on its first screen.
        for (int r = std::max(0, model.rowCount() - 40); r < model.rowCount(); ++r)
            model.data(model.index(r, 1));
    });
    out << QStringLiteral("open store, fill both table sets and the card list : %1 ms\n")
               .arg(opening, 0, 'f', 1);

    {
        CardStore store(file);
        store.OpenCardStore();
        store.ClearFilters();
        int n = 0;
        const double roundTrip = medianMs(runs, [&] {
            const QString source = QStringLiteral("새 출처 %1").arg(n++);
            store.InsertCard(u"벤치마크로 넣은 인용구입니다."_qs, source);
            store.AddSourceIfAbsent(source);
            store.RefreshLists();
            store.ShowLastCard();
        });
        out << QStringLiteral("card command round trip (insert, add source, refresh, show last) : %1 ms\n")
                   .arg(roundTrip, 0, 'f', 1);
        const double clear = medianMs(runs, [&] { store.ClearFilters(); });
        out << QStringLiteral("ClearFilters : %1 ms\n").arg(clear, 0, 'f', 1);
    }

#ifdef QUOTARIUM_SEARCH_BENCH
    RunSearchBenchmarks(file, runs, out);
#endif
    RunTextImportBenchmarks(runs, out);

    RunExportBenchmarks(file, runs, out);

    RunBackupBenchmarks(file, runs, out);

    if (window) {
        // The whole program over this folder, its window shown, the last card selected.
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {u"--measure-window"_qs, folder});
        program.waitForFinished(-1);
        out << QStringLiteral("peak resident memory of the program with its window shown : %1 MB\n")
                   .arg(QString::fromUtf8(program.readAllStandardOutput()));
    }
    out << QStringLiteral("peak resident memory of the benchmark : %1 MB\n").arg(peakMegabytes(), 0, 'f', 1);
    return 0;
}
