#pragma once

#include "export/CardExport.h"

#include <QKeyCombination>
#include <QList>
#include <QStringView>

namespace quotarium {

class Commands;

// One export of the quotation menu, registered once here: its menu item and the export it runs, which
// ExportCommands::run takes through the one body. The menu is built from this table, so a new export
// is its CardExport (a `.h` and a `.cpp` in export/), its row here and its test.
struct ExportItem {
    QStringView menuItem = {}; // the menu item's object name
    QStringView caption = {};  // its caption
    const char* icon = nullptr;
    QKeyCombination shortcut = QKeyCombination::fromCombined(0);
    // A separator stands before the item.
    bool startsGroup = false;
    MakeCardExport make = nullptr;
    // An export that runs a command of its own instead: the card image of the selected card, with the
    // dialog where its picture is chosen.
    void (*command)(Commands& commands) = nullptr;

    void run(Commands& commands) const;
};

// Every export of the quotation menu, in menu order.
const QList<ExportItem>& ExportItems();

} // namespace quotarium
