#pragma once

namespace quotarium {

struct MainMenus;
class UndoCommands;

// "실행 취소" and "다시 실행" follow the history: each names the change it would take back or do
// again. Their rows' rules disable them (their keys with them) when there is none; they are asked
// again whenever the history changes.
void FollowUndoHistory(MainMenus& menus, UndoCommands& undo);

} // namespace quotarium
