#include "ui/main/MainControls.h"

#include "commands/CardCommands.h"
#include "commands/CardImageCommand.h"
#include "commands/ExportCommands.h"
#include "commands/SearchCommands.h"
#include "commands/SourceCommands.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainPages.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QToolButton>

namespace quotarium {

namespace {
// A tool button and its command: the button's own action (its caption, hint and picture) runs it.
struct ButtonRow {
    QToolButton* (MainPages::*button)() const;
    MenuCommand command;
};

// A key or a double click of a list and its command.
struct ListRow {
    DataGrid* (MainPages::*list)() const;
    void (DataGrid::*signal)();
    MenuCommand command;
};

// A request of the search bar (its button or Enter; Esc or the picture that clears it) and its command.
struct SearchBarRow {
    void (MainPages::*signal)();
    MenuCommand command;
};
} // namespace

void BindControls(MainMenus& menus, MainPages& pages) {
    const ButtonRow buttons[] = {
        // Both turn the mark of "출처 패널 감추기", and the panel follows the mark.
        {&MainPages::hideSourcesButton, does<&TfrmQuotariumMain::ToggleSourcesPanel>()},
        {&MainPages::showSourcesButton, does<&TfrmQuotariumMain::ToggleSourcesPanel>()},
        {&MainPages::showAllCardsButton, does<&SearchCommands::showAllCards>()},
        {&MainPages::viewInBrowserButton, exportCommand(u"mmViewAllInListToBrowser")},
        {&MainPages::saveAsCitationCardsButton, exportCommand(u"mmSaveHTMLCSSCitation")},
        {&MainPages::saveToImageButton, exportCommand(u"mmSaveThisCitationToImage")},
        {&MainPages::addWithSourceButton, does<&CardCommands::addWithSelectedSource>()},
        {&MainPages::modifyButton, does<&CardCommands::modifySelected>()},
        {&MainPages::editFooterButton, does<&ExportCommands::mmCfgTailClick>()},
    };
    for (const ButtonRow& row : buttons)
        menus.bind((pages.*row.button)()->defaultAction(), row.command);

    const ListRow lists[] = {
        {&MainPages::cardList, &DataGrid::rowDoubleClicked, does<&CardCommands::modifySelected>()},
        {&MainPages::cardList, &DataGrid::editPressed, does<&CardCommands::modifySelected>()},
        {&MainPages::cardList, &DataGrid::deletePressed, does<&CardCommands::deleteSelected>()},
        {&MainPages::cardList, &DataGrid::escapePressed, does<&SearchCommands::showAllCards>()},
        {&MainPages::sourceList, &DataGrid::rowDoubleClicked,
         does<&SearchCommands::showSelectedSourceCards>()},
        {&MainPages::sourceList, &DataGrid::escapePressed, does<&SourceCommands::showAllSources>()},
    };
    for (const ListRow& row : lists)
        menus.bind((pages.*row.list)(), row.signal, row.command);

    const SearchBarRow searchBar[] = {
        {&MainPages::searchRequested, does<&SearchCommands::search>()},
        {&MainPages::clearSearchRequested, does<&SearchCommands::clearSearchBox>()},
    };
    for (const SearchBarRow& row : searchBar)
        menus.bind(&pages, row.signal, row.command);
}

} // namespace quotarium
