/*
 * Drives the real main window over a temporary portable folder to check undo, redo, the trash and
 * restoring a backup. Each test creates a folder, opens a window on it, triggers menu actions or
 * keys, and then compares the list on screen with the keys read straight from the database file.
 * Message boxes are answered by a handler that init() installs and cleanup() removes, so a test
 * queues its answers before the action that asks. Modal dialogs are operated from a timer started
 * before the action that opens them.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/FileDialogChoice.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/dialogs/TfrmTrash.h"
#include "ui/main/DataGrid.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace quotarium;

namespace {
// A portable folder with four cards and three sources.
struct Folder {
    // Deletes the folder when it is destroyed. Tests declare the Folder before the window, so the
    // window goes first and the files outlive it.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString database() const { return dir.filePath(u"data/quotarium.db"_qs); }

    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        // Keeps closing a window from adding an automatic backup to the data folder, where one
        // test counts files.
        settings.setAutoBackupOnExit(false);
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings);
        // The cards get the keys 1 to 4 in this order; the expected key lists in the tests depend
        // on it.
        CreateTestDatabase(
            database(),
            {{u"one"_qs, u"A"_qs}, {u"two"_qs, u"B"_qs}, {u"three"_qs, u"C"_qs}, {u"four"_qs, u"A"_qs}},
            {u"A"_qs, u"B"_qs, u"C"_qs});
    }
};

// Reads the file and not the window's model, so a change that reached only the screen is noticed.
QList<qint64> keys(const QString& file) {
    QList<qint64> list;
    for (const Card& row : ReadContentRows(file))
        list << row.idx;
    return list;
}
} // namespace

class TestUndoWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void undoAndRedoThroughKeysAndMenu();
    void offeredUndoRunsUndo();
    void undoSurvivesRestart();
    void trashDialogRestoresWithTheOwnNumber();
    void restoreThroughTheRealFileDialog();

private:
    std::unique_ptr<TfrmQuotariumMain> open(const QString& folder);
    DataGrid* cards(TfrmQuotariumMain& window) { return window.findChild<DataGrid*>(u"DBGridContents"_qs); }
    // Texts of the boxes of kind Question, in the order they were asked.
    QStringList questions_;
    // Answers are taken from the front, one for each box of whatever kind. Once the list is empty
    // a box gets false, so an unexpected question is declined.
    QList<bool> answers_;
};

void TestUndoWindow::init() {
    questions_.clear();
    answers_.clear();
    // The handler belongs to the class and not to a window, so it has to be set before the first
    // window opens. It captures this test object, which is why cleanup() takes it away again.
    TfrmQuotariumMain::setBoxHandler(
        [this](TfrmQuotariumMain::BoxKind kind, const QString&, const QString& text) {
            if (kind == TfrmQuotariumMain::BoxKind::Question)
                questions_ << text;
            return answers_.isEmpty() ? false : answers_.takeFirst();
        });
}

void TestUndoWindow::cleanup() {
    TfrmQuotariumMain::setBoxHandler({});
}

// FormActivate() is called directly, and pending events are handled before returning, so tests
// start with a window that has finished its start-up work.
std::unique_ptr<TfrmQuotariumMain> TestUndoWindow::open(const QString& folder) {
    auto window = std::make_unique<TfrmQuotariumMain>(folder);
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    return window;
}

void TestUndoWindow::undoAndRedoThroughKeysAndMenu() {
    Folder folder;
    auto window = open(folder.path());
    QAction* undo = ActionNamed(*window, u"mmUndo"_qs);
    QAction* redo = ActionNamed(*window, u"mmRedo"_qs);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), u"실행 취소"_qs);

    // The last card is selected at start.
    answers_ = {true};
    ActionNamed(*window, u"mmDeleteCitation"_qs)->trigger();
    // Card 4 is gone, leaving 1, 2 and 3.
    QCOMPARE(cards(*window)->model()->rowCount(), 3);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), u"실행 취소: 인용구 삭제"_qs);

    // Shortcuts are matched only in the active window, so the key clicks below have to wait for
    // it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(cards(*window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cards(*window)->model()->rowCount(), 4);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3, 4}));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), u"다시 실행: 인용구 삭제"_qs);

    // Redo has two shortcuts, Ctrl+Shift+Z and Ctrl+Y. The undo between them brings card 4 back so
    // that the second one has something to redo.
    QTest::keyClick(cards(*window), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3}));
    QTest::keyClick(cards(*window), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3, 4}));
    QTest::keyClick(cards(*window), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3}));
    QCOMPARE(cards(*window)->model()->rowCount(), 3);
    QVERIFY(!redo->isEnabled());
}

void TestUndoWindow::offeredUndoRunsUndo() {
    Folder folder;
    auto window = open(folder.path());
    auto* offer = window->findChild<QPushButton*>(u"btnUndoOffer"_qs);
    QVERIFY(offer);
    // The button must be hidden first, or its being visible after the deletion would prove
    // nothing.
    QVERIFY(!offer->isVisible());
    answers_ = {true};
    ActionNamed(*window, u"mmDeleteAllContents"_qs)->trigger();
    QCOMPARE(cards(*window)->model()->rowCount(), 0);
    QVERIFY(offer->isVisible());
    QCOMPARE(offer->text(), u"되돌리기"_qs);
    QTest::mouseClick(offer, Qt::LeftButton);
    // Taking the offer also withdraws it, so the same undo cannot be clicked twice.
    QVERIFY(!offer->isVisible());
    QCOMPARE(cards(*window)->model()->rowCount(), 4);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3, 4}));
}

void TestUndoWindow::undoSurvivesRestart() {
    Folder folder;
    {
        // The block ends the first window's life before the second opens on the same folder, so
        // the undo step can only come from what was stored there.
        auto window = open(folder.path());
        answers_ = {true};
        ActionNamed(*window, u"mmDeleteCitation"_qs)->trigger();
        window->close();
    }
    auto window = open(folder.path());
    QAction* undo = ActionNamed(*window, u"mmUndo"_qs);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), u"실행 취소: 인용구 삭제"_qs);
    undo->trigger();
    QCOMPARE(cards(*window)->model()->rowCount(), 4);
    // Column 0 shows the card's number: the restored card is again number 4 in the last row, not a
    // new number 5.
    QCOMPARE(cards(*window)->model()->index(3, 0).data().toString(), u"4"_qs);
}

void TestUndoWindow::trashDialogRestoresWithTheOwnNumber() {
    Folder folder;
    auto window = open(folder.path());
    // Row 1 is card 2. A card from the middle shows that restoring brings back its own number and
    // does not append it as 5.
    cards(*window)->setCurrentIndex(cards(*window)->model()->index(1, 0));
    answers_ = {true};
    ActionNamed(*window, u"mmDeleteCitation"_qs)->trigger();
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 3, 4}));

    // Stays -1 if the dialog was never reached, so the comparison after the action fails in that
    // case too.
    int listed = -1;
    // The action does not return until the dialog closes, so the steps inside it are scheduled
    // beforehand and run in the dialog's own event loop. A failed check in the lambda leaves only
    // the lambda.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<TfrmTrash*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<TfrmTrash*>(QApplication::activeModalWidget());
        auto* list = dialog->findChild<QTreeWidget*>(u"lvTrash"_qs);
        listed = list->topLevelItemCount();
        list->topLevelItem(0)->setSelected(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"btnRestore"_qs), Qt::LeftButton);
        // The row must leave the trash list at once, while the dialog is still open.
        QCOMPARE(list->topLevelItemCount(), 0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"btnClose"_qs), Qt::LeftButton);
    });
    ActionNamed(*window, u"mmShowTrash"_qs)->trigger();
    QCOMPARE(listed, 1);
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(cards(*window)->model()->rowCount(), 4);
}

void TestUndoWindow::restoreThroughTheRealFileDialog() {
    Folder folder;
    const QString backup = folder.dir.filePath(u"data/quotarium_20261201.tagdb"_qs);
    QFile file(backup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A UTF-8 byte order mark followed by a single card, whose citation is looked for in the list
    // after the restore.
    file.write("\xEF\xBB\xBF<i><s>X</s><c>restored</c></i>\r\n");
    file.close();
    auto window = open(folder.path());

    // Carries the result out of the lambda; it stays false if the file dialog did not appear or
    // opened with another filter or folder.
    bool dialogSeen = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The backups are listed first, in the data folder.
        dialogSeen =
            dialog->nameFilters().first() == u"Quotarium 백업 (*.tagdb)"_qs &&
            dialog->directory().absolutePath() == QDir(folder.dir.filePath(u"data"_qs)).absolutePath();
        ChooseInFileDialog(dialog, backup);
    });
    answers_ = {true};
    ActionNamed(*window, u"mmRestoreBackup"_qs)->trigger();
    QVERIFY(dialogSeen);
    QCOMPARE(questions_.size(), 1);
    // The question must state both counts, 1 card in the backup against 4 now, before the cards
    // are replaced.
    QVERIFY(questions_.first().contains(u"백업의 인용구: 1개\n지금의 인용구: 4개"_qs));
    QCOMPARE(cards(*window)->model()->rowCount(), 1);
    QCOMPARE(cards(*window)->model()->index(0, 1).data().toString(), u"restored"_qs);
    // The restore leaves exactly one file with this ending in the data folder.
    QCOMPARE(QDir(folder.dir.filePath(u"data"_qs)).entryList({u"*_복원전.tagdb"_qs}).size(), 1);
    QCOMPARE(ActionNamed(*window, u"mmUndo"_qs)->text(), u"실행 취소: 백업에서 복원하기"_qs);
    // The whole restore is one undo step: it removes the restored card and brings back all four
    // with their old numbers.
    ActionNamed(*window, u"mmUndo"_qs)->trigger();
    QCOMPARE(keys(folder.database()), (QList<qint64>{1, 2, 3, 4}));
}

QTEST_MAIN(TestUndoWindow)
#include "test_undowindow.moc"
