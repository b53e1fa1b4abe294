#pragma once

#include "commands/LongRuns.h"
#include "store/CardBatchInserter.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace quotarium {

// Reads the file the user chose as cards, in file order. False, with the file name and the system's
// reason in `errorText`, when the file cannot be read; nothing is stored then.
using ImportReader = bool (*)(const QString& path, QList<Card>& cards, QString& errorText);

// One file importer: everything that sets one apart from another. ImportCommand runs any of them, so a
// new importer is its reader, its row in Importers() and its test.
struct Importer {
    QStringView menuItem;   // the menu item that runs it (its object name)
    QStringView caption;    // that item's caption
    QStringView fileFilter; // the open dialog's filter
    QStringView question;   // asked before anything is stored
    ImportReader read;
    LongRuns::Kind run; // the long run it counts as, for the window's stop question
};

// Every importer of the program, in menu order.
const QList<Importer>& Importers();
// The row of the importer run by this menu item; nullptr when no importer is.
const Importer* FindImporter(QStringView menuItem);

// The importers other code names.
const Importer& OldDataImporter();

} // namespace quotarium
