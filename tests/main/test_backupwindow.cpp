/*
 * Drives the main window on a throwaway portable folder and checks what a backup, an import, a
 * restore or an exit leaves behind: the files in data, the cards in the database, the status line
 * and the boxes shown. A test lays out its folder, opens the window on it, triggers a menu action
 * or key, and compares the results at once. Boxes go to a handler set in init(), which records
 * them in boxes_ and replies from answers_, so replies are queued before the action that asks. A
 * test that meets a file dialog posts a zero timer before triggering the action, because trigger()
 * returns after the dialog has closed.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/TextHelpers.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/FileDialogChoice.h"
#include "support/ScratchMount.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;
using Kind = TfrmQuotariumMain::BoxKind;

// One box the window wanted to show, as the handler recorded it. The title is dropped, so tests
// tell boxes apart by kind and text.
struct Box {
    Kind kind;
    QString text;
};

// The order matters: SomeCardsFile lists the same cards in the same order, and the deletion test
// expects the last of them to go. Between them they cover Korean text, a CRLF inside a quotation,
// an apostrophe and a source used twice.
const Cards SomeCards{
    {u"사랑은 오래 참고"_qs, u"A"_qs}, {u"첫 줄\r\n둘째 줄"_qs, u"B"_qs}, {u"it's"_qs, u"A"_qs}};

// A portable folder with cards; the automatic backup at exit as the test chooses.
struct Folder {
    // Removed with all its files when the Folder is destroyed. Tests declare the Folder before the
    // window, so the window goes first and never outlives its database.
    QTemporaryDir dir;
    // The settings file and the database are in place before a window opens on the folder. The two
    // sources given to the database are the ones SomeCards uses.
    explicit Folder(bool autoBackup, const Cards& cards = SomeCards) {
        LayOutPortableFolder(dir.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        // Set in both cases, so no test depends on the first-start default.
        settings.setAutoBackupOnExit(autoBackup);
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings);
        CreateTestDatabase(database(), cards, {u"A"_qs, u"B"_qs});
    }
    QString database() const { return dir.filePath(u"data/quotarium.db"_qs); }
    // The stamp is asked for on each call and not stored with the folder.
    QString dated() const { return dir.filePath(u"data/quotarium_"_qs + DateStamp() + u".tagdb"_qs); }
    // Finds dated backups, numbered older ones and files saved under a chosen name alike. A folder
    // with a matching name is not listed, and the names come sorted, which the comparison with two
    // files relies on.
    QStringList backups() const {
        return QDir(dir.filePath(u"data"_qs)).entryList({u"*.tagdb"_qs}, QDir::Files);
    }
};

// A file that cannot be opened gives an empty array, so a missing backup fails the comparison with
// the expected bytes. It is read without text mode, which keeps CRLF as two bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exact bytes a backup of SomeCards must have: one <i> element a card, the source before the
// quotation, CRLF after each element. The line break inside the second quotation and the
// apostrophe of the third stand unescaped.
const QByteArray SomeCardsFile("\xEF\xBB\xBF<i><s>A</s><c>\xEC\x82\xAC\xEB\x9E\x91\xEC\x9D\x80 "
                               "\xEC\x98\xA4\xEB\x9E\x98 \xEC\xB0\xB8\xEA\xB3\xA0</c></i>\r\n"
                               "<i><s>B</s><c>\xEC\xB2\xAB \xEC\xA4\x84\r\n\xEB\x91\x98\xEC\xA7\xB8 "
                               "\xEC\xA4\x84</c></i>\r\n"
                               "<i><s>A</s><c>it's</c></i>\r\n");
} // namespace

// QTest calls init() before and cleanup() after each test function, and again for each row that a
// _data slot supplies. The object itself lives through the whole run.
class TestBackupWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void altSWritesTheDatedBackup();
    void popupItemWritesTheDatedBackup();
    void exitWritesExactlyOneBackup_data();
    void exitWritesExactlyOneBackup();
    void exitWithoutAutomaticBackupWritesNothing();
    void failedBackupKeepsTheWindowOpen_data();
    void failedBackupKeepsTheWindowOpen();
    void importThroughTheRealFileDialog();
    void statusStaysOneLine();
    void saveAsThroughTheRealFileDialog();
    void altSWithoutCardsShowsOnlyTheNotice();
    void fullDiskNamesTheFileAndTheReason();
    void exitAfterADeletionKeepsTheOlderBackup();
    void restoreOfANamedPipeReturnsAtOnce();
    void restoreGivesLongTextsBackWhole();
    void restoreRefusesAFileThatIsNoBackup();

private:
    // The caller owns the window; resetting the pointer destroys it while the folder still exists.
    std::unique_ptr<TfrmQuotariumMain> open(const QString& folder);
    QStringList texts(Kind kind) const;
    // Boxes in the order they came, since init() or the last clear() in the test.
    QList<Box> boxes_;
    // Replies taken from the front, one a box, whatever its kind. With none left the handler
    // replies false. With {true} queued, a question that comes first gets true and the message
    // after it gets false.
    QList<bool> answers_;
};

void TestBackupWindow::init() {
    // Members keep their values from one test to the next, so leftovers are dropped here.
    boxes_.clear();
    answers_.clear();
    // The handler is static, shared by all windows, and captures this test object; cleanup() takes
    // it away again.
    TfrmQuotariumMain::setBoxHandler([this](Kind kind, const QString&, const QString& text) {
        boxes_.append({kind, text});
        return answers_.isEmpty() ? false : answers_.takeFirst();
    });
}

void TestBackupWindow::cleanup() {
    TfrmQuotariumMain::setBoxHandler({});
}

// FormActivate() is called by hand so that the start does not depend on the platform activating
// the window. Events are processed afterwards so that work queued by the start is done before the
// test acts.
std::unique_ptr<TfrmQuotariumMain> TestBackupWindow::open(const QString& folder) {
    auto window = std::make_unique<TfrmQuotariumMain>(folder);
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    return window;
}

// An empty list means no box of that kind came. Tests compare the whole list, so a second,
// unexpected box of the same kind fails them too.
QStringList TestBackupWindow::texts(Kind kind) const {
    QStringList out;
    for (const Box& box : boxes_)
        if (box.kind == kind)
            out << box.text;
    return out;
}

void TestBackupWindow::altSWritesTheDatedBackup() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    // A shortcut reaches its action in the active window alone, so the key press has to wait for
    // activation.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    // Read straight after the key press, with no waiting: the backup must be finished by the time
    // keyClick() returns.
    QCOMPARE(readFile(folder.dated()), SomeCardsFile);
    const QString report = u"자료를 "_qs + folder.dated() + u" 이름으로 Backup 했습니다."_qs;
    QCOMPARE(texts(Kind::Message), QStringList{report});
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(), report);
    QVERIFY(window->findChild<QWidget*>(u"ProgressPanel"_qs)->isHidden());
}

void TestBackupWindow::popupItemWritesTheDatedBackup() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    // The action is triggered directly, without opening the popup menu.
    ActionNamed(*window, u"pmSaveDataNow"_qs)->trigger();
    QCOMPARE(readFile(folder.dated()), SomeCardsFile);
    QCOMPARE(texts(Kind::Message).size(), 1);
}

void TestBackupWindow::exitWritesExactlyOneBackup_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("종료") << true;
    QTest::newRow("closing the window") << false;
}

// Counts how often one backup makes the store emit filtersCleared, then expects the exit to emit
// it just as often. If one backup gives 2 signals, an exit that backed up twice would give 4 and
// fail, even though the second file would overwrite the first with the same bytes.
void TestBackupWindow::exitWritesExactlyOneBackup() {
    QFETCH(bool, byMenu);
    Folder folder(true);
    auto window = open(folder.dir.path());
    // A search on screen is cleared before the backup.
    auto* search = window->findChild<QLineEdit*>(u"edSearch"_qs);
    search->setText(u"사랑"_qs);
    window->findChild<QPushButton*>(u"sbtnDoSearch"_qs)->click();
    QVERIFY(window->windowScreen().searchActive());
    // What one backup does to the store, measured on a backup by the menu.
    QSignalSpy cleared(&window->store(), &CardStore::filtersCleared);
    ActionNamed(*window, u"mmSaveAllDataNow"_qs)->trigger();
    // Measured instead of written down as a number, so the test holds however many signals one
    // backup gives. It must be above zero, or the comparison at the end would prove nothing.
    const qsizetype perBackup = cleared.size();
    QVERIFY(perBackup > 0);
    // Without this the file checked after the exit could be the one from the measurement.
    QVERIFY(QFile::remove(folder.dated()));
    // The same search is set up again so that the exit starts from the state in which the menu
    // backup was measured.
    search->setText(u"사랑"_qs);
    window->findChild<QPushButton*>(u"sbtnDoSearch"_qs)->click();
    QVERIFY(window->windowScreen().searchActive());
    // Drops the report of the measured backup; what is recorded from here on belongs to the exit.
    boxes_.clear();
    cleared.clear();

    if (byMenu)
        ActionNamed(*window, u"mmTerminate"_qs)->trigger();
    else
        QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(search->text().isEmpty());
    QVERIFY(!window->windowScreen().searchActive());
    // The status tells of the full list, not of the backup: clearing the search wrote it last.
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(), u"인용구 전체 목록입니다."_qs);
    QCOMPARE(folder.backups(), QStringList{QFileInfo(folder.dated()).fileName()});
    QCOMPARE(readFile(folder.dated()), SomeCardsFile);
    // Nothing is reported after the backup at exit, and it ran once.
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(cleared.size(), perBackup);

    // Exactly once: with the file taken away, nothing writes it again when the window goes.
    QVERIFY(QFile::remove(folder.dated()));
    // Destroys the window while its folder still exists, so a late backup would have somewhere to
    // go and be seen.
    window.reset();
    QCoreApplication::processEvents();
    QVERIFY(folder.backups().isEmpty());
}

void TestBackupWindow::exitWithoutAutomaticBackupWritesNothing() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    ActionNamed(*window, u"mmTerminate"_qs)->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(folder.backups().isEmpty());
    QVERIFY(boxes_.isEmpty());
}

void TestBackupWindow::failedBackupKeepsTheWindowOpen_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("종료") << true;
    QTest::newRow("closing the window") << false;
}

// A folder bearing the backup's name makes the write fail for any user, while missing write
// permission would not stop root.
void TestBackupWindow::failedBackupKeepsTheWindowOpen() {
    QFETCH(bool, byMenu);
    Folder folder(true);
    // A folder stands where the file should go.
    QVERIFY(QDir().mkpath(folder.dated()));
    auto window = open(folder.dir.path());
    if (byMenu)
        ActionNamed(*window, u"mmTerminate"_qs)->trigger();
    else
        QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    // One error box and no success message: the failure is reported once, and the exit stops
    // there.
    QCOMPARE(texts(Kind::PlatformError).size(), 1);
    QVERIFY(texts(Kind::Message).isEmpty());

    // Once the file can be written, the exit goes through.
    QVERIFY(QDir().rmdir(folder.dated()));
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(readFile(folder.dated()), SomeCardsFile);
}

void TestBackupWindow::importThroughTheRealFileDialog() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    ActionNamed(*window, u"mmSaveAllDataNow"_qs)->trigger();
    QVERIFY(QFile::exists(folder.dated()));
    boxes_.clear();

    // The dialog lists quotarium.tagdb first, and offers the program's own backups as well.
    bool dialogSeen = false;
    // trigger() below stays in the dialog's own event loop until a file is chosen, so this has to
    // be queued first and runs inside that loop. Capturing locals by reference holds because
    // trigger() returns before they go.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A mismatch is kept in the flag instead of ending the lambda, so the dialog is still
        // answered and trigger() can return. The flag is checked afterwards.
        dialogSeen =
            dialog->nameFilters() ==
                QStringList({u"Quotarium V1 (quotarium.tagdb)"_qs, u"Quotarium 백업 (*.tagdb)"_qs}) &&
            dialog->directory().absolutePath() == QDir(folder.dir.filePath(u"data"_qs)).absolutePath();
        ChooseInFileDialog(dialog, folder.dated());
    });
    answers_ = {true};
    ActionNamed(*window, u"mmLoadOldVersionData"_qs)->trigger();
    QVERIFY(dialogSeen);
    QCOMPARE(texts(Kind::Question), QStringList{u"Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?"_qs});
    QCOMPARE(texts(Kind::Message), QStringList{u"3개 인용구를 불러왔습니다."_qs});
    // An import adds to the collection and does not skip cards it already holds: 3 cards and the
    // same 3 again make 6.
    QCOMPARE(ReadCards(folder.database()), SomeCards + SomeCards);
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"6 인용구"_qs);
}

void TestBackupWindow::statusStaysOneLine() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    auto* status = window->findChild<QLabel*>(u"StatusPanel1"_qs);
    // Taken before the long text, as the measure for both sizes afterwards.
    const int height = window->statusBar()->sizeHint().height();
    const QSize size = window->size();
    // The status of a restored card: a long quotation with line breaks.
    const QString citation = u"첫 줄\r\n둘째 줄\r셋째\n"_qs + QString(2000, u'가');
    window->windowScreen().showStatus(citation + u" / 출처"_qs);
    QCoreApplication::processEvents();
    // Each kind of line break becomes one space, CRLF included, and the 2000 characters are kept
    // in full, not cut.
    QCOMPARE(status->text(), u"첫 줄 둘째 줄 셋째 "_qs + QString(2000, u'가') + u" / 출처"_qs);
    QCOMPARE(window->statusBar()->sizeHint().height(), height);
    QCOMPARE(window->size(), size);
}

void TestBackupWindow::saveAsThroughTheRealFileDialog() {
    Folder folder(false);
    auto window = open(folder.dir.path());
    const QString data = QDir(folder.dir.filePath(u"data"_qs)).absolutePath();
    bool dialogSeen = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog must save, and must still ask before it overwrites a file.
        dialogSeen = dialog->acceptMode() == QFileDialog::AcceptSave &&
                     !dialog->testOption(QFileDialog::DontConfirmOverwrite) &&
                     dialog->nameFilters() == QStringList{u"tagdb (*.tagdb)"_qs} &&
                     dialog->directory().absolutePath() == data;
        // The name is given without an extension; the file is expected with .tagdb added.
        ChooseInFileDialog(dialog, data + u"/내 백업"_qs);
    });
    ActionNamed(*window, u"N34"_qs)->trigger();
    QVERIFY(dialogSeen);
    const QString written = data + u"/내 백업.tagdb"_qs;
    QCOMPARE(readFile(written), SomeCardsFile);
    QCOMPARE(texts(Kind::Message), QStringList{u"자료를 "_qs + written + u" 이름으로 Backup 했습니다."_qs});
}

void TestBackupWindow::altSWithoutCardsShowsOnlyTheNotice() {
    Folder folder(false, Cards{});
    auto window = open(folder.dir.path());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(texts(Kind::Message), QStringList{u"자료가 없어서 Backup을 하지 않았습니다."_qs});
    QVERIFY(texts(Kind::PlatformError).isEmpty());
    // The status line must not claim a backup either, since it shares its wording with the message
    // box.
    QVERIFY(!window->findChild<QLabel*>(u"StatusPanel1"_qs)->text().contains(u"Backup 했습니다"_qs));
    QVERIFY(folder.backups().isEmpty());
}

// The whole program folder on a disk that is full but for a few kilobytes: Alt+S says which file could
// not be written and why, and reports no backup.
void TestBackupWindow::fullDiskNamesTheFileAndTheReason() {
    ScratchMount disk = ScratchMount::tmpfs(2048);
    // Where the disk cannot be set up, the test is skipped and gives the reason.
    if (!disk.ok())
        QSKIP(qPrintable(disk.whyNot()));
    // 100 quotations of 300 Hangul syllables, 3 bytes each in UTF-8, come to 90,000 bytes before
    // any tags: far more than the 8192 bytes freed below.
    Cards cards;
    for (int i = 0; i < 100; ++i)
        cards.append({QString(300, QChar(u'가' + i)), u"S"_qs});
    const QString dir = disk.path();
    LayOutPortableFolder(dir, QString());
    SettingsRecord settings = FirstStartSettings();
    settings.setAutoBackupOnExit(false);
    QVERIFY(SaveSettings(dir + u"/quotarium.ini"_qs, settings).ok);
    QVERIFY(CreateTestDatabase(dir + u"/data/quotarium.db"_qs, cards, {u"S"_qs}));
    // Opened while there is still room, so that the start itself does not meet the full disk.
    auto window = open(dir);
    // Full, then a little room made: the backup begins and runs out of space on the way.
    QFile filler(dir + u"/filler"_qs);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // Flushing after each block brings the failure out here; otherwise bytes could wait in the
    // buffer and the loop would run past the limit.
    while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
    }
    filler.close();
    // Cutting two blocks of 4096 off the end leaves room to begin the backup but not to finish it.
    QVERIFY(filler.resize(filler.size() - 8192));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    const QString dated = dir + u"/data/quotarium_"_qs + DateStamp() + u".tagdb"_qs;
    QCOMPARE(texts(Kind::PlatformError),
             QStringList{u"파일을 쓸 수 없습니다: "_qs + dated + u"\nNo space left on device"_qs});
    QVERIFY(texts(Kind::Message).isEmpty());
    QVERIFY(!QFileInfo::exists(dated));
    // Nothing half-written is left behind.
    QVERIFY(
        QDir(dir + u"/data"_qs).entryList({u"*.tagdb"_qs, u".*"_qs}, QDir::Files | QDir::Hidden).isEmpty());
    // The window has its database on the mounted disk, so it is gone before the disk is.
    window.reset();
}

// A card deleted by mistake, then the program closed: the day's backup with the card stays beside the
// new one.
void TestBackupWindow::exitAfterADeletionKeepsTheOlderBackup() {
    Folder folder(true);
    auto window = open(folder.dir.path());
    ActionNamed(*window, u"mmSaveAllDataNow"_qs)->trigger();
    QCOMPARE(readFile(folder.dated()), SomeCardsFile);
    answers_ = {true};
    ActionNamed(*window, u"mmDeleteCitation"_qs)->trigger();
    // The deletion takes the last card, so the first two remain.
    QCOMPARE(ReadCards(folder.database()), SomeCards.first(2));
    boxes_.clear();

    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(boxes_.isEmpty());
    // The older backup moves to a numbered name, and the new one takes the plain dated name.
    const QString kept = u"quotarium_"_qs + DateStamp() + u".1.tagdb"_qs;
    // Sorted by name: after the common stem, "1" comes before "t", so the kept file is first.
    QCOMPARE(folder.backups(), (QStringList{kept, QFileInfo(folder.dated()).fileName()}));
    QCOMPARE(readFile(folder.dir.filePath(u"data/"_qs + kept)), SomeCardsFile);
    // Cutting the expected file at its last <i> leaves exactly the first two cards.
    QCOMPARE(readFile(folder.dated()), SomeCardsFile.first(SomeCardsFile.lastIndexOf("<i>")));
}

// Choosing a named pipe for "이전 버전 자료 가져오기" gives the system's refusal instead of a window
// that waits for a writer for good.
void TestBackupWindow::restoreOfANamedPipeReturnsAtOnce() {
    Folder folder(false);
    const QString pipe = folder.dir.filePath(u"data/quotarium.tagdb"_qs);
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // A program that simply opened the chosen file would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto window = open(folder.dir.path());
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ChooseInFileDialog(dialog, pipe);
    });
    answers_ = {true};
    ActionNamed(*window, u"mmLoadOldVersionData"_qs)->trigger();
    QCOMPARE(texts(Kind::PlatformError),
             QStringList{u"파일을 열 수 없습니다: "_qs + pipe + u"\nNot a regular file"_qs});
    QVERIFY(texts(Kind::Message).isEmpty());
    QCOMPARE(ReadCards(folder.database()), SomeCards);
}

// Cards longer than the editor's limits, as the importers store them, backed up with Alt+S and restored
// through the real file dialog: every text comes back whole.
void TestBackupWindow::restoreGivesLongTextsBackWhole() {
    // 29 characters and 59 letters make a source of 88 characters; its colon, comma and brackets
    // must come back as they were.
    const QString title = u"긴 제목: 부제가 붙은 책 (저자 하나, 저자 둘) "_qs + QString(59, u'a');
    const Cards cards{{QString(3999, u'인'), title}, {u"짧은 인용"_qs, u"A"_qs}};
    Folder folder(false, cards);
    auto window = open(folder.dir.path());
    ActionNamed(*window, u"mmSaveAllDataNow"_qs)->trigger();
    QVERIFY(QFile::exists(folder.dated()));
    // The collection changes after the backup.
    answers_ = {true};
    // One card goes, so the question has different counts to show: 2 in the backup, 1 at present.
    ActionNamed(*window, u"mmDeleteCitation"_qs)->trigger();
    QCOMPARE(ReadCards(folder.database()).size(), 1);
    boxes_.clear();

    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        ChooseInFileDialog(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), folder.dated());
    });
    answers_ = {true};
    ActionNamed(*window, u"mmRestoreBackup"_qs)->trigger();
    QCOMPARE(texts(Kind::Question).size(), 1);
    QVERIFY(texts(Kind::Question).first().contains(u"백업의 인용구: 2개\n지금의 인용구: 1개"_qs));
    // A restore replaces the collection. Adding to it, as the import does, would leave 3 cards
    // here instead of 2.
    QCOMPARE(ReadCards(folder.database()), cards);
    QVERIFY(texts(Kind::Message).first().startsWith(u"백업의 인용구 2개로 바꾸었습니다."_qs));
}

// A text file given the backups' extension is refused before the question, and the cards stay.
void TestBackupWindow::restoreRefusesAFileThatIsNoBackup() {
    Folder folder(false);
    const QString readme = folder.dir.filePath(u"data/README.tagdb"_qs);
    QFile file(readme);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last line holds tags a backup also uses, but its <i> is not closed and has no <c>. Their
    // presence must not be enough to pass for a backup.
    file.write("# Quotarium\n\nKeeps quotations as citation cards.\n\n## Backup files\n\n<i><s>source</s>\n");
    file.close();
    auto window = open(folder.dir.path());
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        ChooseInFileDialog(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), readme);
    });
    // A yes is waiting, so if the question were asked after all, the restore would go on and show
    // in the cards.
    answers_ = {true};
    ActionNamed(*window, u"mmRestoreBackup"_qs)->trigger();
    QVERIFY(texts(Kind::Question).isEmpty());
    QCOMPARE(texts(Kind::Message), QStringList{u"백업 파일이 아닙니다: README.tagdb"_qs});
    QCOMPARE(ReadCards(folder.database()), SomeCards);
    // A refused file must not leave a copy of this name pattern in data.
    QVERIFY(QDir(folder.dir.filePath(u"data"_qs)).entryList({u"*_복원전.tagdb"_qs}).isEmpty());
}

QTEST_MAIN(TestBackupWindow)
#include "test_backupwindow.moc"
