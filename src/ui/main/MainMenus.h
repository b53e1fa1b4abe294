#pragma once

#include "commands/Commands.h"

#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QAction;
class QMenu;
class QMenuBar;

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

// What an item, a button, a key or a double click of the window runs. A copy is the same command:
// the item of the menu bar, its twin in a context menu and the button beside them hold one command,
// made once, and compare equal.
class MenuCommand {
public:
    using Run = std::function<void(MenuTargets&)>;

    MenuCommand() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MenuCommand> &&
                                                      std::is_invocable_v<F&, MenuTargets&>>>
    MenuCommand(F run)
        : run_(std::make_shared<const Run>(std::move(run))) {}

    void operator()(MenuTargets& targets) const { (*run_)(targets); }
    explicit operator bool() const { return run_ && *run_; }
    bool operator==(const MenuCommand& other) const { return run_ == other.run_; }

private:
    std::shared_ptr<const Run> run_;
};

namespace detail {
template <typename Member> struct ClassOf;
template <typename C> struct ClassOf<void (C::*)()> { using type = C; };
} // namespace detail

// The command that runs a member function of one of the targets; every row and control that names
// the same function gets the same command.
template <auto member> const MenuCommand& does() {
    static const MenuCommand command([](MenuTargets& targets) {
        (targets.part<typename detail::ClassOf<decltype(member)>::type>().*member)();
    });
    return command;
}

// The command of a registered export (`ExportItems()`, named by its menu item), made once: its item,
// the item's twin in a context menu and its button hold the same command.
const MenuCommand& exportCommand(QStringView menuItem);

// The items that the window's own code works with (their marks, their captions), filled as the menus
// are built.
struct MenuHandles {
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* hideSourcesPanel = nullptr;
    QAction* hideReadingPane = nullptr;
    QAction* alwaysOnTop = nullptr;
};

// One row of a menu table. An empty name is a separator; a row with `submenu` set opens a submenu
// with that caption (its items follow with depth + 1). Every other row is an item that runs `run`.
struct MenuRow {
    using Run = MenuCommand;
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
    MenuHandles handles;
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
    // From now on no item, button or key runs a command (the window is closing).
    void disconnectCommands();
    // Asks every item's rule again.
    void refreshEnabled();

    // Makes `action` (a button's own) run `command`, as the items do.
    void bind(QAction* action, const MenuCommand& command);
    // Makes every emission of `signal` (a key or a double click of a list) run `command`.
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, const MenuCommand& command) {
        QObject::connect(sender, signal, sender, [this, command] { run(command); });
    }
    // Runs `command` on the targets: every item, button and key of the window comes here.
    void run(const MenuCommand& command);
    // For tests: the commands are handed to `runner` instead of running, so a test sees which command
    // each item, button or key asks for. An empty runner runs them again.
    void runCommandsThrough(std::function<void(const MenuCommand&)> runner);

private:
    struct Item {
        const MenuRow* row;
        QAction* action;
    };
    void fill(QMenu* top, const QList<MenuRow>& rows, QObject* owner);
    void holdIfNeeded(const MenuRow& row, QAction* action);

    QList<Item> items_;
    std::unique_ptr<MenuTargets> targets_;
    std::function<void(const MenuCommand&)> runner_;
    QMetaObject::Connection countsWatch_;
};

} // namespace quotarium
