#pragma once

namespace quotarium {

struct MainMenus;
class UndoCommands;

// "실행 취소" and "다시 실행" follow the history: each names the change it would take back or do
// again, and is disabled (its key with it) when there is none. Redo takes Ctrl+Shift+Z besides its own
// key.
void FollowUndoHistory(MainMenus& menus, UndoCommands& undo);

} // namespace quotarium
