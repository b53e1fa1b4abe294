/*
 * Keeps the texts and the enabled states of the undo and redo menu items in step with the undo
 * history: one refresh runs at set-up, on each change of the history, and as a menu holding the
 * undo item opens.
 */
#include "ui/main/UndoMenuItems.h"

#include "commands/UndoCommands.h"
#include "ui/main/MainMenus.h"

#include <QAction>
#include <QMenu>

namespace quotarium {

void FollowUndoHistory(MainMenus& menus, UndoCommands& undo) {
    QAction* undoItem = menus.handles.undo;
    QAction* redoItem = menus.handles.redo;
    if (!undoItem || !redoItem)
        return;
    const auto follow = [&menus, undoItem, redoItem, &undo] {
        undoItem->setText(undo.undoItemCaption());
        redoItem->setText(undo.redoItemCaption());
        menus.refreshEnabled();
    };
    // The undo item is the connection's context, so Qt drops the refresh once that item is
    // destroyed.
    QObject::connect(&undo, &UndoCommands::changed, undoItem, follow);
    // Another program may have written meanwhile: the menu reads the history as it opens.
    for (QObject* object : undoItem->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object))
            QObject::connect(menu, &QMenu::aboutToShow, undoItem, follow);
    follow();
}

} // namespace quotarium
