#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace quotarium {

// The main menu and the two context menus, built from their tables. Every action carries its item
// name as objectName, its caption and its shortcut; the commands are connected by the window.
struct MainMenus {
    QHash<QString, QAction*> actions;
    QMenu* cardsPopup = nullptr;   // PopupMenuContents
    QMenu* sourcesPopup = nullptr; // PopupMenuSources

    void build(QMenuBar* menuBar, QObject* owner);
    QAction* action(const QString& name) const;
};

} // namespace quotarium
