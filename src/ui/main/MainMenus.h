#pragma once

#include "commands/Commands.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace quotarium {

class MainCommands;
class TfrmQuotariumMain;

// What a menu item's command runs on: the program's commands, the window's own dialogs, the window.
struct MenuTargets {
    Commands& commands;
    MainCommands& dialogs;
    TfrmQuotariumMain& window;

    template <typename Part> Part& part() {
        if constexpr (std::is_same_v<Part, TfrmQuotariumMain>)
            return window;
        else if constexpr (std::is_same_v<Part, MainCommands>)
            return dialogs;
        else
            return commands.part<Part>();
    }
};

// One row of a menu table. An empty name is a separator; a row with `submenu` set opens a submenu
// with that caption (its items follow with depth + 1). Every other row is an item that runs `run`.
struct MenuRow {
    using Run = std::function<void(MenuTargets&)>;
    // Whether the item may run now, read from the program's state.
    using Rule = std::function<bool(MenuTargets&)>;

    QString name;
    QString caption;
    QKeySequence shortcut;
    const char* icon = nullptr;
    Run run;
    int depth = 0;
    bool submenu = false;
    bool checkable = false;
    // Further keys that run the item.
    QList<QKeySequence> moreKeys;
    // The item shows its key but does not own it, so one key press runs the command once: a popup
    // twin's key belongs to its main-menu item, and the card list's own keys (Delete, F2) to the list,
    // where they cannot reach the search box or the source list.
    bool keyOfTwin = false;
    // An item with a rule is enabled only while the rule holds; it is asked again whenever a menu is
    // about to show and whenever the counts of the store change. An item without one stays enabled
    // and answers for itself when there is nothing to act on.
    Rule enabledWhen;

    bool isItem() const { return !submenu && !name.isEmpty(); }
};

// One menu: a menu of the menu bar (`title` is its caption) or a context menu (`title` is its
// object name).
struct MenuTable {
    QString title;
    bool popup = false;
    QList<MenuRow> rows;
};

// The menu bar's menus in their order, then the card list's and the source list's context menus.
const QList<MenuTable>& MainMenuTables();

// The main menu and the two context menus, built from their tables. Every action carries its item
// name as objectName, its caption and its shortcut, and runs its row's command once connected.
struct MainMenus {
    QHash<QString, QAction*> actions;
    QMenu* cardsPopup = nullptr;   // PopupMenuContents
    QMenu* sourcesPopup = nullptr; // PopupMenuSources

    MainMenus();
    ~MainMenus();
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    // Builds the menus of `tables` (which must outlive the menus); the program's own by default.
    void build(QMenuBar* menuBar, QObject* owner, const QList<MenuTable>& tables = MainMenuTables());
    // Connects every item to its row's command, run on `targets` (which must outlive the actions),
    // and sets the enabled state of the items that carry a rule.
    void connectCommands(const MenuTargets& targets);
    // Asks every item's rule again.
    void refreshEnabled();
    QAction* action(const QString& name) const;

private:
    const QList<MenuTable>* tables_ = nullptr;
    std::unique_ptr<MenuTargets> targets_;
    QMetaObject::Connection countsWatch_;
};

} // namespace quotarium
