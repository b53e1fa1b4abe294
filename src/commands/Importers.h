#pragma once

#include "commands/LongRuns.h"
#include "import/CardReader.h"
#include "store/CardBatchInserter.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace quotarium {

class Commands;

// The importers of the program, each registered once here: its menu item and its reader. The menus
// are built from these tables, and one command runs each kind, so a new importer is its reader (a
// `.h` and a `.cpp` in the floor of its format), its row here and its test.

// Reads the file the user chose as cards, in file order. False, with the file name and the system's
// reason in `errorText`, when the file cannot be read; nothing is stored then.
using ImportReader = bool (*)(const QString& path, QList<Card>& cards, QString& errorText);

// An importer of the program's own files: the user confirms a question and every card of the file is
// stored at once, by ImportCommand.
struct Importer {
    QStringView menuItem;   // the menu item that runs it (its object name)
    QStringView caption;    // that item's caption
    QStringView fileFilter; // the open dialog's filter
    QStringView question;   // asked before anything is stored
    ImportReader read;
    LongRuns::Kind run;         // the long run it counts as, for the window's stop question
    const char* icon = nullptr; // the menu item's icon
};

// Every importer of the program's own files, in menu order.
const QList<Importer>& Importers();
// The row of the importer run by this menu item; nullptr when no importer is.
const Importer* FindImporter(QStringView menuItem);

// The importers other code names.
const Importer& OldDataImporter();

// An importer of cards that other programs wrote or the user copied: the menu item of its reader,
// which HighlightImportCommand runs through the preview.
struct ReaderItem {
    QStringView menuItem = {}; // the menu item's object name
    QStringView caption = {};  // its caption, when it is not the reader's own
    const char* icon = nullptr;
    const CardReader* reader = nullptr;

    QString menuCaption() const;
    void run(Commands& commands) const;
};

// Every reader of other programs' cards, in menu order.
const QList<ReaderItem>& ReaderItems();

} // namespace quotarium
