/*
 * Drives the real main window without a user and measures how long its lists take to paint.
 * BenchWindow gives its base class a factory for BenchScreen, which answers dialogs from the
 * window's public fields, so these must be set before the command that opens the dialog.
 * PaintWatch runs the command, then handles events until its filter has seen a paint that counts.
 */
#include "BenchWindow.h"

#include "commands/Exchanges.h"
#include "commands/TextImportExchange.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <vector>

using namespace quotarium;

namespace {
// The window's screen with the card editor and the text import dialog answered from the bench.
class BenchScreen : public WindowScreen {
public:
    using WindowScreen::WindowScreen;

    void runCardEditor(EditorExchange& exchange) override {
        exchange.card.citation = bench().editorCitation;
        exchange.saved = true;
    }
    void runTextImport(TextImportExchange& exchange) override {
        exchange.lines = bench().importLines;
        exchange.source = bench().importSource;
        exchange.confirmed = true;
    }

private:
    // The cast holds because BenchWindow's constructor is the only place that creates a
    // BenchScreen.
    BenchWindow& bench() const { return static_cast<BenchWindow&>(window()); }
};
} // namespace

BenchWindow::BenchWindow(const QString& folder)
    : TfrmQuotariumMain(folder,
                        [](TfrmQuotariumMain& window) { return std::make_unique<BenchScreen>(window); }) {
    // Questions are answered without being recorded; the text of other boxes is kept in messages
    // for the caller to check.
    setBoxHandler([this](BoxKind kind, const QString&, const QString& text) {
        if (kind != BoxKind::Question)
            messages << text;
        return true;
    });
}

BenchWindow::~BenchWindow() {
    // The handler captures this, so it is taken out before the members it uses are destroyed.
    setBoxHandler({});
    hide();
}

DataGrid* BenchWindow::cardList() const {
    return pages().cardList();
}

DataGrid* BenchWindow::sourceList() const {
    return pages().sourceList();
}

// The bench reaches the menu items by their object names, as the tests do.
void BenchWindow::trigger(const char* name) {
    // The name must belong to an action that is a direct child of the window, as the result is
    // used without a null check.
    findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)->trigger();
}

void BenchWindow::setSearchText(const QString& text) {
    windowScreen().setSearchText(text);
}

// A scroll area paints on its viewport, so the filter sits there; list must therefore be a
// QAbstractScrollArea.
PaintWatch::PaintWatch(QWidget* list, std::function<bool()> ready)
    : viewport_(static_cast<QAbstractScrollArea*>(list)->viewport())
    , ready_(std::move(ready)) {
    viewport_->installEventFilter(this);
}

// The filter runs before the viewport paints, but wait looks at seen_ only after processEvents
// returns, so the measured time includes the painting. Returning false lets the event go on to the
// viewport.
bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::Paint && armed_ && (!ready_ || ready_()))
        seen_ = true;
    return false;
}

bool PaintWatch::wait() {
    QElapsedTimer waited;
    waited.start();
    while (!seen_ && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    return seen_;
}

double PaintWatch::timeToPaint(const std::function<void()>& command) {
    seen_ = false;
    // Paints during the command itself do not count, as they may still show the old rows.
    armed_ = false;
    QElapsedTimer t;
    t.start();
    command();
    armed_ = true;
    const bool painted = wait();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return painted ? ms : -ms;
}

void SettleEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}

bool LastCardShown(const DataGrid* list) {
    const int rows = list->model()->rowCount();
    // The test for rows is needed: an empty list has the current row -1, which would equal 0 - 1.
    return rows > 0 && list->currentIndex().row() == rows - 1;
}

double RawKeysMs(SqliteConnection& db, const char* sql, const QString& text, qint64* rows) {
    QElapsedTimer t;
    t.start();
    SqliteStatement stmt(db, sql);
    // Only a null string means that there is nothing to bind; an empty one that is not null is
    // still bound.
    if (!text.isNull())
        stmt.bindText(1, text);
    std::vector<qint64> keys;
    while (stmt.step() == SqliteStatement::Step::Row)
        keys.push_back(stmt.columnInt64(0));
    if (rows)
        *rows = qint64(keys.size());
    return double(t.nsecsElapsed()) / 1e6;
}
