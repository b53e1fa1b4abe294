/*
 * Times whole process starts by running the program's own executable again with a measuring
 * argument and waiting for its first output. A round starts the minimal window and then the full
 * one over the benchmark folder, so both series grow together and their medians share one row. The
 * child prints after its wait for a paint has ended, which makes that output the end mark of the
 * measured time.
 */
#include "StartBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableWidget>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// From starting the process to its first line on standard output, which it writes once painted.
double startToPaint(const QStringList& arguments) {
    QProcess program;
    QElapsedTimer t;
    t.start();
    program.start(QCoreApplication::applicationFilePath(), arguments);
    // False after 30 seconds of silence, or when the process ends or fails to start first; the
    // time then goes back negated as a mark.
    const bool said = program.waitForReadyRead(30000);
    // Read before waiting for the exit, so the child's shutdown is not counted.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    program.waitForFinished(-1);
    return said ? ms : -ms;
}

} // namespace

int MeasureMinimalWindow() {
    QTableWidget table(40, 3);
    for (int row = 0; row < 40; ++row) {
        table.setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        table.setItem(row, 1, new QTableWidgetItem(QStringLiteral("사랑은 오래 참고 사랑은 온유하며")));
        table.setItem(row, 2, new QTableWidgetItem(QStringLiteral("출처 %1권").arg(row)));
    }
    table.resize(784, 422);
    PaintWatch watch(&table);
    table.show();
    const bool painted = watch.wait();
    // Qt::endl flushes, so the waiting parent gets the line before the table is torn down.
    QTextStream(stdout) << (painted ? "painted" : "not painted") << Qt::endl;
    return painted ? 0 : 1;
}

void RunStartBenchmark(const BenchContext& ctx) {
    std::vector<double> ours;
    std::vector<double> minimal;
    for (int i = 0; i < ctx.runs; ++i) {
        minimal.push_back(startToPaint({QStringLiteral("--measure-minimal")}));
        ours.push_back(startToPaint({QStringLiteral("--measure-open"), ctx.folder}));
    }
    if (std::any_of(ours.begin(), ours.end(), [](double ms) { return ms < 0; }))
        ctx.note(QStringLiteral("  (process start: the card rows were not painted in some runs)"));
    // The sign was a mark and has been reported; left in, such a run would sort as the fastest.
    for (double& ms : ours)
        ms = std::abs(ms);
    ctx.row(QStringLiteral("process start → card rows painted, last card selected"), median(ours),
            QStringLiteral("a minimal Qt window, a 40-row table: process start → painted"), median(minimal));
}
