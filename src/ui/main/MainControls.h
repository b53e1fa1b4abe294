#pragma once

namespace quotarium {

class MainPages;
struct MainMenus;

// The tool buttons, the keys and double clicks of the two lists and the search bar run their
// commands through `menus`, the very commands of the menu items they stand for.
void BindControls(MainMenus& menus, MainPages& pages);

} // namespace quotarium
