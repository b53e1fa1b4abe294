/*
 * Describes the menu bar and the two context menus as tables of rows, turns the rows into QActions
 * and routes their triggers to commands. The tables are made once; build hands each to fill, which
 * creates the menus and remembers every item with its row. connectCommands must come after build,
 * since it binds the remembered items. A triggered action ends in run, which calls the command on
 * targets_, or hands it to runner_ when one is set. Commands compare by identity, so a menu item,
 * its context menu twin and a button can share one.
 */
#include "ui/main/MainMenus.h"

#include "app/WebPageLinks.h"
#include "app/util/ShellHelpers.h"
#include "commands/BackupCommands.h"
#include "commands/CardCommands.h"
#include "commands/CardImageCommand.h"
#include "commands/ExportCommands.h"
#include "commands/Exporters.h"
#include "commands/Importers.h"
#include "commands/OldDataImport.h"
#include "commands/RestoreCommand.h"
#include "commands/SearchCommands.h"
#include "commands/SourceCommands.h"
#include "commands/StoreCommands.h"
#include "commands/TextImportCommand.h"
#include "commands/TrashCommands.h"
#include "commands/UndoCommands.h"
#include "store/CardStore.h"
#include "ui/main/MainCommands.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/main/UndoMenuItems.h"
#include "ui/widgets/Icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace quotarium {

// Looks the export up by its menu item name and returns the command at the same index: a match at
// items[2] gives commands[2]. The commands are made on the first call and live until the program
// ends, so callers may keep the reference. An unknown name stops the program through qFatal, which
// shows a mistyped name as soon as the tables or controls are built.
const MenuCommand& exportCommand(QStringView menuItem) {
    static const std::vector<MenuCommand> commands = [] {
        std::vector<MenuCommand> made;
        // Each command holds a reference to its list element, not a copy, so ExportItems() has to
        // return the same unchanged list for the whole run. The index match below relies on that
        // too.
        for (const ExportItem& item : ExportItems())
            made.emplace_back([&item](MenuTargets& targets) { item.run(targets.commands); });
        return made;
    }();
    const QList<ExportItem>& items = ExportItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].menuItem == menuItem)
            return commands[size_t(i)];
    }
    qFatal("no export is registered for the menu item %s", qPrintable(menuItem.toString()));
}

namespace {
// Builds a row from UTF-16 literals. The icon is kept as a bare pointer, so it must be a literal
// or otherwise outlive the row; nullptr means no icon.
MenuRow item(const char16_t* name, const char16_t* caption, QKeySequence shortcut, const char* icon,
             MenuRow::Run run, int depth = 0) {
    MenuRow row;
    row.name = QString::fromUtf16(name);
    row.caption = QString::fromUtf16(caption);
    row.shortcut = shortcut;
    row.icon = icon;
    row.run = std::move(run);
    row.depth = depth;
    return row;
}

MenuRow checkable(MenuRow row) {
    row.checkable = true;
    return row;
}

// The key is still set on the action, but fill narrows its context so that the window does not
// react to it through this item.
MenuRow keyOfTwin(MenuRow row) {
    row.keyOfTwin = true;
    return row;
}

// The extra keys reach the action only when the row also has a main shortcut; fill skips them when
// `shortcut` is empty.
MenuRow withKeys(MenuRow row, QList<QKeySequence> keys) {
    row.moreKeys = std::move(keys);
    return row;
}

// The rule is kept in the row and evaluated by refreshEnabled, so it must be cheap enough to run
// each time a menu opens.
MenuRow enabledWhen(MenuRow row, MenuRow::Rule rule) {
    row.enabledWhen = std::move(rule);
    return row;
}

// Leaves the name empty and `submenu` false, the combination fill turns into a separator. The
// depth picks the menu it lands in.
MenuRow separator(int depth = 0) {
    MenuRow row;
    row.depth = depth;
    return row;
}

// The name stays empty here too, so only the `submenu` flag tells this row from a separator.
MenuRow submenu(const char16_t* caption, int depth = 0) {
    MenuRow row;
    row.caption = QString::fromUtf16(caption);
    row.depth = depth;
    row.submenu = true;
    return row;
}

// Each page's item hands its address to the desktop; nothing else changes.
void addPages(QList<MenuRow>& rows, const QList<WebPageLink>& pages) {
    // Each page gets a command of its own, so no two page items compare equal, even if they open
    // the same address.
    for (const WebPageLink& page : pages) {
        MenuRow row;
        row.name = page.menuItem;
        row.caption = page.caption;
        row.run = [address = page.address](MenuTargets&) { ShellOpen(address); };
        rows.append(row);
    }
}

// Takes a single key as well as a combination, since Qt::Key_F7 converts to QKeyCombination just
// as Qt::ALT | Qt::Key_P does.
QKeySequence key(QKeyCombination k) {
    return QKeySequence(k);
}

// The counterpart of item() for rows whose name and caption come from the registration tables
// instead of literals.
MenuRow registered(QStringView name, const QString& caption, QKeySequence shortcut, const char* icon,
                   MenuRow::Run run, int depth = 0) {
    MenuRow row;
    row.name = name.toString();
    row.caption = caption;
    row.shortcut = shortcut;
    row.icon = icon;
    row.run = std::move(run);
    row.depth = depth;
    return row;
}

// The items of the registered exports and of the readers of other programs' cards, in their tables'
// order.
QList<MenuRow> exportItems() {
    QList<MenuRow> rows;
    for (const ExportItem& item : ExportItems()) {
        // The separator goes before the item that opens a group. If the first export opens one, it
        // follows the separator already in the menu table; QMenu by default shows such neighbours
        // as one.
        if (item.startsGroup)
            rows.append(separator());
        // Takes the shared command from exportCommand instead of wrapping item.run anew; a fresh
        // wrapper would not compare equal to the one held by the button or the context menu twin.
        rows.append(registered(item.menuItem, item.caption.toString(), QKeySequence(item.shortcut), item.icon,
                               exportCommand(item.menuItem)));
    }
    return rows;
}

// The commands refer to the elements of ReaderItems(), so that list must stay alive and unchanged
// as long as the menus can run them.
QList<MenuRow> readerItems() {
    QList<MenuRow> rows;
    for (const ReaderItem& item : ReaderItems())
        rows.append(registered(item.menuItem, item.menuCaption(), {}, item.icon,
                               [&item](MenuTargets& targets) { item.run(targets.commands); }));
    return rows;
}

// The order of the tables is the order of the menus in the bar. The two popup tables come last and
// in a fixed order, because build gives the first to cardsPopup and the next to sourcesPopup, and
// holdIfNeeded relies on the bar's items being met before their twins.
QList<MenuTable> makeTables() {
    QList<MenuTable> tables;
    tables.append({QStringLiteral("프로그램"),
                   false,
                   {
                       item(u"mmAboutQuotarium", u"이 프로그램은", {}, "help-about",
                            does<&MainCommands::showAboutBox>()),
                       item(u"mmAboutOstra", u"Ostra 프로젝트는", {}, nullptr,
                            does<&MainCommands::showProductFamilyAbout>()),
                       separator(),
                       // A checkable item has already inverted its own mark when it runs.
                       checkable(item(u"mmHideSourcesPanel", u"출처 패널 감추기", key(Qt::ALT | Qt::Key_P),
                                      nullptr, does<&TfrmQuotariumMain::applySourcesPanelMark>())),
                       checkable(item(u"mmHideReadingPane", u"읽기 창 감추기", {}, nullptr,
                                      does<&TfrmQuotariumMain::applyReadingPaneMark>())),
                       separator(),
                       checkable(item(u"mmAlwaysOntop", u"항상 위로", key(Qt::ALT | Qt::Key_T), nullptr,
                                      does<&TfrmQuotariumMain::applyAlwaysOnTopMark>())),
                       separator(),
                       item(u"mmRestoreBackup", u"백업에서 복원하기", {}, "document-revert",
                            does<&RestoreCommand::run>()),
                       separator(),
                       item(u"mmTerminate", u"종료", key(Qt::CTRL | Qt::Key_Q), "application-exit",
                            does<&TfrmQuotariumMain::mmTerminateClick>()),
                   }});
    tables.append({QStringLiteral("설정"),
                   false,
                   {
                       item(u"mmConfigGeral", u"환경설정", {}, "preferences-system",
                            does<&MainCommands::showSettings>()),
                       item(u"mmCfgTail", u"티스토리 인용 카드용 꼬리말 설정 (메모장)", {},
                            "accessories-text-editor", does<&ExportCommands::mmCfgTailClick>()),
                   }});
    // The double click and ESC named in the captions are not shortcuts of these items.
    // BindControls connects those signals of the source list to the same two commands.
    tables.append({QStringLiteral("출처"),
                   false,
                   {
                       item(u"mmFindThisSource", u"이 출처의 인용 카드만 보기 (더블 클릭)", {}, "edit-find",
                            does<&SearchCommands::showSelectedSourceCards>()),
                       separator(),
                       item(u"mmCopySourceFromSources", u"[출처] 복사", {}, "edit-copy",
                            does<&SourceCommands::copySelectedSource>()),
                       separator(),
                       item(u"mmShowAllSources", u"출처 모두 보기 (출처 목록에서 ESC)", {},
                            "view-list-details", does<&SourceCommands::showAllSources>()),
                   }});
    // The exports and the card readers are spliced in from their registrations, so a newly
    // registered one appears here without a new row. Undo and redo carry rules and are greyed out
    // while there is nothing to undo or redo. F2 and Delete are only displayed, as the card list
    // reports those keys itself, while Insert is owned by its item in this menu and only displayed
    // by the twin in the context menu.
    tables.append(
        {QStringLiteral("인용구"), false,
         QList<MenuRow>{
             withKeys(item(u"mmSearch", u"검색", key(Qt::Key_F7), "edit-find",
                           does<&SearchCommands::goToSearchBox>()),
                      {key(Qt::CTRL | Qt::Key_F)}),
             separator(),
             enabledWhen(item(u"mmUndo", u"실행 취소", key(Qt::CTRL | Qt::Key_Z), "edit-undo",
                              does<&UndoCommands::undo>()),
                         [](MenuTargets& targets) { return targets.commands.undo().undoWhat().has_value(); }),
             enabledWhen(withKeys(item(u"mmRedo", u"다시 실행", key(Qt::CTRL | Qt::Key_Y), "edit-redo",
                                       does<&UndoCommands::redo>()),
                                  {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
                         [](MenuTargets& targets) { return targets.commands.undo().redoWhat().has_value(); }),
             separator(),
             item(u"mmAddNewCitation", u"새 인용구 추가", key(Qt::CTRL | Qt::Key_N), "document-new",
                  does<&CardCommands::addCard>()),
             item(u"mmAddNewDataWithSource", u"선택한 인용 카드의 출처로 새 인용 카드 추가",
                  key(Qt::Key_Insert), "list-add", does<&CardCommands::addWithSelectedSource>()),
             keyOfTwin(item(u"mmModifyCitation", u"수정 (더블클릭)", key(Qt::Key_F2), "document-edit",
                            does<&CardCommands::modifySelected>())),
             keyOfTwin(item(u"mmDeleteCitation", u"삭제", key(Qt::Key_Delete), "edit-delete",
                            does<&CardCommands::deleteSelected>())),
             item(u"mmShowTrash", u"휴지통", {}, "user-trash", does<&TrashCommands::showTrash>()),
             separator(),
             item(u"mmCopySource", u"[출처] 복사", {}, "edit-copy", does<&CardCommands::copySource>()),
             item(u"mmCopyCitation", u"[인용구] 복사", {}, "edit-copy", does<&CardCommands::copyCitation>()),
             item(u"mmCopyAsBlogTitle", u"블로그용 제목으로 복사", {}, "edit-copy",
                  does<&CardCommands::copyAsBlogTitle>()),
             separator(),
             item(u"mmPasteAsSource", u"선택한 카드의 [출처]에 붙여넣기", {}, "edit-paste",
                  does<&CardCommands::pasteAsSource>()),
             separator(),
             item(u"mmChangeSourceBatch", u"[출처] 일괄 변경하기", {}, "edit-find-replace",
                  does<&SourceCommands::changeSourceEverywhere>()),
             item(u"mmRemakeSourceList", u"<출처 목록> 지우고 다시 만들기", {}, "view-refresh",
                  does<&SourceCommands::rebuildSourceList>()),
             separator(),
         } + exportItems() +
             QList<MenuRow>{
                 separator(),
                 item(u"mmShowAllContents", u"인용구 모두 보기 (인용구 목록에서 ESC)", {},
                      "view-list-details", does<&SearchCommands::showAllCards>()),
                 separator(),
                 item(u"mmOpenCitationTextFile", u"텍스트 파일에서 추가하기", {}, "document-open",
                      does<&TextImportCommand::mmOpenCitationTextFileClick>()),
             } +
             readerItems() +
             QList<MenuRow>{
                 separator(),
                 item(u"mmSaveAllDataNow", u"자료를 지금 Backup", key(Qt::ALT | Qt::Key_S), "document-save",
                      does<&Commands::saveNow>()),
                 item(u"N34", u"자료를 다른 이름으로 Backup", {}, "document-save-as",
                      does<&Commands::saveAs>()),
             }});
    // The two groups of pages share one menu, parted by a separator.
    MenuTable sites{QStringLiteral("사이트"), false, {}};
    addPages(sites.rows, MakerPages());
    sites.rows.append(separator());
    addPages(sites.rows, SpeechRecognitionPages());
    tables.append(sites);
    // Nested two levels deep. The submenu at depth 0 holds the one at depth 1, which holds the two
    // emptying items at depth 2. separator(1) steps back out, so the old data import lands in the
    // outer submenu, beside the inner one and not inside it.
    tables.append(
        {QStringLiteral("기타"),
         false,
         {
             item(u"N32", u"자료 폴더 열기", {}, "folder-open", does<&ExportCommands::N32Click>()),
             item(u"N33", u"이미지 폴더 열기", {}, "folder-pictures", does<&ExportCommands::N33Click>()),
             separator(),
             submenu(u"특수 기능"),
             submenu(u"자료 비우기", 1),
             item(u"mmDeleteAllSources", u"출처 목록 비우기", {}, "edit-clear",
                  does<&StoreCommands::emptySources>(), 2),
             item(u"mmDeleteAllContents", u"인용구 비우기", {}, "edit-clear",
                  does<&StoreCommands::emptyCards>(), 2),
             separator(1),
             registered(
                 OldDataImporter().menuItem, OldDataImporter().caption.toString(), {}, OldDataImporter().icon,
                 [](MenuTargets& targets) { targets.commands.oldData().run(); }, 1),
         }});

    // The card list's context menu. Its items name the same functions or exports as the menu bar's
    // and so get the same commands. A key that the menu bar or the list already handles is marked
    // with keyOfTwin; without the mark, two actions would claim one key and Qt would treat the
    // press as ambiguous.
    tables.append(
        {QStringLiteral("PopupMenuContents"),
         true,
         {
             keyOfTwin(item(u"t1", u"수정 (더블클릭)", key(Qt::Key_F2), "document-edit",
                            does<&CardCommands::modifySelected>())),
             keyOfTwin(item(u"N22", u"선택한 출처로 새 인용 카드 추가", key(Qt::Key_Insert), "list-add",
                            does<&CardCommands::addWithSelectedSource>())),
             separator(),
             keyOfTwin(item(u"N8", u"삭제", key(Qt::Key_Delete), "edit-delete",
                            does<&CardCommands::deleteSelected>())),
             separator(),
             item(u"N10", u"[출처] 복사", {}, "edit-copy", does<&CardCommands::copySource>()),
             item(u"q1", u"[인용구] 복사", {}, "edit-copy", does<&CardCommands::copyCitation>()),
             item(u"N3", u"블로그용 제목으로 복사", {}, "edit-copy", does<&CardCommands::copyAsBlogTitle>()),
             separator(),
             item(u"N13", u"[출처]에 붙여넣기", {}, "edit-paste", does<&CardCommands::pasteAsSource>()),
             separator(),
             // Shown for the user's habit; the program has no command for it and runs nothing.
             item(u"pmSearchBySourceSelected", u"이 [출처]로 검색하기", {}, "edit-find", [](MenuTargets&) {}),
             separator(),
             item(u"N18", u"[출처] 일괄 변경하기", {}, "edit-find-replace",
                  does<&SourceCommands::changeSourceEverywhere>()),
             item(u"c1", u"<출처 목록> 다시 만들기", {}, "view-refresh",
                  does<&SourceCommands::rebuildSourceList>()),
             separator(),
             keyOfTwin(item(u"N40", u"보이는 인용구를 모두 브러우저로 보기", key(Qt::CTRL | Qt::Key_F5),
                            "internet-web-browser", exportCommand(u"mmViewAllInListToBrowser"))),
             item(u"pmBrowserViewer", u"이 출처의 인용구만 브라우저로 보기", {}, "internet-web-browser",
                  exportCommand(u"mmViewToBrowseBySource")),
             separator(),
             item(u"N28", u"이 출처의 인용구를 목록으로 저장하기 (Text)", {}, "text-x-generic",
                  exportCommand(u"mmSaveAsText")),
             item(u"d1", u"이 출처의 인용구를 티스토리 인용 카드로 저장하기 (HTML)", {}, "text-html",
                  exportCommand(u"mmSaveHTMLCSSCitation")),
             item(u"pmSaveCitationImageSelected", u"선택한 인용구를 이미지로 저장하기 (JPG)", {},
                  "image-x-generic", exportCommand(u"mmSaveThisCitationToImage")),
             separator(),
             keyOfTwin(item(u"pmSaveDataNow", u"자료 저장하기", key(Qt::ALT | Qt::Key_S), "document-save",
                            does<&Commands::saveNow>())),
         }});
    // The second popup table, hence the one that build stores in sourcesPopup.
    tables.append({QStringLiteral("PopupMenuSources"),
                   true,
                   {
                       item(u"pmFindSourceSources", u"이 출처의 인용 카드만 보기 (더블클릭)", {}, "edit-find",
                            does<&SearchCommands::showSelectedSourceCards>()),
                       separator(),
                       item(u"pmCopySourceSources", u"[출처] 복사", {}, "edit-copy",
                            does<&SourceCommands::copySelectedSource>()),
                   }});
    return tables;
}

} // namespace

// Made on the first call and never rebuilt. MainMenus keeps pointers to the rows, so the list must
// stay at one address and must not be changed afterwards.
const QList<MenuTable>& MainMenuTables() {
    static const QList<MenuTable> tables = makeTables();
    return tables;
}

// The items whose marks and captions the window's own code works with, known by the commands they run;
// the first item that runs one (the menu bar's) is held.
void MainMenus::holdIfNeeded(const MenuRow& row, QAction* action) {
    using Handle = QAction* MenuHandles::*;
    // The references are safe to hold because does<>() returns a static command. Comparing with
    // row.run compares the shared function pointer, so a row matches only if it was built from the
    // same does<>() call target; a lambda that did the same work would not.
    const std::pair<const MenuCommand&, Handle> held[] = {
        {does<&UndoCommands::undo>(), &MenuHandles::undo},
        {does<&UndoCommands::redo>(), &MenuHandles::redo},
        {does<&TfrmQuotariumMain::applySourcesPanelMark>(), &MenuHandles::hideSourcesPanel},
        {does<&TfrmQuotariumMain::applyReadingPaneMark>(), &MenuHandles::hideReadingPane},
        {does<&TfrmQuotariumMain::applyAlwaysOnTopMark>(), &MenuHandles::alwaysOnTop},
    };
    for (const auto& [command, handle] : held) {
        // The null check lets the first match win. A later twin with the same command leaves the
        // handle on the earlier action.
        if (row.run == command && !(handles.*handle))
            handles.*handle = action;
    }
}

// Walks the flat rows with a stack of open menus, where stack[d] receives the rows of depth d. For
// the special functions submenu: its row at depth 0 makes the stack two long, the inner submenu at
// depth 1 makes it three, the items at depth 2 go to stack[2], and separator(1) cuts it back to
// two. A row may be at most one level deeper than the submenu row that opened its menu; a greater
// depth would make resize pad the stack with null menus.
void MainMenus::fill(QMenu* top, const QList<MenuRow>& rows, QObject* owner) {
    QList<QMenu*> stack{top};
    // Every menu asks the rules of the items again before it shows.
    const auto refreshOnShow = [this](QMenu* menu) {
        // The connection ends with the menu. It captures this object, which therefore has to live
        // as long as the menus can be shown.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { refreshEnabled(); });
    };
    refreshOnShow(top);
    for (const MenuRow& row : rows) {
        stack.resize(row.depth + 1);
        QMenu* menu = stack.back();
        // Tested before the empty name, since a submenu row has no name either and would otherwise
        // become a separator.
        if (row.submenu) {
            stack.append(menu->addMenu(row.caption));
            refreshOnShow(stack.back());
            continue;
        }
        if (row.name.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        auto* action = new QAction(row.caption, owner);
        action->setObjectName(row.name);
        if (!row.shortcut.isEmpty())
            action->setShortcuts(QList<QKeySequence>{row.shortcut} + row.moreKeys);
        // With this context the key fires only while a widget that holds the action has the focus.
        // The action is added to the menu alone, so the key is drawn beside the caption but a
        // press in the window goes elsewhere.
        if (row.keyOfTwin)
            action->setShortcutContext(Qt::WidgetShortcut);
        if (row.icon)
            action->setIcon(ThemeIcon(row.icon));
        action->setCheckable(row.checkable);
        menu->addAction(action);
        // Stores the address of the row, not a copy, which is why the tables must outlive the
        // menus. Submenus and separators never get here, so items_ holds real items only.
        items_.append({&row, action});
        holdIfNeeded(row, action);
    }
}

// Menu bar tables become menus of the bar, and popup tables become free menus with the title as
// object name. The first popup goes to cardsPopup and a later one to sourcesPopup, so swapping the
// two tables would swap the context menus.
void MainMenus::build(QMenuBar* menuBar, QObject* owner, const QList<MenuTable>& tables) {
    for (const MenuTable& table : tables) {
        QMenu* menu = nullptr;
        if (!table.popup) {
            menu = menuBar->addMenu(table.title);
        } else {
            menu = new QMenu();
            menu->setObjectName(table.title);
            (cardsPopup ? sourcesPopup : cardsPopup) = menu;
        }
        fill(menu, table.rows, owner);
    }
}

// Needs the menus built first. The order inside matters as well: targets_ is set before
// refreshEnabled runs, because without targets that method returns at once and the rules would go
// unasked.
void MainMenus::connectCommands(const MenuTargets& targets) {
    // The copy holds only references, so the commands, dialogs and window behind it must stay
    // alive until disconnectCommands.
    targets_ = std::make_unique<MenuTargets>(targets);
    for (const Item& item : std::as_const(items_))
        bind(item.action, item.row->run);
    // Drops an earlier watch, so a change of the counts triggers one refresh. On the first call
    // the connection is empty and this does nothing.
    QObject::disconnect(countsWatch_);
    // Connected without a context object, so Qt does not end the connection when this object dies;
    // disconnectCommands and the destructor do it by hand.
    countsWatch_ =
        QObject::connect(&targets_->window.store(), &CardStore::countsChanged, [this] { refreshEnabled(); });
    refreshEnabled();
    FollowUndoHistory(*this, targets.commands.undo());
}

// The actions stay connected to run, but with targets_ gone it does nothing. A runner that has
// been set still receives the commands. Enabled states stay as they were last set.
void MainMenus::disconnectCommands() {
    QObject::disconnect(countsWatch_);
    targets_.reset();
}

// Sets only the items that carry a rule; the others keep their state. Without targets, before
// connecting or after disconnecting, it returns at once, so a menu may be opened at either time.
void MainMenus::refreshEnabled() {
    if (!targets_)
        return;
    for (const Item& item : std::as_const(items_)) {
        if (item.row->enabledWhen)
            item.action->setEnabled(item.row->enabledWhen(*targets_));
    }
}

// Captures a copy of the command, which shares the function and so still compares equal to the
// original. The triggered signal comes from a click, a key or trigger(), not from setChecked, so
// code can change a mark without running the command. Each call adds a connection and replaces
// none.
void MainMenus::bind(QAction* action, const MenuCommand& command) {
    QObject::connect(action, &QAction::triggered, action, [this, command] { run(command); });
}

// The runner takes precedence and is asked even when there are no targets or the command is empty.
// Without a runner, an empty command or missing targets make the call do nothing.
void MainMenus::run(const MenuCommand& command) {
    if (runner_)
        runner_(command);
    else if (targets_ && command)
        command(*targets_);
}

void MainMenus::runCommandsThrough(std::function<void(const MenuCommand&)> runner) {
    runner_ = std::move(runner);
}

MainMenus::MainMenus() = default;

MainMenus::~MainMenus() {
    // The store may outlive this object, and its next countsChanged would then call refreshEnabled
    // on a destroyed MainMenus.
    QObject::disconnect(countsWatch_);
}

} // namespace quotarium
