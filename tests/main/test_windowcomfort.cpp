/*
 * Checks the everyday handling of the main window: the reading pane, keys in the card list,
 * search, and the window layout kept between runs. Each test builds a temporary portable folder
 * with three cards and opens a real window on it. It then acts through widgets and menu actions
 * and compares the result with the window, the database file or the layout file. Where something
 * must survive a restart, the first window lives in its own block and a second one is opened on
 * the same folder. Questions are recorded and answered by a handler set for each test.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/WindowLayout.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"
#include "ui/main/ReadingPane.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const QString LongQuotation = u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며 사랑은 자랑하지 아니하며 "
                              u"교만하지 아니하며 무례히 행하지 아니하며 자기의 유익을 구하지 아니하며"_qs;

struct Folder {
    // Has to outlive the windows opened on it, since its destructor deletes the files; the tests
    // declare the Folder first for that reason.
    QTemporaryDir dir;
    Folder() {
        // The folder is laid out first because the settings and the database are then written into
        // it.
        LayOutPortableFolder(dir.path(), QString());
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), FirstStartSettings());
        CreateTestDatabase(
            database(),
            {{LongQuotation, u"고린도전서 13장"_qs}, {u"둘째"_qs, u"B"_qs}, {u"셋째"_qs, u"C"_qs}},
            {u"고린도전서 13장"_qs, u"B"_qs, u"C"_qs});
    }
    QString path() const { return dir.path(); }
    QString database() const { return dir.filePath(u"data/quotarium.db"_qs); }
    QString layoutFile() const { return dir.filePath(u"quotarium_window.txt"_qs); }
};

// Closes the first card editor that opens, and notes that it did.
void CancelEditorWhenOpen(QObject* context, bool& opened) {
    // Polls, because the editor opens inside the key click that the caller makes afterwards. The
    // caller's flag is held by reference and must live as long as the timer runs.
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, &opened] {
        if (auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget())) {
            // Stopped before the editor is closed, so no later tick acts on another editor.
            // deleteLater() is used because the timer is still delivering its own signal here.
            timer->stop();
            timer->deleteLater();
            opened = true;
            editor->reject();
        }
    });
    timer->start(10);
}
} // namespace

class TestWindowComfort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readingPaneFollowsTheSelectedCard();
    void readingPaneCanBeHidden();
    void cardListKeys_data();
    void cardListKeys();
    void deleteKeyOutsideTheCardListDeletesNothing();
    void searchKeysAndCount();
    void layoutComesBackAfterARestart();
    void damagedLayoutFileOpensTheDesignedWindow();

private:
    std::unique_ptr<TfrmQuotariumMain> open(const QString& folder);
    // Only boxes of kind Question are recorded, so an empty list means that nothing was asked.
    QStringList questions_;
    // One standing answer for every box in a test, yes unless the test changes it.
    bool answer_ = true;
};

void TestWindowComfort::init() {
    questions_.clear();
    answer_ = true;
    // Set for the class as a whole, so it serves each window a test opens. It refers to this
    // object's members and is therefore cleared in cleanup().
    TfrmQuotariumMain::setBoxHandler(
        [this](TfrmQuotariumMain::BoxKind kind, const QString&, const QString& text) {
            if (kind == TfrmQuotariumMain::BoxKind::Question)
                questions_ << text;
            return answer_;
        });
}

void TestWindowComfort::cleanup() {
    TfrmQuotariumMain::setBoxHandler({});
}

// Returns after the pending events have run, so the start selection and the layout are in place
// for the test.
std::unique_ptr<TfrmQuotariumMain> TestWindowComfort::open(const QString& folder) {
    auto window = std::make_unique<TfrmQuotariumMain>(folder);
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    return window;
}

void TestWindowComfort::readingPaneFollowsTheSelectedCard() {
    Folder folder;
    auto window = open(folder.path());
    ReadingPane* pane = window->pages().readingPane();
    DataGrid* cards = window->pages().cardList();
    QVERIFY(pane->isVisible());
    // At start the last card is selected.
    QTRY_COMPARE(pane->citationText(), u"셋째"_qs);
    QCOMPARE(pane->sourceText(), u"— C"_qs);
    // The whole quotation, which the list cuts to one line.
    cards->setCurrentIndex(cards->model()->index(0, 1));
    QTRY_COMPARE(pane->citationText(), LongQuotation);
    QCOMPARE(pane->sourceText(), u"— 고린도전서 13장"_qs);
    // A change to the card shown is followed.
    QVERIFY(window->store().UpdateCard(u"1"_qs, {.citation = u"<b>바뀐</b> 인용구"_qs, .source = u""_qs}));
    // The change is made in the store behind the window's back; this call makes the lists, and
    // through them the pane, take notice.
    window->store().RefreshLists();
    QTRY_COMPARE(pane->citationText(), u"<b>바뀐</b> 인용구"_qs);
    QCOMPARE(pane->sourceText(), QString());
    // A deleted card leaves the pane to the card that took its place.
    answer_ = true;
    // Row 0 is deleted, so the second card moves up into row 0 and is the one shown.
    QTest::keyClick(cards, Qt::Key_Delete);
    QTRY_COMPARE(pane->citationText(), u"둘째"_qs);
}

void TestWindowComfort::readingPaneCanBeHidden() {
    Folder folder;
    {
        auto window = open(folder.path());
        // The item is phrased as hiding: checked means that the pane is not visible.
        QAction* hide = ActionNamed(*window, u"mmHideReadingPane"_qs);
        QVERIFY(hide->isCheckable());
        QVERIFY(!hide->isChecked());
        hide->trigger();
        QVERIFY(!window->pages().readingPane()->isVisible());
        // The list takes the pane's height.
        QTRY_COMPARE(window->pages().cardList()->height(), window->pages().readingSplitter()->height());
        window->close();
    }
    // Hidden it stays, after a restart too.
    auto window = open(folder.path());
    // This is a new window object, so the hidden state can only have come from the folder.
    QVERIFY(!window->pages().readingPane()->isVisible());
    QVERIFY(ActionNamed(*window, u"mmHideReadingPane"_qs)->isChecked());
    ActionNamed(*window, u"mmHideReadingPane"_qs)->trigger();
    QVERIFY(window->pages().readingPane()->isVisible());
    // A pane that started hidden must still be filled with the selected card once it is shown.
    QTRY_COMPARE(window->pages().readingPane()->citationText(), u"셋째"_qs);
}

void TestWindowComfort::cardListKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("edits");
    // The second column tells the test which outcome to expect: the editor opens, or a question is
    // asked and a card is deleted.
    QTest::newRow("Delete asks, then deletes") << int(Qt::Key_Delete) << false;
    QTest::newRow("Enter edits") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter edits") << int(Qt::Key_Enter) << true;
    QTest::newRow("F2 edits") << int(Qt::Key_F2) << true;
}

void TestWindowComfort::cardListKeys() {
    QFETCH(int, key);
    QFETCH(bool, edits);
    Folder folder;
    auto window = open(folder.path());
    DataGrid* cards = window->pages().cardList();
    cards->setFocus();
    bool opened = false;
    // Must be armed before the key click, which returns only after the editor has been closed
    // again.
    if (edits)
        CancelEditorWhenOpen(this, opened);
    QTest::keyClick(cards, Qt::Key(key));
    if (edits) {
        QVERIFY(opened);
        // Editing asks nothing, and since the editor was cancelled all three cards remain.
        QVERIFY(questions_.isEmpty());
        QCOMPARE(ReadCards(folder.database()).size(), 3);
    } else {
        QCOMPARE(questions_, QStringList{u"이 인용카드를 삭제하시겠습니까?"_qs});
        // The standing answer is yes, so one of the three cards is deleted.
        QCOMPARE(ReadCards(folder.database()).size(), 2);
    }
    // The menus list the key beside the item it runs.
    QCOMPARE(ActionNamed(*window, edits ? u"mmModifyCitation"_qs : u"mmDeleteCitation"_qs)->shortcut(),
             QKeySequence(edits ? Qt::Key_F2 : Qt::Key_Delete));
}

void TestWindowComfort::deleteKeyOutsideTheCardListDeletesNothing() {
    Folder folder;
    auto window = open(folder.path());
    QLineEdit* box = window->pages().searchBox();
    box->setText(u"사랑"_qs);
    box->setFocus();
    // With the cursor at the start, Delete takes the first character, so "사랑" becomes "랑". That
    // proves the key did its ordinary work in the box and was not taken by the card list's
    // shortcut.
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), u"랑"_qs);
    // The source list has a selection of its own, yet Delete there must neither ask nor remove a
    // card.
    QTest::keyClick(window->pages().sourceList(), Qt::Key_Delete);
    QVERIFY(questions_.isEmpty());
    QCOMPARE(ReadCards(folder.database()).size(), 3);
}

void TestWindowComfort::searchKeysAndCount() {
    Folder folder;
    auto window = open(folder.path());
    window->activateWindow();
    // Focus starts in the card list, so finding it in the search box shows that Ctrl+F moved it.
    window->pages().cardList()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(window->pages().searchBox()->hasFocus());
    // Occurs in "둘째" and "셋째" but not in the long quotation, hence two rows.
    window->pages().searchBox()->setText(u"째"_qs);
    QTest::keyClick(window->pages().searchBox(), Qt::Key_Return);
    QCOMPARE(window->pages().cardList()->model()->rowCount(), 2);
    QCOMPARE(ActionNamed(*window, u"mmAddNewCitation"_qs)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(ActionNamed(*window, u"mmTerminate"_qs)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The order counts: the first sequence, F7, is the one a menu shows beside the item.
    QCOMPARE(ActionNamed(*window, u"mmSearch"_qs)->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::Key_F7), QKeySequence(Qt::CTRL | Qt::Key_F)}));
}

void TestWindowComfort::layoutComesBackAfterARestart() {
    Folder folder;
    QRect placed;
    QList<int> split;
    {
        auto window = open(folder.path());
        window->setGeometry(40, 50, 900, 640);
        QCoreApplication::processEvents();
        // Read back after the events, because the window system may not grant exactly the size
        // asked for.
        placed = window->geometry();
        QSplitter* splitter = window->pages().splitter();
        // The sum of both panes, without the handle; giving the left one 250 and the right one the
        // rest keeps the total unchanged.
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        splitter->setSizes({250, total - 250});
        // Read back as well, since the splitter may adjust the request to the minimum sizes of its
        // panes.
        split = splitter->sizes();
        // Columns as the user drags them: the quotation column takes what is left.
        QHeaderView* header = window->pages().cardList()->horizontalHeader();
        header->resizeSection(0, 80);
        header->resizeSection(2, 200);
        QCOMPARE(window->pages().cardList()->columnWidth(0), 80);
        window->pages().sourceList()->setColumnWidth(1, 300);
        window->close();
    }
    const WindowLayout saved = ReadWindowLayout(folder.layoutFile());
    QCOMPARE(saved.split, split);
    // Only columns 0 and 2 are saved. The quotation column between them is worked out from the
    // width of the list.
    QCOMPARE(saved.cardColumns, (QList<int>{80, 200}));

    auto window = open(folder.path());
    // Only the size is compared, not the position, which a window manager may choose itself.
    QCOMPARE(window->size(), placed.size());
    QCOMPARE(window->pages().splitter()->sizes(), split);
    DataGrid* cards = window->pages().cardList();
    QCOMPARE(cards->columnWidth(0), 80);
    QCOMPARE(cards->columnWidth(2), 200);
    // The quotation column fills the rest: in a list 700 wide it would get 700 - 80 - 200 - 24 =
    // 396.
    QCOMPARE(cards->columnWidth(1), cards->width() - 80 - 200 - 24);
    QCOMPARE(window->pages().sourceList()->columnWidth(1), 300);
}

void TestWindowComfort::damagedLayoutFileOpensTheDesignedWindow() {
    Folder folder;
    QFile file(folder.layoutFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A place far off every screen, widths that are no widths.
    file.write("geometry=90000,90000,800,600\ncard-columns=-5,x\nsplit=1\n");
    file.close();
    auto window = open(folder.path());
    // Some part of the window must lie on the primary screen, so that the user can reach it.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(window->geometry()));
    // Neither this width nor the 340 below comes from the file: bad values are dropped in favour
    // of the designed ones.
    QCOMPARE(window->pages().cardList()->columnWidth(0), 60);
    QCOMPARE(window->pages().splitter()->sizes().at(0), 340);
}

QTEST_MAIN(TestWindowComfort)
#include "test_windowcomfort.moc"
