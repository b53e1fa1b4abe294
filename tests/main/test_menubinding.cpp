/*
 * Checks that the main window's controls lead to the commands the menu tables name. The tests
 * build a window over a fresh temporary folder, then hand runCommandsThrough a recorder that
 * appends to a list, so asking for a command leaves an entry that can be compared with the row's
 * own command. Menu items are checked against the tables first, and context menu items, buttons,
 * keys and double clicks are then compared with the menu items. The recorder goes in once the
 * window is built and, where FormActivate is called, after that call, so the list holds just what
 * the test asked for.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "commands/SearchCommands.h"
#include "layout/PortableLayout.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainMenus.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quotarium;

namespace {
// A portable folder with four cards under three sources.
struct Folder {
    // Deletes the folder when it goes out of scope. Tests declare Folder before the window, so the
    // window is destroyed first and the files outlive it.
    QTemporaryDir dir;
    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), FirstStartSettings());
        // Source A gets two cards, the first and the fourth, while B and C get one each. The
        // double-click rows need at least one card and one source to click on.
        CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs),
                           {{u"first"_qs, u"A"_qs},
                            {u"second"_qs, u"B"_qs},
                            {u"third"_qs, u"C"_qs},
                            {u"fourth"_qs, u"A"_qs}},
                           {u"A"_qs, u"B"_qs, u"C"_qs});
    }
};

// How a test asks for a command besides the item of the menu bar.
enum class Way { Item, Button, Key, DoubleClick };

// The menu a context menu's or a menu bar's item sits in, up to its top menu.
QMenu* topMenuOf(const QAction* action) {
    // An action's associated objects can include tool buttons as well as menus, so the cast picks
    // out the menus. If several menus hold the action, the last one wins; if none does, the result
    // is null.
    QMenu* menu = nullptr;
    for (QObject* holder : action->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(holder))
            menu = m;
    }
    // A submenu's parent widget is the menu it opens from. The climb ends at the first menu whose
    // parent is something else, such as the menu bar or the window.
    while (menu && qobject_cast<QMenu*>(menu->parentWidget()))
        menu = qobject_cast<QMenu*>(menu->parentWidget());
    return menu;
}

// Rows that are not items are skipped even when the name fits, and an unknown name gives null. The
// first match is enough because theWindowOwnsNoOtherItems checks that item names are unique.
const MenuRow* rowNamed(const QString& name) {
    for (const MenuTable& table : MainMenuTables()) {
        for (const MenuRow& row : table.rows) {
            if (row.isItem() && row.name == name)
                return &row;
        }
    }
    return nullptr;
}
} // namespace

// Lets Way be a column of test data for addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

// Every row of the menu tables is one action of the window, with the row's name, caption and keys, and
// runs the row's command. An item's twin in a context menu, the tool button beside it and the keys and
// double clicks of the lists run that same command, not a copy of it.
class TestMenuBinding : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup by name around each test function, and around each data row
    // of one that has a _data partner.
    void init();
    void cleanup();
    void everyRowIsOneActionRunningItsCommand_data();
    void everyRowIsOneActionRunningItsCommand();
    void theWindowOwnsNoOtherItems();
    void handlesHoldTheItemsTheWindowWorksWith();
    void twinsButtonsAndKeysRunTheItemsCommand_data();
    void twinsButtonsAndKeysRunTheItemsCommand();
    void buttonsShowTheirOwnActions_data();
    void buttonsShowTheirOwnActions();
    void sourcesButtonsTurnTheItemsMark();
    void searchBarSearchesAndClears();
};

void TestMenuBinding::init() {
    // The handler is set on the class, not on a window, so it is in place before a test builds its
    // window. It answers false to whatever it is asked.
    TfrmQuotariumMain::setBoxHandler([](auto, const QString&, const QString&) { return false; });
}

void TestMenuBinding::cleanup() {
    // The handler would otherwise outlive the test, since it does not belong to the window that is
    // destroyed.
    TfrmQuotariumMain::setBoxHandler({});
}

void TestMenuBinding::everyRowIsOneActionRunningItsCommand_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    // The rows come from the tables themselves, so an item added there is tested without a change
    // here. Its name is also the tag, which makes a failure point to the item.
    for (const MenuTable& table : MainMenuTables()) {
        for (const MenuRow& row : table.rows) {
            if (row.isItem())
                QTest::newRow(row.name.toLatin1().constData()) << table.title << row.name;
        }
    }
}

void TestMenuBinding::everyRowIsOneActionRunningItsCommand() {
    QFETCH(QString, table);
    QFETCH(QString, name);
    const MenuRow* row = rowNamed(name);
    QVERIFY(row);
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());

    // The search covers all descendants, so a second action with this name anywhere in the window
    // fails the size check.
    const QList<QAction*> named = window.findChildren<QAction*>(name);
    QCOMPARE(named.size(), 1);
    QAction* action = named.first();
    QCOMPARE(action->text(), row->caption);
    // The main shortcut comes first and the order counts in the comparison: shortcut K with
    // moreKeys L and M expects K, L, M. Without a main shortcut the expected list is empty,
    // whatever moreKeys holds.
    const QList<QKeySequence> keys =
        row->shortcut.isEmpty() ? QList<QKeySequence>{} : QList<QKeySequence>{row->shortcut} + row->moreKeys;
    QCOMPARE(action->shortcuts(), keys);
    // A window shortcut answers anywhere in the window. With keyOfTwin set, the action keeps its
    // key but does not claim it window-wide, where two actions with one key would be ambiguous and
    // neither would be triggered.
    QCOMPARE(action->shortcutContext(), row->keyOfTwin ? Qt::WidgetShortcut : Qt::WindowShortcut);
    QCOMPARE(action->isCheckable(), row->checkable);
    QMenu* menu = topMenuOf(action);
    QVERIFY(menu);
    // A table is known by its menu's object name where there is one, and by the visible title
    // otherwise.
    QCOMPARE(menu->objectName().isEmpty() ? menu->title() : menu->objectName(), table);

    QList<MenuCommand> ran;
    window.menus().runCommandsThrough([&ran](const MenuCommand& command) { ran.append(command); });
    // Undo and redo wait for a history; the test asks for their command all the same.
    action->setEnabled(true);
    // trigger() does nothing on a disabled action, which would leave the list empty.
    action->trigger();
    // A failed QCOMPARE leaves the function, so first() below is never called on an empty list.
    QCOMPARE(ran.size(), 1);
    QVERIFY(ran.first() == row->run);
}

void TestMenuBinding::theWindowOwnsNoOtherItems() {
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    QStringList rows;
    for (const MenuTable& table : MainMenuTables()) {
        for (const MenuRow& row : table.rows) {
            if (row.isItem())
                rows << row.name;
        }
    }
    QStringList owned;
    // Only the window's direct children count. The buttons' own actions have the button as parent,
    // and a menu's own action belongs to that menu, so neither gets in.
    for (QAction* action : window.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        owned << action->objectName();
    // The window lists its actions by creation and the tables by position. Sorting both leaves the
    // names alone to be compared, with repeats kept.
    rows.sort();
    owned.sort();
    QCOMPARE(owned, rows);
    // The comparison above would pass if a name stood twice in the tables and the window had two
    // such actions. Here the names x, x, y would give a set of 2 against 3 rows.
    QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
}

void TestMenuBinding::handlesHoldTheItemsTheWindowWorksWith() {
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    const MenuHandles& handles = window.menus().handles;
    const QList<std::pair<QAction*, QString>> held{
        {handles.undo, u"mmUndo"_qs},
        {handles.redo, u"mmRedo"_qs},
        {handles.hideSourcesPanel, u"mmHideSourcesPanel"_qs},
        {handles.hideReadingPane, u"mmHideReadingPane"_qs},
        {handles.alwaysOnTop, u"mmAlwaysOntop"_qs},
    };
    for (const auto& [action, name] : held) {
        // The null check comes first because an empty handle would equal a lookup that also found
        // nothing.
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action, ActionNamed(window, name));
    }
}

void TestMenuBinding::twinsButtonsAndKeysRunTheItemsCommand_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Here the control column names the context menu's action, and key is 0 because this way does
    // not use it.
    const auto twin = [](const char* item, const char* popupItem) {
        QTest::addRow("%s in a context menu", item)
            << QString::fromLatin1(item) << Way::Item << QString::fromLatin1(popupItem) << 0;
    };
    twin("mmModifyCitation", "t1");
    twin("mmAddNewDataWithSource", "N22");
    twin("mmDeleteCitation", "N8");
    twin("mmCopySource", "N10");
    twin("mmCopyCitation", "q1");
    twin("mmCopyAsBlogTitle", "N3");
    twin("mmPasteAsSource", "N13");
    twin("mmChangeSourceBatch", "N18");
    twin("mmRemakeSourceList", "c1");
    twin("mmViewAllInListToBrowser", "N40");
    twin("mmViewToBrowseBySource", "pmBrowserViewer");
    twin("mmSaveAsText", "N28");
    twin("mmSaveHTMLCSSCitation", "d1");
    twin("mmSaveThisCitationToImage", "pmSaveCitationImageSelected");
    twin("mmSaveAllDataNow", "pmSaveDataNow");
    twin("mmFindThisSource", "pmFindSourceSources");
    twin("mmCopySourceFromSources", "pmCopySourceSources");

    // An item may appear both here and among the twins, as mmModifyCitation does. The different
    // endings of the tags keep the two rows apart.
    const auto button = [](const char* item, const char* name) {
        QTest::addRow("%s as a button", item)
            << QString::fromLatin1(item) << Way::Button << QString::fromLatin1(name) << 0;
    };
    button("mmShowAllContents", "sbtnViewAllContents");
    button("mmViewAllInListToBrowser", "sbtnViewInBrowser");
    button("mmSaveHTMLCSSCitation", "stbnSaveToCitation");
    button("mmSaveThisCitationToImage", "sbtnSaveToImage");
    button("mmAddNewDataWithSource", "sbtnAddCitationWithSourceSelected");
    button("mmModifyCitation", "sbtnModifyCitationSelected");
    button("mmCfgTail", "sbtnEditFooter");

    // The list matters as much as the key: Esc asks for mmShowAllContents in the card list but for
    // mmShowAllSources in the source list. F2, Enter and a double click on a card all ask for
    // mmModifyCitation.
    const QString cards = u"DBGridContents"_qs;
    const QString sources = u"DBGridSources"_qs;
    QTest::newRow("F2 in the card list") << u"mmModifyCitation"_qs << Way::Key << cards << int(Qt::Key_F2);
    QTest::newRow("Enter in the card list")
        << u"mmModifyCitation"_qs << Way::Key << cards << int(Qt::Key_Return);
    QTest::newRow("Delete in the card list")
        << u"mmDeleteCitation"_qs << Way::Key << cards << int(Qt::Key_Delete);
    QTest::newRow("Esc in the card list")
        << u"mmShowAllContents"_qs << Way::Key << cards << int(Qt::Key_Escape);
    QTest::newRow("Esc in the source list")
        << u"mmShowAllSources"_qs << Way::Key << sources << int(Qt::Key_Escape);
    QTest::newRow("double click on a card") << u"mmModifyCitation"_qs << Way::DoubleClick << cards << 0;
    QTest::newRow("double click on a source") << u"mmFindThisSource"_qs << Way::DoubleClick << sources << 0;
}

void TestMenuBinding::twinsButtonsAndKeysRunTheItemsCommand() {
    QFETCH(QString, item);
    QFETCH(Way, way);
    QFETCH(QString, control);
    QFETCH(int, key);
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    window.show();
    // The window is shown and activated before the recorder goes in, so the lists are laid out for
    // the mouse and nothing from the start-up is counted.
    QVERIFY(window.FormActivate());
    QList<MenuCommand> ran;
    window.menus().runCommandsThrough([&ran](const MenuCommand& command) { ran.append(command); });

    QAction* itemAction = ActionNamed(window, item);
    QVERIFY(itemAction);
    // The item runs first and fills ran.at(0), the entry the other control is measured against.
    // Comparing it with the table's row ties both to the table.
    itemAction->trigger();
    QCOMPARE(ran.size(), 1);
    QVERIFY(ran.first() == rowNamed(item)->run);

    switch (way) {
    case Way::Item: {
        QAction* twin = ActionNamed(window, control);
        QVERIFY(twin);
        // Were both names to lead to one action, triggering it twice would match without proving
        // anything about a twin.
        QVERIFY(twin != itemAction);
        QVERIFY(topMenuOf(twin)->objectName().startsWith(u"PopupMenu"_qs));
        twin->trigger();
        break;
    }
    case Way::Button: {
        auto* button = window.findChild<QToolButton*>(control);
        QVERIFY(button);
        // A button may be off the page in view (the footer page's); a click reaches it all the same.
        button->click();
        break;
    }
    case Way::Key:
        QTest::keyClick(window.findChild<DataGrid*>(control), Qt::Key(key));
        break;
    case Way::DoubleClick: {
        auto* list = window.findChild<DataGrid*>(control);
        // Row 0, column 1 is a cell of the first entry. visualRect() gives viewport coordinates,
        // so the double click goes to the viewport and not to the list widget itself.
        const QRect cell = list->visualRect(list->model()->index(0, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    }
    // Exactly one more command may have come in. A control that does nothing leaves 1, and one
    // that runs its command twice gives 3; both fail.
    QCOMPARE(ran.size(), 2);
    QVERIFY(ran.at(1) == ran.at(0));
}

void TestMenuBinding::buttonsShowTheirOwnActions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QSize>("size");
    const auto row = [](const char* name, const QString& text, const QString& hint, bool picture,
                        QSize size) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << hint << picture << size;
    };
    row("sbtnHideSourcesList", {}, u"출처 목록 감추기"_qs, true, {48, 48});
    row("sbtnShowSourcesList", {}, u"출처 목록 보이기"_qs, true, {48, 48});
    row("sbtnViewAllContents", u"전체"_qs, u"전체 인용구 보기"_qs, false, {52, 48});
    row("sbtnViewInBrowser", {}, u"보이는 인용구를 브라우저로 보기"_qs, true, {52, 48});
    row("stbnSaveToCitation", {}, u"티스토리 인용 카드로 저장하기 (HTML)"_qs, true, {52, 48});
    row("sbtnSaveToImage", {}, u"이미지로 저장하기"_qs, true, {52, 48});
    row("sbtnAddCitationWithSourceSelected", {}, u"새 인용구 추가"_qs, true, {52, 48});
    row("sbtnModifyCitationSelected", {}, u"선택한 인용구 수정"_qs, true, {52, 48});
    row("sbtnEditFooter", u"티스토리 인용 카드용 꼬리말 설정 (메모장)"_qs,
        u"메모장에서 편집하고 저장하세요."_qs, false, {});
}

void TestMenuBinding::buttonsShowTheirOwnActions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(bool, picture);
    QFETCH(QSize, size);
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    // The button and its action share an object name, so the type given to findChild is what picks
    // the button.
    auto* button = window.findChild<QToolButton*>(name);
    QVERIFY(button);
    QAction* own = button->defaultAction();
    QVERIFY(own);
    // The button's own action, in no menu: a menu item's caption and keys never show on the button.
    QCOMPARE(own->parent(), button);
    QCOMPARE(own->objectName(), name);
    QCOMPARE(own->associatedObjects(), QList<QObject*>{button});
    QVERIFY(own->shortcuts().isEmpty());
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->icon().isNull(), !picture);
    // A tool button takes over its default action's checkable and enabled state. The button that
    // hides the sources must stay a plain push button even though the menu item it turns is
    // checkable.
    QVERIFY(!button->isCheckable());
    QVERIFY(button->isEnabled());
    // A default QSize is -1 by -1 and not valid. The footer button's row passes one, so its size
    // is left unchecked.
    if (size.isValid())
        QCOMPARE(button->size(), size);
    if (picture)
        QCOMPARE(button->iconSize(), QSize(32, 32));
}

void TestMenuBinding::sourcesButtonsTurnTheItemsMark() {
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    window.show();
    QVERIFY(window.FormActivate());
    QAction* mark = ActionNamed(window, u"mmHideSourcesPanel"_qs);
    auto* hide = window.findChild<QToolButton*>(u"sbtnHideSourcesList"_qs);
    auto* show = window.findChild<QToolButton*>(u"sbtnShowSourcesList"_qs);
    // The first-start settings leave the mark off, which gives the clicks below a known start:
    // hide turns it on, show turns it off again.
    QVERIFY(!mark->isChecked());
    // No recorder is set yet, so the clicks take real effect and the mark and the buttons'
    // visibility can be checked.
    hide->click();
    QVERIFY(mark->isChecked());
    QVERIFY(show->isVisible());
    show->click();
    QVERIFY(!mark->isChecked());
    QVERIFY(hide->isVisible());

    // Both buttons run one command, which is not a menu item's: the item turns its own mark first.
    QList<MenuCommand> ran;
    window.menus().runCommandsThrough([&ran](const MenuCommand& command) { ran.append(command); });
    // click() works on a hidden button too, so both can be pressed in turn whichever of them is in
    // view.
    hide->click();
    show->click();
    mark->trigger();
    QCOMPARE(ran.size(), 3);
    // does<> makes a MenuCommand from a member function, and two made from the same function
    // compare equal.
    QVERIFY(ran.at(0) == does<&TfrmQuotariumMain::ToggleSourcesPanel>());
    QVERIFY(ran.at(1) == does<&TfrmQuotariumMain::ToggleSourcesPanel>());
    QVERIFY(ran.at(2) == rowNamed(u"mmHideSourcesPanel"_qs)->run);
}

void TestMenuBinding::searchBarSearchesAndClears() {
    Folder folder;
    TfrmQuotariumMain window(folder.dir.path());
    window.show();
    QVERIFY(window.FormActivate());
    QList<MenuCommand> ran;
    window.menus().runCommandsThrough([&ran](const MenuCommand& command) { ran.append(command); });
    auto* box = window.findChild<QLineEdit*>(u"edSearch"_qs);
    // The button, Return and Esc fill ran.at(0), ran.at(1) and ran.at(2) in this order. The checks
    // below go by position, so a new step belongs at the end.
    QTest::mouseClick(window.findChild<QPushButton*>(u"sbtnDoSearch"_qs), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(ran.size(), 3);
    // Not "검색" of the menu, which only goes to the box.
    QVERIFY(ran.at(0) == does<&SearchCommands::search>());
    QVERIFY(ran.at(1) == does<&SearchCommands::search>());
    QVERIFY(ran.at(2) == does<&SearchCommands::clearSearchBox>());
}

// Creates the application object that widgets need before any test runs. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestMenuBinding)
#include "test_menubinding.moc"
