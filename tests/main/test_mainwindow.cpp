/*
 * Drives the real main window against a temporary portable folder and checks what a user would
 * meet: lists, counts, colours, menus, status texts, message boxes and the rows left in the
 * database. Tests build a Folder and mostly call open(), which shows and activates a window on it;
 * those that look at the window before activation construct it directly. Message boxes go to a
 * handler set in init(), which records them in boxes_ and replies from answers_, so they do not
 * block. Editors and dialogs are modal, so a test queues a timer first and triggers the command
 * second; the timer's callback then finds the active modal widget and works it.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainPages.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TableViewModel.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quotarium;

namespace {
// One call of the box handler, kept for later comparison. The handler also receives a title, which
// is dropped, so tests can compare only the kind and the text.
struct Box {
    TfrmQuotariumMain::BoxKind kind;
    QString text;
};

// A portable folder with cards and sources, settings chosen by the test.
struct Folder {
    // QTemporaryDir deletes the directory when it is destroyed. Declare the Folder before the
    // window in a test: locals die in reverse order, so the window closes its files before they
    // vanish.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    // The folder is laid out first because the settings and the database are written into it.
    // Cards and the source list are passed separately, so a test with sources of its own gives
    // both: a card under "<B>" goes with the list {"<B>"}.
    explicit Folder(bool showSource = true, const QList<std::pair<QString, QString>>& cards = defaultCards(),
                    const QStringList& sources = {u"A"_qs, u"B"_qs, u"C"_qs}) {
        LayOutPortableFolder(dir.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        settings.setShowSourceInContents(showSource);
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings);
        CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs), cards, sources);
    }

    // Many tests count on these exact rows: four cards, numbered 1 to 4 in this order, with source
    // A on the first and the last. Renaming A therefore changes rows 0 and 3, and a card added
    // from the last row takes source A. Changing the data means changing those expectations.
    static QList<std::pair<QString, QString>> defaultCards() {
        return {{u"사랑은 오래 참고"_qs, u"A"_qs},
                {u"second"_qs, u"B"_qs},
                {u"third"_qs, u"C"_qs},
                {u"fourth"_qs, u"A"_qs}};
    }
};

// What a label puts on the screen: its text as it stands, or what remains of it once Qt has read it
// as markup.
QString shownText(const QLabel* label) {
    // Lets a test compare a label with the user's own text. If the label treats that text as
    // markup, the tags disappear from the result and the comparison fails.
    const QString text = label->text();
    // With AutoText, Qt decides from the text itself whether it is markup, so the same question is
    // put to Qt here. A label set to PlainText falls through to the raw text, whatever tags it
    // contains.
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    // Rendering drops tags and decodes entities: "<b>굵게</b> &amp;" comes out as "굵게 &", which no
    // longer equals the quotation that was stored.
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Sends everything written to standard error into a file while it lives.
class StandardErrorCapture {
public:
    // The order matters. The temporary file has to be open before it has a handle, the flush sends
    // text already buffered to its old destination, and dup() keeps a copy of descriptor 2 before
    // dup2() replaces it. Working on the descriptor catches direct writes as well as those made
    // through stderr.
    StandardErrorCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    // A failing QVERIFY returns from the test function at once, possibly before text() is called.
    // Restoring here gives the later tests their standard error back in that case too.
    ~StandardErrorCapture() { restore(); }
    // Ends the capture and returns what was caught; output written afterwards goes to the real
    // standard error. The seek is needed because the duplicated descriptor shares its file
    // position with file_, which therefore stands at the end of what was written.
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    // Can be called repeatedly: text() and the destructor both come through here, and only the
    // first call does anything.
    void restore() {
        if (saved_ < 0)
            return;
        // Bytes still in the buffer have to go out while descriptor 2 points at the file,
        // otherwise they would land on the real standard error and be absent from text().
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        // Marks the redirection as undone, so a second call does not close a descriptor number
        // that may belong to something else by then.
        saved_ = -1;
    }
    // Removed from the disk by QTemporaryFile when the capture is destroyed.
    QTemporaryFile file_;
    // Copy of the original descriptor 2 while the redirection is in force, and -1 when there is
    // nothing to put back.
    int saved_ = -1;
};

// Reads the background of a cell. The sampled point lies two pixels inside the right edge at half
// height, so the cell's text must end before it. The row must be scrolled into view, since only
// the visible viewport is grabbed; visualRect() uses the same viewport coordinates, which match
// image pixels at a device pixel ratio of 1.
QRgb pixelOf(DataGrid* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    const QImage image = grid->viewport()->grab().toImage();
    return image.pixel(cell.right() - 2, cell.center().y());
}
} // namespace

// Qt Test runs the private slots by itself: init() before and cleanup() after each test function,
// once per data row where there is a matching _data slot. open() is declared outside the slots
// section, so it is not taken for a test.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithListsCountsAndLastCard();
    void menuItems_data();
    void menuItems();
    void menuStructure();
    void toolbarButtonsHaveHintsAndPictures();
    void cellColours();
    void emptyAreaColours();
    void resizeColumns_data();
    void resizeColumns();
    void sourcesPanelToggle();
    void alwaysOnTopToggle();
    void startFailures_data();
    void startFailures();
    void newerFileOpensReadOnly_data();
    void newerFileOpensReadOnly();
    void missingSettingsFileGoesOn();
    void insertKeyRunsAddWithSourceOnce();
    void addAndModifyThroughTheRealWindow();
    void savedCardIsSelectedAndScrolledTo_data();
    void savedCardIsSelectedAndScrolledTo();
    void continuousInputReopensEditorUntilCancelled();
    void searchBySourceItemDoesNothing();
    void escapeInCardListShowsAllCards();
    void searchBarKeysAndColour();
    void sourceDoubleClickListsItsCards();
    void emptyCardsThroughMenu();
    void modelsAreSound();
    void footerShown();
    void unreadableFooterNamedInKorean_data();
    void unreadableFooterNamedInKorean();
    void leftoversOfCutOffWritesGoAtStart();
    void qtButtonsSpeakKorean();
    void renameSourceThroughTheDialog();
    void aboutBoxesLeaveStayOnTop_data();
    void aboutBoxesLeaveStayOnTop();
    void userTextShownAsItStands();
    void statusBarStaysOneLineHigh();
    void teardownFreesListsBeforeTheStore();
    void sourceTitlesLightUpUnderTheMouse();
    void continuousInputFollowsAnAccessibleToggle();
    void cardThatCouldNotBeStoredIsGivenBack();
    void pastedSourceKeepsNoHalfCharacter();
    void windowShowsTheProgramIcon();

private:
    std::unique_ptr<TfrmQuotariumMain> open(const QString& folder);
    // Boxes reported since init(), oldest first. Tests check the size as well as the texts, so an
    // unexpected extra box fails them.
    QList<Box> boxes_;
    // Replies for coming boxes, taken from the front. A plain message uses one up just as a
    // question does, so fill this right before the command whose question it is meant for.
    QList<bool> answers_;
};

void TestMainWindow::init() {
    boxes_.clear();
    answers_.clear();
    // The handler captures this test object and is set on the class, not on one window, so it also
    // covers boxes raised while a window is being constructed. cleanup() takes it out again after
    // each test.
    TfrmQuotariumMain::setBoxHandler(
        [this](TfrmQuotariumMain::BoxKind kind, const QString&, const QString& text) {
            boxes_.append({kind, text});
            // With no reply prepared, a question counts as refused. A test that wants a deletion
            // to go ahead has to put true into answers_ first.
            return answers_.isEmpty() ? false : answers_.takeFirst();
        });
}

void TestMainWindow::cleanup() {
    // An empty handler brings back the window's real message boxes. userTextShownAsItStands() does
    // the same in mid-test to look at one, and repeating it here does no harm.
    TfrmQuotariumMain::setBoxHandler({});
}

// Brings a window up on the folder and returns once pending events are handled, so that widths and
// colours can be read straight away. The result of FormActivate() is dropped: a test about a
// failing start calls it directly. Boxes raised during the start are already in boxes_ when this
// returns.
std::unique_ptr<TfrmQuotariumMain> TestMainWindow::open(const QString& folder) {
    auto window = std::make_unique<TfrmQuotariumMain>(folder);
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    return window;
}

void TestMainWindow::startsWithListsCountsAndLastCard() {
    Folder folder;
    auto window = open(folder.path());
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(window->windowTitle(), u"Quotarium - 인용 카드 관리"_qs);
    QCOMPARE(window->minimumSize(), QSize(540, 480));
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    QCOMPARE(cards->model()->rowCount(), 4);
    QCOMPARE(sources->model()->rowCount(), 3);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(cards->model()->index(row, 0).data().toString(), QString::number(row + 1));
    QCOMPARE(cards->model()->index(0, 1).data().toString(), u"사랑은 오래 참고"_qs);
    // Rows count from 0 and card numbers from 1, so row 3 holds card number 4. The grid's current
    // row and the store's selected number must name the same card, since commands act on the
    // selection.
    QCOMPARE(cards->currentIndex().row(), 3);
    QCOMPARE(window->store().SelectedCardIdx(), u"4"_qs);
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalSource"_qs)->text(), u"3 출처"_qs);
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"4 인용구"_qs);
    const QStringList titles{u"번호"_qs, u"인용구"_qs, u"출처"_qs};
    for (int c = 0; c < 3; ++c)
        QCOMPARE(cards->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    QCOMPARE(sources->model()->headerData(1, Qt::Horizontal).toString(), u"출처 / 발췌한 곳"_qs);
    QCOMPARE(sources->columnWidth(0), 50);
    QCOMPARE(sources->columnWidth(1), 260);
    auto* pages = window->findChild<QTabWidget*>(u"PageControlContents"_qs);
    QCOMPARE(pages->tabText(pages->currentIndex()), u"인용 카드"_qs);
    QCOMPARE(pages->tabText(1), u"꼬리말"_qs);
    QCOMPARE(window->findChild<QTabWidget*>(u"PageControlSources"_qs)->tabText(0), u"출처 목록"_qs);
    QVERIFY(window->findChild<QLabel*>(u"StatusPanel0"_qs)->text().isEmpty());
    QVERIFY(!ActionNamed(*window, u"mmHideSourcesPanel"_qs)->isChecked());
    QVERIFY(window->findChild<QTabWidget*>(u"PageControlSources"_qs)->isVisible());
}

// Builds one data row for each item in the menu tables, so an item added there is tested without a
// change here.
void TestMainWindow::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("hasCommand");
    for (const MenuTable& table : MainMenuTables()) {
        for (const MenuRow& row : table.rows) {
            if (!row.isItem())
                continue;
            // The byte array made by toLatin1() lives only until the end of this statement, which
            // is enough because Qt Test keeps its own copy of the row name. The cast of row.run
            // records only whether a command is set, not which one.
            QTest::newRow(row.name.toLatin1().constData())
                << row.name << row.caption << row.shortcut << bool(row.run);
        }
    }
}

void TestMainWindow::menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, hasCommand);
    Folder folder;
    // The window is neither shown nor activated: names, captions and shortcuts have to be complete
    // after construction alone.
    TfrmQuotariumMain window(folder.path());
    QAction* item = ActionNamed(window, name);
    QVERIFY(item);
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    // Undo and redo follow the history, which a new window has not read yet.
    const bool followsHistory = name == u"mmUndo"_qs || name == u"mmRedo"_qs;
    QVERIFY(item->isEnabled() || followsHistory);
    // This value comes from the table rather than from the action, so an item that is listed
    // without a command fails here even if its caption and shortcut are right.
    QVERIFY(hasCommand);
}

// Checks the menus twice: some against lists written out here, which catches an unintended change
// of the tables, and then all of them against the tables, which catches a menu built differently
// from its table.
void TestMainWindow::menuStructure() {
    Folder folder;
    TfrmQuotariumMain window(folder.path());
    QStringList top;
    for (QAction* menu : window.menuBar()->actions())
        top << menu->text();
    QCOMPARE(top,
             (QStringList{u"프로그램"_qs, u"설정"_qs, u"출처"_qs, u"인용구"_qs, u"사이트"_qs, u"기타"_qs}));

    // Separators stand where the tables put them.
    const auto layoutOf = [](QMenu* menu) {
        // Describes one level of a menu: "-" for a separator, the caption for a submenu, the
        // object name for an item. The `listed` names built from the tables further down use the
        // same notation, so the two lists can be compared directly.
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? u"-"_qs : a->menu() ? a->text() : a->objectName());
        return items;
    };
    QMenu* program = window.menuBar()->actions().at(0)->menu();
    QCOMPARE(layoutOf(program),
             (QStringList{u"mmAboutQuotarium"_qs, u"mmAboutOstra"_qs, u"-"_qs, u"mmHideSourcesPanel"_qs,
                          u"mmHideReadingPane"_qs, u"-"_qs, u"mmAlwaysOntop"_qs, u"-"_qs,
                          u"mmRestoreBackup"_qs, u"-"_qs, u"mmTerminate"_qs}));
    QMenu* other = window.menuBar()->actions().at(5)->menu();
    QCOMPARE(layoutOf(other), (QStringList{u"N32"_qs, u"N33"_qs, u"-"_qs, u"특수 기능"_qs}));
    QMenu* special = other->actions().last()->menu();
    QCOMPARE(layoutOf(special), (QStringList{u"자료 비우기"_qs, u"-"_qs, u"mmLoadOldVersionData"_qs}));
    QCOMPARE(layoutOf(special->actions().first()->menu()),
             (QStringList{u"mmDeleteAllSources"_qs, u"mmDeleteAllContents"_qs}));
    QMenu* cards = window.menuBar()->actions().at(3)->menu();
    // Counts the direct entries of the quotation menu, separators included. With 10 separators, 31
    // entries are items or submenus; adding an item at this level raises the 41.
    QCOMPARE(cards->actions().size(), 41);
    QCOMPARE(layoutOf(cards).count(u"-"_qs), 10);

    // Every menu and context menu stands as its table lists it, in its order.
    QCOMPARE(window.menuBar()->actions().size(), 6);
    // The index serves both lists: a table that is not a popup must stand at the same position as
    // its menu in the menu bar. A popup table put in front of the main menus would shift them and
    // fail the comparison below.
    for (qsizetype i = 0; i < MainMenuTables().size(); ++i) {
        const MenuTable& table = MainMenuTables().at(i);
        QMenu* menu = nullptr;
        QStringList listed;
        for (const MenuRow& row : table.rows) {
            // Finds the menu through its first direct item, by asking the action which objects it
            // was added to and keeping the first QMenu among them. The depth has to be 0, because
            // a deeper item would lead to a submenu instead.
            if (!menu && row.isItem() && row.depth == 0) {
                for (QObject* holder : ActionNamed(window, row.name)->associatedObjects())
                    menu = menu ? menu : qobject_cast<QMenu*>(holder);
            }
            // Rows of greater depth belong to submenus. They are left out because layoutOf() does
            // not descend, and a submenu appears in its parent only by its caption.
            if (row.depth == 0)
                listed << (row.submenu ? row.caption : row.name.isEmpty() ? u"-"_qs : row.name);
        }
        QVERIFY2(menu, qPrintable(table.title));
        // The table's title is used in two ways: a context menu carries it as its object name and
        // has no visible title, while a main menu shows it and must be the very object in the menu
        // bar.
        if (table.popup)
            QCOMPARE(menu->objectName(), table.title);
        else
            QCOMPARE(menu, window.menuBar()->actions().at(i)->menu());
        QCOMPARE(menu->title(), table.popup ? QString() : table.title);
        QCOMPARE(layoutOf(menu), listed);
    }
}

void TestMainWindow::toolbarButtonsHaveHintsAndPictures() {
    Folder folder;
    TfrmQuotariumMain window(folder.path());
    const QList<std::pair<QString, QString>> buttons{
        {u"sbtnHideSourcesList"_qs, u"출처 목록 감추기"_qs},
        {u"sbtnShowSourcesList"_qs, u"출처 목록 보이기"_qs},
        {u"sbtnViewInBrowser"_qs, u"보이는 인용구를 브라우저로 보기"_qs},
        {u"stbnSaveToCitation"_qs, u"티스토리 인용 카드로 저장하기 (HTML)"_qs},
        {u"sbtnSaveToImage"_qs, u"이미지로 저장하기"_qs},
        {u"sbtnAddCitationWithSourceSelected"_qs, u"새 인용구 추가"_qs},
        {u"sbtnModifyCitationSelected"_qs, u"선택한 인용구 수정"_qs},
    };
    for (const auto& [name, hint] : buttons) {
        auto* button = window.findChild<QToolButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->toolTip(), hint);
        // A screen reader cannot describe a picture, so the hint has to serve as the accessible
        // name too.
        QCOMPARE(button->accessibleName(), hint);
        QVERIFY2(!button->icon().isNull(), qPrintable(name));
        // An icon that is not null may still fail to produce a picture, for instance when its file
        // cannot be found. Asking for a 32 by 32 pixmap makes it render.
        QVERIFY(!button->icon().pixmap(32, 32).isNull());
    }
    // These controls are looked at one by one because they differ from the table above: two have a
    // caption of their own, and the check box and the clear picture are not tool buttons.
    auto* all = window.findChild<QToolButton*>(u"sbtnViewAllContents"_qs);
    QCOMPARE(all->text(), u"전체"_qs);
    QCOMPARE(all->toolTip(), u"전체 인용구 보기"_qs);
    QCOMPARE(window.findChild<QWidget*>(u"ckbContinurousInput"_qs)->toolTip(), u"연속으로 입력하기"_qs);
    QCOMPARE(window.findChild<QLabel*>(u"imgClear"_qs)->toolTip(), u"다시 검색"_qs);
    auto* footer = window.findChild<QToolButton*>(u"sbtnEditFooter"_qs);
    QCOMPARE(footer->text(), u"티스토리 인용 카드용 꼬리말 설정 (메모장)"_qs);
    QCOMPARE(footer->toolTip(), u"메모장에서 편집하고 저장하세요."_qs);
}

void TestMainWindow::cellColours() {
    Folder folder;
    auto window = open(folder.path());
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    const QColor white = DataGrid::WindowColor();
    QCOMPARE(QColor(pixelOf(cards, 3, 1)), QColor(0x5A, 0x7B, 0xAE)); // the selected last card
    QCOMPARE(QColor(pixelOf(cards, 0, 1)), white);
    // Switches only the search state, without filtering, so all four rows stay and can be
    // compared. Unselected rows turn light blue while selected row 3 keeps its darker blue: the
    // selection takes precedence over the search colour.
    window->windowScreen().setSearchActive(true);
    QCOMPARE(QColor(pixelOf(cards, 0, 1)), QColor(0xDF, 0xEF, 0xFF));
    QCOMPARE(QColor(pixelOf(cards, 3, 1)), QColor(0x5A, 0x7B, 0xAE));
    window->windowScreen().setSearchActive(false);
    QCOMPARE(QColor(pixelOf(cards, 0, 1)), white);
    // The source list: the selected row light blue, the others in the window colour.
    QCOMPARE(QColor(pixelOf(sources, 0, 1)), QColor(0xDF, 0xEF, 0xFF));
    QCOMPARE(QColor(pixelOf(sources, 1, 1)), white);

    // The text colours are asked for directly, since pixelOf() samples a spot of background and
    // says nothing about the letters.
    const auto selected = DataGrid::cellColors(DataGrid::Kind::Cards, true, true, white);
    QCOMPARE(selected.text, QColor(Qt::white));
    QCOMPARE(DataGrid::cellColors(DataGrid::Kind::Sources, true, false, white).text, QColor(Qt::black));
}

void TestMainWindow::emptyAreaColours() {
    Folder folder;
    // Built without open(), because the state before activation is part of the test: the card
    // list's empty area has the button-face colour until FormActivate() and the window colour
    // after it, while the source list has the window colour throughout.
    TfrmQuotariumMain window(folder.path());
    auto* cards = window.findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window.findChild<DataGrid*>(u"DBGridSources"_qs);
    QCOMPARE(cards->emptyAreaColor(), DataGrid::ButtonFaceColor());
    QCOMPARE(sources->emptyAreaColor(), DataGrid::WindowColor());
    window.show();
    QVERIFY(window.FormActivate());
    QCOMPARE(cards->emptyAreaColor(), DataGrid::WindowColor());
    QCOMPARE(sources->emptyAreaColor(), DataGrid::WindowColor());
}

void TestMainWindow::resizeColumns_data() {
    QTest::addColumn<bool>("showSource");
    QTest::addColumn<int>("sourceWidth");
    QTest::newRow("source column shown") << true << 150;
    // A hidden source column is narrowed to 1 pixel instead of being removed, so column 2 still
    // exists and the width formula holds in both cases.
    QTest::newRow("source column hidden") << false << 1;
}

void TestMainWindow::resizeColumns() {
    QFETCH(bool, showSource);
    QFETCH(int, sourceWidth);
    Folder folder(showSource);
    auto window = open(folder.path());
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    QCOMPARE(cards->columnWidth(0), 60);
    QCOMPARE(cards->columnWidth(2), sourceWidth);
    // The quotation column takes what the others leave, less 24 pixels. For a list 600 wide that
    // is 600 - 60 - 150 - 24 = 366 with the source column shown, and 600 - 60 - 1 - 24 = 515 with
    // it hidden.
    QCOMPARE(cards->columnWidth(1), cards->width() - 60 - sourceWidth - 24);
    // Every resize of the window sizes the columns again.
    window->resize(window->width() + 200, window->height());
    // The new window size reaches the list by way of the layout and its events, so they have to be
    // handled before the widths are read.
    QCoreApplication::processEvents();
    QCOMPARE(cards->columnWidth(1), cards->width() - 60 - sourceWidth - 24);
}

void TestMainWindow::sourcesPanelToggle() {
    Folder folder;
    auto window = open(folder.path());
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* panel = window->findChild<QTabWidget*>(u"PageControlSources"_qs);
    auto* hide = window->findChild<QToolButton*>(u"sbtnHideSourcesList"_qs);
    auto* show = window->findChild<QToolButton*>(u"sbtnShowSourcesList"_qs);
    QVERIFY(!show->isVisible());
    // Both this width and the freed width have to be read while the panel is visible. With a
    // column of 366, a panel of 310 and a handle of 5, the column must measure 681 after hiding.
    const int before = cards->columnWidth(1);
    // The panel's width and the splitter's handle beside it.
    const int freed = panel->width() + window->pages().splitter()->handleWidth();
    // No events are processed between this click and the width check, so the columns must be sized
    // within the click itself and not by a later resize event.
    QTest::mouseClick(hide, Qt::LeftButton);
    // The quotation column takes the freed width at once.
    QCOMPARE(cards->columnWidth(1), before + freed);
    QVERIFY(!panel->isVisible());
    QVERIFY(!hide->isVisible());
    QVERIFY(show->isVisible());
    QVERIFY(ActionNamed(*window, u"mmHideSourcesPanel"_qs)->isChecked());
    // The menu item and the two buttons share one state. The button's click has checked the item,
    // so triggering it now unchecks it and brings the panel back.
    ActionNamed(*window, u"mmHideSourcesPanel"_qs)->trigger();
    QVERIFY(panel->isVisible());
    QVERIFY(!show->isVisible());
    QVERIFY(!ActionNamed(*window, u"mmHideSourcesPanel"_qs)->isChecked());
    QCOMPARE(cards->columnWidth(1), before);
}

void TestMainWindow::alwaysOnTopToggle() {
    Folder folder;
    auto window = open(folder.path());
    QVERIFY(!window->windowScreen().isAlwaysOnTop());
    ActionNamed(*window, u"mmAlwaysOntop"_qs)->trigger();
    QVERIFY(window->windowScreen().isAlwaysOnTop());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a top-level window when its window flags change, so the toggle has to show it
    // again. Without that, the flag would be right and the window gone.
    QVERIFY(window->isVisible());
    window->windowScreen().leaveAlwaysOnTop();
    QVERIFY(!window->windowScreen().isAlwaysOnTop());
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestMainWindow::startFailures_data() {
    // For two rows the damage is a path below the folder, which gets removed; "contents" is
    // instead the name of a table to drop. The three rows stop the start at three different
    // points, each with its own message.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("no data folder") << u"data"_qs << u"Error : DB Connection"_qs;
    QTest::newRow("no database file") << u"data/quotarium.db"_qs << u"Error : sources DB Connection"_qs;
    QTest::newRow("no contents table") << u"contents"_qs << u"Error : contents DB Connection"_qs;
}

void TestMainWindow::startFailures() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    Folder folder;
    if (damage == u"contents"_qs) {
        // The connection is local to this block, so it is gone before the window opens the same
        // file.
        SqliteConnection db;
        QVERIFY(db.open(folder.dir.filePath(u"data/quotarium.db"_qs)));
        QVERIFY(db.execute("DROP TABLE contents"));
    } else if (damage == u"data"_qs) {
        QVERIFY(QDir(folder.dir.filePath(damage)).removeRecursively());
    } else {
        QVERIFY(QFile::remove(folder.dir.filePath(damage)));
    }
    TfrmQuotariumMain window(folder.path());
    // The signal is sent during FormActivate(), so the spy has to be in place before that call.
    QSignalSpy ending(&window, &TfrmQuotariumMain::storeOpenFailed);
    window.show();
    StandardErrorCapture standardError;
    // Called directly because open() would discard the result, and a false return is one of the
    // things to check.
    QVERIFY(!window.FormActivate());
    // The box keeps the program's words; standard error tells the engine's reason.
    const QString told = standardError.text();
    // The second condition is needed because any string contains the empty string: with no error
    // text at all, the first condition alone would pass.
    QVERIFY2(told.contains(window.store().errorText()) && !window.store().errorText().isEmpty(),
             qPrintable(told));
    QVERIFY2(told.contains(folder.dir.filePath(u"data/quotarium.db"_qs)), qPrintable(told));
    QCOMPARE(ending.size(), 1);
    QCOMPARE(boxes_.size(), damage == u"data"_qs ? 2 : 1); // without data/ the footer is missing too
    // The last box is compared because, without the data folder, the box about the footer comes
    // before the one about the database.
    QCOMPARE(boxes_.last().text, message);
    QCOMPARE(boxes_.last().kind, TfrmQuotariumMain::BoxKind::Message);
    QCOMPARE(window.findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 0);
    // The label still shows its initial word: counts are not filled in after a failed start, and
    // "0 인용구" would wrongly suggest an empty store.
    QCOMPARE(window.findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"Items"_qs);
}

void TestMainWindow::newerFileOpensReadOnly_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("failure");
    QTest::newRow("delete") << u"mmDeleteCitation"_qs << CardStore::DeleteCardFailed;
    QTest::newRow("empty cards") << u"mmDeleteAllContents"_qs << CardStore::EmptyCardsFailed;
}

void TestMainWindow::newerFileOpensReadOnly() {
    // A file a newer version wrote: the window says so once, shows the cards, and every change is
    // refused with its own message, the file left byte for byte as it was.
    QFETCH(QString, action);
    QFETCH(QString, failure);
    Folder folder;
    const QString file = folder.dir.filePath(u"data/quotarium.db"_qs);
    // SQLite keeps user_version in the file for the application's own use. A high number such as
    // 1000 makes the window take the file for one written by a newer version.
    QVERIFY(ExecuteOn(file, "PRAGMA user_version = 1000"));
    const auto bytesOf = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Read after the version was raised and before the window opens the file, so a change made by
    // the start, by the command or by closing shows up in the final comparison.
    const QByteArray bytes = bytesOf();
    auto window = open(folder.path());
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, TfrmQuotariumMain::BoxKind::Message);
    QCOMPARE(boxes_[0].text, TfrmQuotariumMain::NewerFileNotice);
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    QCOMPARE(cards->model()->rowCount(), 4);
    // Set only now, because the handler uses up one reply for each box: placed before open(), the
    // true would go to the notice and the question below would be refused.
    answers_ << true;
    ActionNamed(*window, action)->trigger();
    // The three boxes are the notice at the start, the question of the command and its failure
    // message. The question is still asked on a read-only file; the refusal comes from the store
    // afterwards.
    QCOMPARE(boxes_.size(), 3);
    QCOMPARE(boxes_.last().text, failure);
    QCOMPARE(cards->model()->rowCount(), 4);
    // The window is destroyed before the comparison, so that anything written while closing would
    // be noticed as well.
    window.reset();
    QCOMPARE(bytesOf(), bytes);
}

void TestMainWindow::missingSettingsFileGoesOn() {
    Folder folder;
    QVERIFY(QFile::remove(folder.dir.filePath(u"quotarium.ini"_qs)));
    auto window = open(folder.path());
    // A missing settings file is reported once and does not end the start: the store is opened and
    // its cards are listed all the same.
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, TfrmQuotariumMain::BoxKind::PlatformError);
    QCOMPARE(boxes_[0].text, u"I/O error 103"_qs);
    QVERIFY(!window->isMaximized());
    // Every setting is zero: the source column is 1 pixel wide.
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->columnWidth(2), 1);
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 4);
}

void TestMainWindow::insertKeyRunsAddWithSourceOnce() {
    Folder folder;
    auto window = open(folder.path());
    window->activateWindow();
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    cards->setFocus();
    // The start selects the last card, of source A. Moving up one row to source C shows that the
    // editor takes its source from the current selection and not from a fixed card.
    QTest::keyClick(cards, Qt::Key_Up); // the third card, source C
    QCOMPARE(window->store().SelectedCardIdx(), u"3"_qs);
    QStringList seen;
    int openings = 0;
    // The editor is modal: look at it and cancel it from the event loop.
    std::function<void()> closeEditor = [&] {
        // Runs from the event loop while the Insert key is being handled. It tries again every 10
        // ms until the editor is there, then cancels it, which lets the key press below return.
        // After the first opening it does not arm itself again.
        if (auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget())) {
            ++openings;
            seen << editor->windowTitle() << editor->findChild<QLineEdit*>(u"edSource"_qs)->text();
            editor->btnCancelClick();
        } else if (openings == 0) {
            QTimer::singleShot(10, closeEditor);
        }
    };
    // Queued before the key press: the modal editor keeps keyClick() from returning, so nothing
    // placed after that call could close it.
    QTimer::singleShot(0, closeEditor);
    QTest::keyClick(cards, Qt::Key_Insert);
    QTRY_COMPARE(openings, 1);
    // Gives a second opening caused by the same key press the chance to happen before the counter
    // is read again.
    QCoreApplication::processEvents();
    QCOMPARE(openings, 1);
    QCOMPARE(seen, (QStringList{u"새 인용 카드"_qs, u"C"_qs}));
}

void TestMainWindow::addAndModifyThroughTheRealWindow() {
    Folder folder;
    auto window = open(folder.path());
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    QStringList seen;
    // Types like a user in the modal editor, then confirms with F4.
    const auto typeInEditor = [&seen](const QString& source, const QString& citation) {
        // The callback runs after typeInEditor() has returned, so the two strings are captured by
        // value. Only `seen`, which belongs to the test function, is captured by reference.
        QTimer::singleShot(0, [&seen, source, citation] {
            auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
            if (!editor) {
                // Left in the list so that a missing editor appears in the comparison of `seen`
                // instead of passing unnoticed.
                seen << u"no editor"_qs;
                return;
            }
            seen << editor->windowTitle();
            // A null source means leaving the box as the editor filled it, as the modify step
            // below needs. An empty string that is not null would clear the box instead.
            auto* edSource = editor->findChild<QLineEdit*>(u"edSource"_qs);
            if (!source.isNull())
                edSource->setText(source);
            QWidget* memo = editor->findChild<QWidget*>(u"memoCitation"_qs);
            // Key code 0 with the text attached delivers the whole Korean string in one event, for
            // which a key code alone would not do.
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, citation);
            QApplication::sendEvent(memo, &typed);
            QTest::keyClick(memo, Qt::Key_F4);
        });
    };

    typeInEditor(u"새 출처"_qs, u"아는 것이 힘이다"_qs);
    window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    QCOMPARE(seen, QStringList{u"새 인용 카드"_qs});
    QCOMPARE(cards->model()->rowCount(), 5);
    QCOMPARE(cards->currentIndex().row(), 4);
    QCOMPARE(cards->model()->index(4, 1).data().toString(), u"아는 것이 힘이다"_qs);
    QCOMPARE(cards->model()->index(4, 2).data().toString(), u"새 출처"_qs);
    // The typed source was not in the list, so saving the card also adds it: three sources become
    // four, the new one at row 3.
    QCOMPARE(sources->model()->rowCount(), 4);
    QCOMPARE(sources->model()->index(3, 1).data().toString(), u"새 출처"_qs);
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"5 인용구"_qs);

    // A double click opens the selected card for modifying; the caret starts before the quotation.
    typeInEditor(QString(), u"추가 "_qs);
    // Mouse positions are relative to the viewport, as visualRect() is, so the centre of the cell
    // can be used as it is. Saving the previous card has left row 4 selected and in view.
    const QRect cell = cards->visualRect(cards->model()->index(4, 1));
    QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(seen.last(), u"인용 카드 수정"_qs);
    QCOMPARE(cards->model()->index(4, 1).data().toString(), u"추가 아는 것이 힘이다"_qs);
    // The count stays at five: the change was written into the existing card and did not create
    // another.
    QCOMPARE(cards->model()->rowCount(), 5);
}

void TestMainWindow::continuousInputReopensEditorUntilCancelled() {
    Folder folder;
    auto window = open(folder.path());
    QStringList log;
    int openings = 0;
    // Each opening of the editor: save the first two cards, then cancel with Esc.
    std::function<void()> watch = [&] {
        auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
        if (editor && editor->isVisible()) {
            // Counts a poll that finds an editor, not an editor as such. Both branches below
            // therefore have to close it within the same call, otherwise the next poll, 20 ms
            // later, would count it twice.
            ++openings;
            log << editor->findChild<QPushButton*>(u"btnAddModify"_qs)->text();
            QWidget* memo = editor->findChild<QWidget*>(u"memoCitation"_qs);
            if (openings <= 2) {
                QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("연속 %1").arg(openings));
                QApplication::sendEvent(memo, &typed);
                QTest::keyClick(memo, Qt::Key_F4);
            } else {
                QTest::keyClick(memo, Qt::Key_Escape);
            }
        }
        if (openings < 3)
            QTimer::singleShot(20, watch);
    };
    QTimer::singleShot(20, watch);
    window->findChild<QCheckBox*>(u"ckbContinurousInput"_qs)->click();
    window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    // The next editor opens within two seconds of each save, until one is cancelled.
    QTRY_COMPARE_WITH_TIMEOUT(openings, 3, 10000);
    QTest::qWait(2500);
    QCOMPARE(openings, 3);
    // The caption of the add button is the continuous one at all three openings, including the
    // third, which is then cancelled.
    QCOMPARE(log, QStringList(3, u"추가하고 연속 입력 (F4)"_qs));
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    // Four cards at the start plus the two saved ones. The third editor was left with Esc and
    // stores nothing.
    QCOMPARE(cards->model()->rowCount(), 6);
    QCOMPARE(cards->model()->index(5, 1).data().toString(), u"연속 2"_qs);
    // Each new card took the source of the card selected before it: the last card's, "A".
    QCOMPARE(cards->model()->index(5, 2).data().toString(), u"A"_qs);
}

void TestMainWindow::searchBySourceItemDoesNothing() {
    Folder folder;
    auto window = open(folder.path());
    // Triggering the item is accepted and changes nothing: no box, no status text, and all four
    // cards stay listed.
    ActionNamed(*window, u"pmSearchBySourceSelected"_qs)->trigger();
    QVERIFY(boxes_.isEmpty());
    QVERIFY(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text().isEmpty());
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 4);
}

void TestMainWindow::escapeInCardListShowsAllCards() {
    Folder folder;
    auto window = open(folder.path());
    window->windowScreen().setSearchText(u"second"_qs);
    window->findChild<QToolButton*>(u"sbtnViewAllContents"_qs); // present
    window->findChild<QLineEdit*>(u"edSearch"_qs)->setText(u"second"_qs);
    // Sends the signal of the Return key directly, so this step does not depend on the box having
    // the focus.
    QMetaObject::invokeMethod(window->findChild<QLineEdit*>(u"edSearch"_qs), "returnPressed");
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    QCOMPARE(cards->model()->rowCount(), 1);
    QVERIFY(window->windowScreen().searchActive());
    // Esc in the card list drops the filter and clears the search text. In the search box the same
    // key only empties the box and keeps the filter, as searchBarKeysAndColour() checks.
    QTest::keyClick(cards, Qt::Key_Escape);
    QCOMPARE(cards->model()->rowCount(), 4);
    QVERIFY(!window->windowScreen().searchActive());
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(), u"인용구 전체 목록입니다."_qs);
    QVERIFY(window->windowScreen().searchText().isEmpty());
}

void TestMainWindow::searchBarKeysAndColour() {
    Folder folder;
    auto window = open(folder.path());
    window->activateWindow();
    auto* box = window->findChild<QLineEdit*>(u"edSearch"_qs);
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* pages = window->findChild<QTabWidget*>(u"PageControlContents"_qs);
    // Starts on the other page, with the focus elsewhere and old text in the box, so that each of
    // the three effects of F7 is a visible change.
    pages->setCurrentIndex(1);
    cards->setFocus();
    // F7 selects the card page, empties the box and puts the focus there.
    box->setText(u"old"_qs);
    QTest::keyClick(window.get(), Qt::Key_F7);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(box->text().isEmpty());
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->palette().color(QPalette::Base), QColor(0xDF, 0xEF, 0xFF));

    // The blanks around the word must be trimmed: as typed, "  사랑 " begins with two spaces and
    // occurs in no card, while "사랑" matches exactly one.
    box->setText(u"  사랑 "_qs);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(cards->model()->rowCount(), 1);
    QVERIFY(window->windowScreen().searchActive());
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(), u"검색 결과입니다. (1장)"_qs);
    // The counts keep the totals of the whole store.
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"4 인용구"_qs);

    // Esc in the box and the clear picture empty it and keep the filter.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(box->text().isEmpty());
    QCOMPARE(cards->model()->rowCount(), 1);
    box->setText(u"x"_qs);
    QTest::mouseClick(window->findChild<QLabel*>(u"imgClear"_qs), Qt::LeftButton);
    QVERIFY(box->text().isEmpty());
    QCOMPARE(cards->model()->rowCount(), 1);

    // A blank search is refused and the list keeps its state.
    QTest::mouseClick(window->findChild<QPushButton*>(u"sbtnDoSearch"_qs), Qt::LeftButton);
    // The box is still empty from the click on the clear picture, which makes this the blank
    // search. It costs one message, and the earlier result of one card stays listed.
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, u"검색할 출처나 인용구를 입력하세요!"_qs);
    QCOMPARE(cards->model()->rowCount(), 1);

    cards->setFocus();
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(box->palette().color(QPalette::Base), DataGrid::WindowColor());
    QTest::mouseClick(window->findChild<QToolButton*>(u"sbtnViewAllContents"_qs), Qt::LeftButton);
    QCOMPARE(cards->model()->rowCount(), 4);
    QVERIFY(!window->windowScreen().searchActive());
}

void TestMainWindow::sourceDoubleClickListsItsCards() {
    // Made so that a search for "A" meets all three cases: the first card has it in the quotation,
    // the second as its source, and the third nowhere. Two cards are expected.
    Folder folder(true, {{u"A는 시작"_qs, u"B"_qs}, {u"둘"_qs, u"A"_qs}, {u"셋"_qs, u"C"_qs}});
    auto window = open(folder.path());
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    const QRect cell = sources->visualRect(sources->model()->index(0, 1));
    QTest::mouseDClick(sources->viewport(), Qt::LeftButton, {}, cell.center());
    // The ordinary search: a quotation containing the source text comes too.
    QCOMPARE(cards->model()->rowCount(), 2);
    QCOMPARE(window->windowScreen().searchText(), u"A"_qs);
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(), u"<A>의 인용구 모음입니다. (2장)"_qs);
    QCOMPARE(QColor(pixelOf(cards, 0, 1)), QColor(0xDF, 0xEF, 0xFF));
}

void TestMainWindow::emptyCardsThroughMenu() {
    Folder folder;
    auto window = open(folder.path());
    // Confirms the question the command is about to ask; without it the handler would reply false
    // and the cards would stay.
    answers_ << true;
    ActionNamed(*window, u"mmDeleteAllContents"_qs)->trigger();
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, u"Quotarium의 모든 인용구 목록을 지금 비우시겠습니까?"_qs);
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 0);
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"0 인용구"_qs);
    // Emptying the cards leaves the source list alone, so the three sources remain although no
    // card uses them.
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalSource"_qs)->text(), u"3 출처"_qs);
    QVERIFY(window->store().InsertCard({.citation = u"new"_qs, .source = u"N"_qs}));
    window->store().RefreshLists();
    // The emptied cards keep their numbers in the trash: the new card takes the next one.
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->index(0, 0).data().toString(),
             u"5"_qs);
}

void TestMainWindow::modelsAreSound() {
    Folder folder;
    auto window = open(folder.path());
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    // The testers follow the models from here on and check that the signals for inserted and
    // removed rows agree with the row counts. In QtTest mode a breach is reported as a failure of
    // this test.
    QAbstractItemModelTester cardTester(cards->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester sourceTester(sources->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(window->store().InsertCard({.citation = u"multi\nline"_qs, .source = u"D"_qs}));
    // The card and the entry in the source list are stored by separate calls, and the lists on the
    // screen follow with RefreshLists().
    QVERIFY(window->store().AddSourceIfAbsent(u"D"_qs));
    window->store().RefreshLists();
    window->store().ShowLastCard();
    QCOMPARE(cards->model()->rowCount(), 5);
    QCOMPARE(cards->currentIndex().row(), 4);
    // A quotation's line breaks show as spaces in its one-line row.
    QCOMPARE(cards->model()->index(4, 1).data().toString(), u"multi line"_qs);
    QVERIFY(window->store().DeleteCard(u"5"_qs));
    window->store().RefreshLists();
    QCOMPARE(cards->model()->rowCount(), 4);
    // The deleted card was the current one and the last, so the current row has to move back from
    // 4 to 3 and not point past the end.
    QCOMPARE(cards->currentIndex().row(), 3);
    // Deleting the only card of source D leaves D in the source list: the three sources of the
    // folder and this one.
    QCOMPARE(sources->model()->rowCount(), 4);
}

void TestMainWindow::footerShown() {
    Folder folder;
    QFile footer(folder.dir.filePath(u"data/quotarium_foot.txt"_qs));
    QVERIFY(footer.open(QIODevice::WriteOnly));
    footer.write("\xEF\xBB\xBF<p>꼬리말 첫 줄</p>\r\n");
    footer.close();
    // Constructing the window is enough: the footer is read before any activation. The byte order
    // mark must not show in the box, and the line end \r\n arrives there as \n.
    TfrmQuotariumMain window(folder.path());
    auto* memo = window.findChild<QPlainTextEdit*>(u"memoFoot"_qs);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), u"<p>꼬리말 첫 줄</p>\n"_qs);
    QVERIFY(boxes_.isEmpty());
}

// The box of a footer that cannot be opened says so in the window's language, names the file and
// gives the system's reason on the next line; the window comes up all the same.
void TestMainWindow::unreadableFooterNamedInKorean_data() {
    // An empty reason means that the system's wording is not fixed for this case; the test then
    // asks only for some text on a single line.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"missing"_qs << u"No such file or directory"_qs;
    QTest::newRow("a folder in its place") << u"folder"_qs << QString();
}

void TestMainWindow::unreadableFooterNamedInKorean() {
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    Folder folder;
    const QString footer = folder.dir.filePath(u"data/quotarium_foot.txt"_qs);
    // Removed in both cases, since a folder can be made in its place only when the name is free.
    QFile::remove(footer);
    if (damage == u"folder"_qs)
        QVERIFY(QDir().mkdir(footer));
    auto window = open(folder.path());
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].kind, TfrmQuotariumMain::BoxKind::PlatformError);
    const QString sentence = u"파일을 열 수 없습니다: "_qs + footer + u"\n"_qs;
    QVERIFY2(boxes_[0].text.startsWith(sentence), qPrintable(boxes_[0].text));
    // What follows the known sentence is the system's reason alone. Cutting it off by length lets
    // it be compared whole, so extra words after it would be noticed.
    const QString given = boxes_[0].text.mid(sentence.size());
    QVERIFY2(reason.isEmpty() ? !given.trimmed().isEmpty() && !given.contains(u'\n') : given == reason,
             qPrintable(given));
    QVERIFY(window->findChild<QPlainTextEdit*>(u"memoFoot"_qs)->toPlainText().isEmpty());
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 4);
}

// A write killed half-way (a backup, the settings, a card picture) leaves a hidden temporary file
// beside its target, as large as what it had written. The next start removes those that nobody has
// written to for a minute, in every folder the program writes by itself, and nothing else.
void TestMainWindow::leftoversOfCutOffWritesGoAtStart() {
    Folder folder;
    const QString program = folder.path();
    // Left by a write that was killed: a child process begins each file and dies before it is done.
    const auto killedWrite = [](const QString& target) {
        // SIGKILL cannot be handled, so no destructor runs in the child and its half-written
        // temporary file stays behind. Only if opening or writing fails does the child reach
        // _exit(1), which skips the exit handlers and buffers it inherited from the test program.
        const pid_t child = ::fork();
        if (child == 0) {
            FileWriter writer(target);
            if (writer.open() && writer.write(QByteArray(100 * 1024, 'x')))
                ::kill(::getpid(), SIGKILL);
            ::_exit(1);
        }
        // True only if the child was made, was waited for and died from a signal. A child that
        // ended through _exit(1) gives false, so a write that failed by itself does not pass for a
        // killed one.
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    };
    const auto hidden = [](const QString& dir) {
        // Hidden files are listed only when the Hidden flag is given; the entries "." and ".."
        // would match the pattern as well and are shut out.
        return QDir(dir).entryList({u".*"_qs}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const auto backdate = [](const QString& path, int seconds) {
        // Sets both the access and the modification time into the past, so a file can look old
        // without waiting: 300 seconds is well beyond the minute after which a leftover counts as
        // abandoned.
        const timespec then{::time(nullptr) - seconds, 0};
        const timespec times[2] = {then, then};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    const QStringList folders{program, program + u"/data"_qs, program + u"/images"_qs};
    QVERIFY(killedWrite(program + u"/quotarium.ini"_qs));
    QVERIFY(killedWrite(program + u"/data/quotarium_20240101.tagdb"_qs));
    QVERIFY(killedWrite(program + u"/images/사랑은_1.jpg"_qs));
    for (const QString& dir : folders) {
        // One hidden file in each folder shows that the killed write left its file beside the
        // target. It also makes first() on the next line meaningful.
        QCOMPARE(hidden(dir).size(), 1);
        QVERIFY(backdate(dir + u'/' + hidden(dir).first(), 5 * 60));
    }
    // Another copy of the program is writing its backup right now: that file stays.
    const QStringList before = hidden(program + u"/data"_qs);
    QVERIFY(killedWrite(program + u"/data/quotarium_20240102.tagdb"_qs));
    // Now the data folder holds the old leftover and the fresh one. Taking out the name noted
    // before leaves the fresh file, whose generated name the test does not know in advance.
    QStringList writing = hidden(program + u"/data"_qs);
    writing.removeOne(before.first());
    QCOMPARE(writing.size(), 1);
    // A file of the user's that only looks alike stays, however old.
    const QString mine = program + u"/data/.quotarium-notes.tmp"_qs;
    QVERIFY(WriteFileAtomically(mine, "mine").ok);
    QVERIFY(backdate(mine, 5 * 60));

    auto window = open(program);
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(hidden(program), QStringList());
    QCOMPARE(hidden(program + u"/images"_qs), QStringList());
    QStringList left = hidden(program + u"/data"_qs);
    // removeOne() returns true only if the name was there, which proves that the user's file
    // survived. What remains in the list must be exactly the file still being written.
    QVERIFY(left.removeOne(u".quotarium-notes.tmp"_qs));
    QCOMPARE(left, writing);
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->model()->rowCount(), 4);
}

void TestMainWindow::qtButtonsSpeakKorean() {
    // No main window is needed, and the box is not shown: the words on its standard buttons come
    // from the translators installed in the application. The checks use startsWith() because a
    // shortcut letter may follow the word.
    QVERIFY(InstallKoreanQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, u"확인"_qs, u"?"_qs, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(u"예"_qs));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(u"아니요"_qs));
}

void TestMainWindow::aboutBoxesLeaveStayOnTop_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::newRow("program") << u"mmAboutQuotarium"_qs << u"About"_qs;
    QTest::newRow("product family") << u"mmAboutOstra"_qs << u"Project Ostra Version Information"_qs;
}

void TestMainWindow::aboutBoxesLeaveStayOnTop() {
    QFETCH(QString, item);
    QFETCH(QString, title);
    Folder folder;
    auto window = open(folder.path());
    window->ToggleAlwaysOnTop();
    QVERIFY(window->windowScreen().isAlwaysOnTop());
    QString shown;
    // Starts as true so that the test fails if the callback finds no box. A false can only come
    // from looking at the window while the box is open.
    bool wasOnTop = true;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            wasOnTop = window->windowScreen().isAlwaysOnTop();
            box->close();
        }
    });
    ActionNamed(*window, item)->trigger();
    QCOMPARE(shown, title);
    QVERIFY(!wasOnTop);
    QVERIFY(!window->windowScreen().isAlwaysOnTop());
}

void TestMainWindow::renameSourceThroughTheDialog() {
    Folder folder;
    auto window = open(folder.path());
    // The dialog offers the source of the current card as the old name, so the choice of row 0
    // decides that A is renamed.
    window->store().displaySet().contents().setCurrentRow(0); // source A
    QString oldShown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        oldShown = dialog->findChild<QLineEdit*>(u"edSourceOld"_qs)->text();
        auto* edNew = dialog->findChild<QLineEdit*>(u"edSourceNew"_qs);
        // The blanks have to be trimmed; otherwise the cards would get a source that looks like B
        // but differs from it.
        edNew->setText(u"  B  "_qs);
        QTest::keyClick(edNew, Qt::Key_Return);
    });
    ActionNamed(*window, u"mmChangeSourceBatch"_qs)->trigger();
    QCOMPARE(oldShown, u"A"_qs);
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* sources = window->findChild<DataGrid*>(u"DBGridSources"_qs);
    QStringList cardSources;
    for (int row = 0; row < cards->model()->rowCount(); ++row)
        cardSources << cards->model()->index(row, 2).data().toString();
    // Cards 1 and 4 had source A and now have B. The second had B from the start, and the third
    // keeps C.
    QCOMPARE(cardSources, (QStringList{u"B"_qs, u"B"_qs, u"C"_qs, u"B"_qs}));
    QStringList listed;
    for (int row = 0; row < sources->model()->rowCount(); ++row)
        listed << sources->model()->index(row, 1).data().toString();
    // B was listed already: the list now holds it twice.
    QCOMPARE(listed, (QStringList{u"B"_qs, u"B"_qs, u"C"_qs}));
    QCOMPARE(window->findChild<QLabel*>(u"StatusPanel1"_qs)->text(),
             u"<출처 목록>의 출처를 일괄 변경했습니다. : B"_qs);
}

void TestMainWindow::userTextShownAsItStands() {
    // Contains a tag and an entity, so reading it as markup would change it in two ways: the bold
    // tags would vanish and "&amp;" would shrink to "&".
    const QString quotation = u"<b>굵게</b> &amp;"_qs;
    Folder folder(true, {{quotation, u"<B>"_qs}}, {u"<B>"_qs});
    auto window = open(folder.path());
    auto* status = window->findChild<QLabel*>(u"StatusPanel1"_qs);

    // "이 출처의 인용 카드만 보기" on the source "<B>".
    ActionNamed(*window, u"mmFindThisSource"_qs)->trigger();
    QCOMPARE(shownText(status), u"<<B>>의 인용구 모음입니다. (1장)"_qs);
    ActionNamed(*window, u"mmCopyCitation"_qs)->trigger();
    QCOMPARE(shownText(status), u"인용구를 복사했습니다. : "_qs + quotation);

    // The card's tooltip in the list.
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    const QRect cell = cards->visualRect(cards->model()->index(0, 1));
    // The event is made by hand in place of waiting for the mouse to rest. It carries the position
    // in the viewport, which finds the cell, and the one on the screen, which places the tip.
    QHelpEvent help(QEvent::ToolTip, cell.center(), cards->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(cards->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Qt shows a tooltip in a top-level label of its own, known only by this internal object
        // name. An older, hidden one may still exist, so visibility is checked too.
        if (widget->objectName() == u"qtooltip_label" && widget->isVisible())
            tip = qobject_cast<QLabel*>(widget);
    }
    QVERIFY(tip);
    QCOMPARE(shownText(tip), quotation);
    QToolTip::hideText();

    // A real message box of the window, as every command's message is shown.
    TfrmQuotariumMain::setBoxHandler({});
    QString boxShown;
    QTimer::singleShot(0, [&boxShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The name is the one Qt gives to the text label inside a message box. Reading the label
        // tells what is displayed, where text() of the box would return the string unchanged.
        boxShown = shownText(box->findChild<QLabel*>(u"qt_msgbox_label"_qs));
        box->accept();
    });
    window->windowScreen().showMessage(u"Error : "_qs + quotation);
    QCOMPARE(boxShown, u"Error : "_qs + quotation);
    QTimer::singleShot(0, [&boxShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxShown = shownText(box->findChild<QLabel*>(u"qt_msgbox_label"_qs));
        // Pressing No is what makes askYesNo() return false; the box is modal, so this has to be
        // queued before the question is asked.
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!window->windowScreen().askYesNo(u"확인"_qs, u"<B>를 지울까요?"_qs, Screen::Icon::Question));
    QCOMPARE(boxShown, u"<B>를 지울까요?"_qs);
}

void TestMainWindow::statusBarStaysOneLineHigh() {
    const QString quotation = u"첫째 줄\n둘째 줄\n셋째 줄"_qs;
    Folder folder(true, {{quotation, u"A"_qs}}, {u"A"_qs});
    auto window = open(folder.path());
    // Puts a short text into the status bar first, so the height taken as one line is that of a
    // bar with text in it.
    ActionNamed(*window, u"mmCopySource"_qs)->trigger();
    QCoreApplication::processEvents();
    const int oneLine = window->statusBar()->height();
    const int cardsHeight = window->findChild<DataGrid*>(u"DBGridContents"_qs)->height();

    ActionNamed(*window, u"mmCopyCitation"_qs)->trigger();
    // Makes a pending layout change take effect now. If the status bar had grown, the heights
    // below would already show it.
    window->layout()->activate();
    QCoreApplication::processEvents();
    // The clipboard holds the quotation whole; the status shows it on one line.
    QCOMPARE(window->windowScreen().clipboardText(), quotation);
    QCOMPARE(shownText(window->findChild<QLabel*>(u"StatusPanel1"_qs)),
             u"인용구를 복사했습니다. : 첫째 줄 둘째 줄 셋째 줄"_qs);
    QCOMPARE(window->statusBar()->height(), oneLine);
    // The height alone could be held down by the layout. The size hint shows that the bar does not
    // even ask for more than one line.
    QCOMPARE(window->statusBar()->sizeHint().height(), oneLine);
    QCOMPARE(window->findChild<DataGrid*>(u"DBGridContents"_qs)->height(), cardsHeight);
}

void TestMainWindow::teardownFreesListsBeforeTheStore() {
    Folder folder;
    auto window = open(folder.path());
    QStringList gone;
    for (DataGrid* grid : window->findChildren<DataGrid*>()) {
        const QString name = grid->objectName();
        // The name is copied into the callback, because destroyed() is sent when only the QObject
        // part is left and the grid can no longer be used as one.
        connect(grid, &QObject::destroyed, [&gone, name] { gone << name; });
        QAbstractItemModel* model = grid->model();
        connect(model, &QObject::destroyed, [&gone, name] { gone << name + u" model"_qs; });
    }
    connect(&window->store(), &QObject::destroyed, [&gone] { gone << u"store"_qs; });
    window.reset();
    // The lists ask their models for rows while they are taken down: the store must still be there.
    QCOMPARE(gone.size(), 5);
    QCOMPARE(gone.last(), u"store"_qs);
}

void TestMainWindow::sourceTitlesLightUpUnderTheMouse() {
    Folder folder;
    auto window = open(folder.path());
    for (const char* name : {"DBGridSources", "DBGridContents"}) {
        auto* grid = window->findChild<DataGrid*>(QString::fromLatin1(name));
        QHeaderView* header = grid->horizontalHeader();
        // A spot of each title away from its caption.
        const auto spot = [header](int section) {
            // Four pixels in from the left edge of the title and four up from its lower edge, in
            // the coordinates of the header's viewport.
            return QPoint(header->sectionViewportPosition(section) + 4, header->height() - 4);
        };
        const QImage before = header->grab().toImage();
        // The hover the window system sends when the mouse rests on the second title.
        QHoverEvent hover(QEvent::HoverMove, spot(1), header->mapToGlobal(spot(1)), QPoint(-1, -1));
        QApplication::sendEvent(header, &hover);
        const QImage under = header->grab().toImage();
        // Only the source list lights its title; no list lights a title the mouse is not on.
        QCOMPARE(under.pixelColor(spot(1)) != before.pixelColor(spot(1)),
                 QByteArray(name) == "DBGridSources");
        QCOMPARE(under.pixelColor(spot(0)), before.pixelColor(spot(0)));
        QHoverEvent leave(QEvent::HoverLeave, QPoint(-1, -1), QPoint(-1, -1), spot(1));
        QApplication::sendEvent(header, &leave);
        QCOMPARE(header->grab().toImage().pixelColor(spot(1)), before.pixelColor(spot(1)));
        // A click on a title still selects nothing and runs nothing.
        const int row = grid->currentIndex().row();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, spot(1));
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QVERIFY(boxes_.isEmpty());
    }
}

void TestMainWindow::continuousInputFollowsAnAccessibleToggle() {
    Folder folder;
    auto window = open(folder.path());
    auto* box = window->findChild<QCheckBox*>(u"ckbContinurousInput"_qs);
    // As a screen reader does it: the box's toggle action, no click.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The state changes without a mouse or key event, so the window must follow the box's state
    // and not its clicks. The cycle started below shows that it does.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(box->isChecked());

    // Save one card; the cycle must open the editor again by itself, and is ended by a cancel.
    int openings = 0;
    QObject scope; // the watch ends with the test, whatever happens
    std::function<void()> watch = [&] {
        auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
        if (editor && editor->isVisible()) {
            // The first editor is saved with F4 and the second cancelled with Esc. Both are closed
            // within this call, so the next poll cannot count the same one again.
            ++openings;
            QWidget* memo = editor->findChild<QWidget*>(u"memoCitation"_qs);
            if (openings == 1) {
                QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, u"연속"_qs);
                QApplication::sendEvent(memo, &typed);
                QTest::keyClick(memo, Qt::Key_F4);
            } else {
                QTest::keyClick(memo, Qt::Key_Escape);
            }
        }
        if (openings < 2)
            QTimer::singleShot(20, &scope, watch);
    };
    QTimer::singleShot(20, &scope, watch);
    window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    QTRY_COMPARE_WITH_TIMEOUT(openings, 2, 10000);

    // Toggled off the same way, the cycle stays off.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!box->isChecked());
}

void TestMainWindow::cardThatCouldNotBeStoredIsGivenBack() {
    Folder folder;
    const QString file = folder.dir.filePath(u"data/quotarium.db"_qs);
    // The trigger makes SQLite refuse any new row in the contents table while reading still works:
    // the window starts normally and only the saving of a card fails.
    QVERIFY(ExecuteOn(
        file, "CREATE TRIGGER refuse BEFORE INSERT ON contents BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    auto window = open(folder.path());
    QStringList seen;
    int openings = 0;
    QObject scope; // the watch ends with the test, whatever happens
    std::function<void()> watch = [&] {
        auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
        if (editor && editor->isVisible()) {
            ++openings;
            auto* source = editor->findChild<QLineEdit*>(u"edSource"_qs);
            auto* memo = editor->findChild<CitationEdit*>(u"memoCitation"_qs);
            // Notes what the editor holds as it opens, before anything is typed: at the first
            // opening the selected card's source and no quotation, at the second what the user had
            // entered.
            seen << editor->windowTitle() + u" | "_qs + source->text() + u" | "_qs + memo->text();
            if (openings == 1) {
                source->setText(u"다시 쓸 출처"_qs);
                QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, u"지우면 안 되는 인용구"_qs);
                QApplication::sendEvent(memo, &typed);
            } else {
                // The file takes cards again: the user tries once more.
                QVERIFY(ExecuteOn(file, "DROP TRIGGER refuse"));
            }
            QTest::keyClick(memo, Qt::Key_F4);
        }
        if (openings < 2)
            QTimer::singleShot(20, &scope, watch);
    };
    QTimer::singleShot(20, &scope, watch);
    window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    QTRY_COMPARE(openings, 2);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, u"Error : 인용구를 저장할 수 없습니다!"_qs);
    QCOMPARE(seen, (QStringList{u"새 인용 카드 | A | "_qs,
                                u"새 인용 카드 | 다시 쓸 출처 | 지우면 안 되는 인용구"_qs}));
    // The four cards of the folder and one new one: the refused attempt left no row behind, and
    // the second stored the card once.
    QCOMPARE(ReadCards(file).size(), 5);
    QCOMPARE(ReadCards(file).last(), std::pair(u"지우면 안 되는 인용구"_qs, u"다시 쓸 출처"_qs));
}

void TestMainWindow::pastedSourceKeepsNoHalfCharacter() {
    Folder folder;
    auto window = open(folder.path());
    // The emoji takes two UTF-16 units. A plain cut at 60 would keep only its first half, an
    // invalid character, so the whole emoji has to go and 59 letters remain.
    const QString pasted = QString(59, u'a') + u"😀"_qs; // 61 units: the box holds 60
    bool done = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        auto* source = editor->findChild<QLineEdit*>(u"edSource"_qs);
        source->setFocus();
        // The editor opens with the selected card's source in this box. Selecting it makes the
        // paste replace it and not add to it.
        source->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
        QWidget* memo = editor->findChild<QWidget*>(u"memoCitation"_qs);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, u"인용구"_qs);
        QApplication::sendEvent(memo, &typed);
        QTest::keyClick(source, Qt::Key_F4);
        // Set at the very end, so the check after the click fails if no editor appeared or the
        // callback stopped early.
        done = true;
    });
    window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    QVERIFY(done);
    const QString stored = ReadCards(folder.dir.filePath(u"data/quotarium.db"_qs)).last().second;
    QCOMPARE(stored, QString(59, u'a'));
}

void TestMainWindow::windowShowsTheProgramIcon() {
    Folder folder;
    TfrmQuotariumMain window(folder.path());
    QVERIFY(!window.windowIcon().isNull());
    const QImage icon = window.windowIcon().pixmap(QSize(32, 32)).toImage();
    QVERIFY(!icon.isNull());
    // The card's blue border is drawn, not an empty square.
    QVERIFY(icon.pixelColor(16, 5).alpha() > 0);
}

// "지금 추가 (F4)" in the card editor, opened by the toolbar button (the selected card's source): the
// list's selection goes to the new card, which is brought into view, far below the card the list showed;
// while a search is listed and the new card does not pass it, the last card listed is selected. The
// plain add (Ctrl+N) keeps the current row, listed or not. The counts stay the totals of
// the whole store, and "_" and "%" in the search stay wildcards.
void TestMainWindow::savedCardIsSelectedAndScrolledTo_data() {
    // `rows` is the length of the list after saving and `selectedRow` counts from 0. The folder
    // has 300 cards, half of them even: unfiltered, the new card makes 301 and sits at row 300;
    // among the even ones it makes 151 and sits at row 150; if the search leaves it out, 150 rows
    // remain and the last is 149.
    QTest::addColumn<bool>("plainAdd");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("citation");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QString>("selectedCitation");
    const QString added = u"새로 적은 카드"_qs;
    QTest::newRow("toolbar, all cards listed") << false << QString() << added << 301 << 300 << added;
    QTest::newRow("Ctrl+N, all cards listed") << true << QString() << added << 301 << 0 << u"홀수 1"_qs;
    QTest::newRow("toolbar, search the new card passes")
        << false << u"짝수"_qs << u"짝수 번째 새 카드"_qs << 151 << 150 << u"짝수 번째 새 카드"_qs;
    QTest::newRow("Ctrl+N, search the new card passes")
        << true << u"짝수"_qs << u"짝수 번째 새 카드"_qs << 151 << 0 << u"짝수 2"_qs;
    QTest::newRow("toolbar, search leaves the new card out")
        << false << u"짝수"_qs << u"홀수 번째 새 카드"_qs << 150 << 149 << u"짝수 300"_qs;
    QTest::newRow("Ctrl+N, search leaves the new card out")
        << true << u"짝수"_qs << u"홀수 번째 새 카드"_qs << 150 << 0 << u"짝수 2"_qs;
    // Even numbers that begin with 3: 30, 32, 34, 36, 38 and 300.
    QTest::newRow("Ctrl+N, wildcards in the search")
        << true << u"짝_ 3%"_qs << u"짝수 3000"_qs << 7 << 0 << u"짝수 30"_qs;
}

void TestMainWindow::savedCardIsSelectedAndScrolledTo() {
    QFETCH(bool, plainAdd);
    QFETCH(QString, search);
    QFETCH(QString, citation);
    QFETCH(int, rows);
    QFETCH(int, selectedRow);
    QFETCH(QString, selectedCitation);
    QList<std::pair<QString, QString>> many;
    // Odd numbers get one word and even numbers the other, so a search for either word lists
    // exactly 150 cards. All share one source, which therefore does not influence the searches.
    for (int i = 1; i <= 300; ++i)
        many.append({(i % 2 ? u"홀수 "_qs : u"짝수 "_qs) + QString::number(i), u"A"_qs});
    Folder folder(true, many, {u"A"_qs});
    auto window = open(folder.path());
    // A small window shows only a few of the rows, so a new card at the end cannot be in view
    // unless the list scrolls to it.
    window->resize(800, 500);
    auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    if (!search.isEmpty()) {
        auto* box = window->findChild<QLineEdit*>(u"edSearch"_qs);
        box->setText(search);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(window->windowScreen().searchActive());
    }
    // The first card listed is selected, at the top of the list.
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(cards->currentIndex().row(), 0);
    // The current row alone does not tell where the list is scrolled; this confirms that row 0 is
    // also the topmost one visible.
    QCOMPARE(cards->rowAt(0), 0);

    // The same steps serve both ways of adding, and F4 closes the editor. It is queued here
    // because either command below returns only after that.
    QTimer::singleShot(0, [citation] {
        auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        QWidget* memo = editor->findChild<QWidget*>(u"memoCitation"_qs);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, citation);
        QApplication::sendEvent(memo, &typed);
        QTest::keyClick(memo, Qt::Key_F4);
    });
    if (plainAdd) {
        window->activateWindow();
        // Shortcuts reach only the active window, and activation may take a moment, so the test
        // waits for it before pressing Ctrl+N.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    } else {
        window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_qs)->click();
    }
    QCoreApplication::processEvents();

    // The card must be stored in all cases, also when the search keeps it out of the list; the
    // database is read directly because the list could not show that.
    QCOMPARE(ReadContentRows(folder.dir.filePath(u"data/quotarium.db"_qs)).last().citation, citation);
    QCOMPARE(cards->model()->rowCount(), rows);
    const QModelIndex current = cards->currentIndex();
    QCOMPARE(current.row(), selectedRow);
    QCOMPARE(cards->model()->index(selectedRow, 1).data().toString(), selectedCitation);
    // The current row and the selected rows are separate things in Qt. Both must point at the same
    // row, with no earlier selection left beside it.
    QVERIFY(cards->selectionModel()->isRowSelected(selectedRow, {}));
    QCOMPARE(cards->selectionModel()->selectedRows().size(), 1);
    // In view: the whole row lies inside the list's visible area.
    const QRect row = cards->visualRect(current);
    // Both corners are tested because a row cut off at the lower edge has its top inside the
    // viewport and its bottom outside. The left corners are enough, since only the vertical
    // position is in question.
    QVERIFY2(cards->viewport()->rect().contains(row.topLeft()) &&
                 cards->viewport()->rect().contains(row.bottomLeft()),
             qPrintable(u"row at %1, list %2 high"_qs.arg(row.top()).arg(cards->viewport()->height())));
    // Commands such as modify work on the store's selected number, so it has to follow the row
    // shown as selected.
    QCOMPARE(window->store().SelectedCardIdx(), cards->model()->index(selectedRow, 0).data().toString());
    QCOMPARE(window->findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"301 인용구"_qs);
}

// Supplies main() with a QApplication and runs the tests. The .moc file is included below because
// a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
