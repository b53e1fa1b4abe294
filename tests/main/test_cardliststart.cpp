// The card list at start: it shows its count and its last rows before the rest of the key list is
// read, and everything the user can do before the rest has come in shows the right rows. The rest is
// held back by the test, so each step happens before it.
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "store/KeyListView.h"
#include "store/SqliteDb.h"
#include "support/TestDatabase.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"
#include "ui/main/ReadingPane.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quotarium;

namespace {
// 3500 cards are inserted and one in seven is deleted: 3500 - 500 = 3000.
constexpr int Cards = 3000;

// The position of a key in keys is the row the list must show it in; the quotations are looked up
// by key, since keys have gaps and are no row numbers.
struct FileCards {
    QList<qint64> keys;
    QHash<qint64, QString> citations;
};

// The cards of the file in idx order, as another program reads them.
FileCards cardsIn(const QString& file, const char* where = "") {
    FileCards cards;
    // A connection of its own, so the expected rows never come from the store under test. If the
    // file does not open, the result is empty and the comparisons of counts fail.
    SqliteConnection db;
    if (!db.open(file))
        return cards;
    // The condition goes in as it stands before ORDER BY; an empty one selects all cards.
    SqliteStatement stmt(
        db, (QByteArray("SELECT idx, citation FROM contents ") + where + " ORDER BY idx").constData());
    while (stmt.step() == SqliteStatement::Step::Row) {
        cards.keys << stmt.columnInt64(0);
        cards.citations.insert(stmt.columnInt64(0), stmt.columnText(1));
    }
    return cards;
}

// Has to pick the same cards as the window's search for this word, in the quotation or in the
// source.
const char* const LoveCards = "WHERE citation LIKE '%사랑%' OR source LIKE '%사랑%'";

// The number and the quotation of a row as the list shows them.
QString numberShown(const DataGrid* list, int row) {
    // Asks the model, as the list does when it paints, so reading a row here can also make the
    // list fetch it.
    return list->model()->index(row, 0).data().toString();
}
QString citationShown(const DataGrid* list, int row) {
    return list->model()->index(row, 1).data().toString();
}

// What the user or another program does while the rest is held back; one data row a value.
enum class Step {
    ScrollToTop,
    ScrollToMiddle,
    PageUpFromTheEnd,
    SelectMiddleRow,
    Search,
    ShowAllAfterSearch,
    Insert,
    DeleteLast,
    DeleteInTheRest,
    Refresh,
    AnotherProgramWroteThenScroll,
    AnotherProgramWroteThenRestGoesOn,
};
} // namespace
// Lets QTest carry a Step in a data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestCardListStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheEndsFirstAndTheRestAfter();
    void everyStepBeforeTheRestShowsTheRightRows_data();
    void everyStepBeforeTheRestShowsTheRightRows();

private:
    void openWindow();
    // Paints the list and checks the rows in view against the file.
    void checkRowsInView(const FileCards& cards);
    // Checks every row of the list, the current row and the reading pane against the file.
    void checkWholeList(const FileCards& cards);

    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
    std::unique_ptr<TfrmQuotariumMain> window_;
    // Watches the list's model throughout a test and fails it when the model breaks the rules of
    // item models, for instance in its row signals.
    std::unique_ptr<QAbstractItemModelTester> tester_;
    // Borrowed from window_, like view_; both are set again by openWindow().
    DataGrid* list_ = nullptr;
    KeyListView* view_ = nullptr;
};

void TestCardListStart::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(LayOutPortableFolder(dir_->path(), QString()).ok);
    QVERIFY(SaveSettings(dir_->filePath(u"quotarium.ini"_qs), FirstStartSettings()).ok);
    file_ = dir_->filePath(u"data/quotarium.db"_qs);
    // The layout may already have put a database there; the test starts from a new file.
    QFile::remove(file_);
    QVERIFY(CreateTestDatabase(file_, {}, {u"src"_qs}));
    // Every fifth quotation speaks of 사랑; every seventh card was deleted, so the keys have gaps.
    QVERIFY(ExecuteOn(file_, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3500) "
                             "INSERT INTO contents(citation, source) SELECT CASE WHEN i % 5 = 0 THEN '사랑 ' "
                             "|| i ELSE 'card ' || i END, 'src' FROM n"));
    // Takes the keys 3, 10, 17 up to 3497. The highest key, 3500, stays, so the last row is 2999
    // and shows 3500.
    QVERIFY(ExecuteOn(file_, "DELETE FROM contents WHERE idx % 7 = 3"));
    // Any question is answered with yes, so no step stops at a box.
    TfrmQuotariumMain::setBoxHandler(
        [](TfrmQuotariumMain::BoxKind, const QString&, const QString&) { return true; });
    openWindow();
}

// The order matters: the tester watches a model that belongs to the window, and the window has the
// database open in the folder, so the folder goes last.
void TestCardListStart::cleanup() {
    tester_.reset();
    window_.reset();
    TfrmQuotariumMain::setBoxHandler({});
    dir_.reset();
}

void TestCardListStart::openWindow() {
    window_ = std::make_unique<TfrmQuotariumMain>(dir_->path());
    view_ = dynamic_cast<KeyListView*>(&window_->store().displaySet().contents());
    QVERIFY(view_);
    // Set before the window is shown and started, or part of the rest could be read before the
    // test has begun.
    view_->holdRest(true);
    list_ = window_->pages().cardList();
    tester_ = std::make_unique<QAbstractItemModelTester>(
        list_->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A fixed small size keeps a few rows in view out of 3000, so the rows in the middle stay
    // unseen until a step goes there.
    window_->resize(800, 500);
    window_->show();
    QVERIFY(window_->FormActivate());
    QCoreApplication::processEvents();
}

void TestCardListStart::checkRowsInView(const FileCards& cards) {
    // Forces a paint, so the list asks for the rows it shows just as it would on screen.
    list_->viewport()->grab();
    const int top = list_->rowAt(0);
    const int bottom = list_->rowAt(list_->viewport()->height() - 1);
    QVERIFY(top >= 0);
    // rowAt() gives -1 when the lower edge lies below the last row; the last row of the model is
    // the end then.
    for (int row = top; row <= (bottom < 0 ? list_->model()->rowCount() - 1 : bottom); ++row) {
        // A row beyond the file's cards gives -1, which matches no number shown, so it fails
        // without reading out of range.
        const qint64 idx = cards.keys.value(row, -1);
        QCOMPARE(numberShown(list_, row), QString::number(idx));
        QCOMPARE(citationShown(list_, row), cards.citations.value(idx));
    }
}

void TestCardListStart::checkWholeList(const FileCards& cards) {
    QCOMPARE(list_->model()->rowCount(), cards.keys.size());
    QCOMPARE(view_->count(), cards.keys.size());
    for (int row = 0; row < cards.keys.size(); ++row) {
        // Compared by hand so that a failure names the row and both values.
        if (numberShown(list_, row) != QString::number(cards.keys[row]))
            QFAIL(qPrintable(u"row %1 shows %2, the file holds %3"_qs.arg(row)
                                 .arg(numberShown(list_, row))
                                 .arg(cards.keys[row])));
    }
    const int current = list_->currentIndex().row();
    QVERIFY(current >= 0);
    QVERIFY(list_->selectionModel()->isRowSelected(current, {}));
    // The list, the store and the reading pane must agree on one card: the selected row's key is
    // looked up in the file and compared with all of them.
    QCOMPARE(window_->store().SelectedCardIdx(), QString::number(cards.keys[current]));
    // Waits, because the pane may follow the selection a little later.
    QTRY_COMPARE(window_->pages().readingPane()->citationText(), cards.citations.value(cards.keys[current]));
}

void TestCardListStart::showsTheEndsFirstAndTheRestAfter() {
    const FileCards cards = cardsIn(file_);
    QCOMPARE(cards.keys.size(), 3000);
    // Shown with its count and the last card selected, the rest not read.
    QVERIFY(view_->readingRest());
    QCOMPARE(list_->model()->rowCount(), cards.keys.size());
    QCOMPARE(list_->currentIndex().row(), cards.keys.size() - 1);
    checkRowsInView(cards);
    // Row 0 is not at the top edge, so the rows just checked were the last ones, not the first.
    QVERIFY(list_->rowAt(0) > 0);
    // Painting those rows must not have made the list read the rest.
    QVERIFY(view_->readingRest());
    QTRY_COMPARE(window_->pages().readingPane()->citationText(), cards.citations.value(cards.keys.last()));
    QVERIFY(view_->readingRest());

    // The rest comes in between events.
    view_->holdRest(false);
    QTRY_VERIFY(!view_->readingRest());
    checkWholeList(cards);
    // The rows that came in before the selected card must not move the selection off it.
    QCOMPARE(list_->currentIndex().row(), cards.keys.size() - 1);
}

void TestCardListStart::everyStepBeforeTheRestShowsTheRightRows_data() {
    QTest::addColumn<Step>("step");
    QTest::newRow("scroll to the top") << Step::ScrollToTop;
    QTest::newRow("scroll to the middle") << Step::ScrollToMiddle;
    QTest::newRow("page up from the end") << Step::PageUpFromTheEnd;
    QTest::newRow("select a row in the middle") << Step::SelectMiddleRow;
    QTest::newRow("search") << Step::Search;
    QTest::newRow("show all after a search") << Step::ShowAllAfterSearch;
    QTest::newRow("insert") << Step::Insert;
    QTest::newRow("delete the last card") << Step::DeleteLast;
    QTest::newRow("delete a card of the rest") << Step::DeleteInTheRest;
    QTest::newRow("refresh") << Step::Refresh;
    QTest::newRow("another program wrote, then a scroll") << Step::AnotherProgramWroteThenScroll;
    QTest::newRow("another program wrote, then the rest goes on") << Step::AnotherProgramWroteThenRestGoesOn;
}

// Performs one step while the rest is still held back, then reads the file again and compares the
// rows in view and the whole list with it.
void TestCardListStart::everyStepBeforeTheRestShowsTheRightRows() {
    QFETCH(Step, step);
    QVERIFY(view_->readingRest());
    const FileCards before = cardsIn(file_);
    const int middle = Cards / 2;
    CardStore& store = window_->store();
    auto* scrollBar = list_->verticalScrollBar();
    // Stays empty except after a search, when the list must hold the found cards alone.
    const char* where = "";
    switch (step) {
    case Step::ScrollToTop:
        scrollBar->setValue(0);
        checkRowsInView(before);
        QCOMPARE(list_->rowAt(0), 0);
        break;
    case Step::ScrollToMiddle:
        scrollBar->setValue(scrollBar->maximum() / 2);
        checkRowsInView(before);
        break;
    case Step::PageUpFromTheEnd: {
        list_->setFocus();
        const int from = list_->currentIndex().row();
        QTest::keyClick(list_, Qt::Key_PageUp);
        // Guards the check below: if the key had not reached the list, the rows at the end would
        // be compared once more and pass.
        QVERIFY(list_->currentIndex().row() < from);
        checkRowsInView(before);
        break;
    }
    case Step::SelectMiddleRow:
        list_->setCurrentIndex(list_->model()->index(middle, 1));
        QCOMPARE(list_->currentIndex().row(), middle);
        QCOMPARE(store.SelectedCardIdx(), QString::number(before.keys[middle]));
        break;
    case Step::Search:
        window_->windowScreen().setSearchText(u"사랑"_qs);
        window_->pages().searchButton()->click();
        where = LoveCards;
        break;
    case Step::ShowAllAfterSearch:
        window_->windowScreen().setSearchText(u"사랑"_qs);
        window_->pages().searchButton()->click();
        window_->pages().showAllCardsButton()->click();
        break;
    case Step::Insert:
        QVERIFY(store.InsertCard({.citation = u"새 카드"_qs, .source = u"src"_qs}));
        store.RefreshLists();
        store.ShowLastCard();
        // The rows so far are 0 to 2999, so the new card is row 3000.
        QCOMPARE(list_->currentIndex().row(), before.keys.size());
        break;
    case Step::DeleteLast:
        QVERIFY(store.DeleteCard(QString::number(before.keys.last())));
        store.RefreshLists();
        // 2999 cards remain, so the selection is on the new last row, 2998.
        QCOMPARE(list_->currentIndex().row(), before.keys.size() - 2);
        break;
    case Step::DeleteInTheRest:
        QVERIFY(store.DeleteCard(QString::number(before.keys[middle])));
        store.RefreshLists();
        // The deleted card stood above the selection, so the selected card keeps its key but moves
        // up from row 2999 to 2998.
        QCOMPARE(list_->currentIndex().row(), before.keys.size() - 2);
        break;
    case Step::Refresh:
        store.RefreshLists();
        QCOMPARE(list_->currentIndex().row(), before.keys.size() - 1);
        break;
    case Step::AnotherProgramWroteThenScroll:
        // Key 101 is already one of the gaps (101 % 7 = 3), so three cards go and 2997 remain.
        QVERIFY(ExecuteOn(file_, "DELETE FROM contents WHERE idx IN (100, 101, 102, 1500)"));
        // The list asks for rows of the rest, which the file no longer holds as counted: it is read
        // again between the next events.
        scrollBar->setValue(scrollBar->maximum() / 2);
        list_->viewport()->grab();
        // Until then its rows there show nothing rather than numbers the list cannot vouch for.
        QVERIFY(view_->readingRest());
        QCOMPARE(numberShown(list_, list_->rowAt(0)), QString());
        QTRY_VERIFY(!view_->readingRest());
        store.RefreshLists();
        break;
    case Step::AnotherProgramWroteThenRestGoesOn:
        // 1501 is a gap as well (1501 = 7 * 214 + 3), so the insert meets no existing key and
        // lands in the middle of the rest, where the count taken at the start no longer fits.
        QVERIFY(ExecuteOn(
            file_, "INSERT INTO contents(idx, citation, source) VALUES (1501, '사이에 든 카드', 'src')"));
        QVERIFY(cardsIn(file_).keys.size() > before.keys.size());
        view_->holdRest(false);
        QTRY_VERIFY(!view_->readingRest());
        break;
    }
    // Read after the step, since several steps change the file.
    const FileCards after = cardsIn(file_, where);
    checkRowsInView(after);
    checkWholeList(after);
}

QTEST_MAIN(TestCardListStart)
#include "test_cardliststart.moc"
