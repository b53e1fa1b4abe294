#pragma once

#include "import/HighlightEntry.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quotarium {

// How pasted text is cut into cards.
enum class PasteSplit {
    BlankLines, // a card is the lines between two blank lines, joined with line breaks
    EveryLine,  // every non-empty line is a card
};

// A reader of cards that another program wrote or the user copied, as the highlight import runs it:
// what the user picks (a file, a folder, the clipboard's text), what the import is called, and the
// reading itself. HighlightImportCommand::run takes any reader through the one preview, so a new
// reader is a value of this type beside its format's code, its row in ReaderItems()
// (commands/Importers.cpp) and its test.
struct CardReader {
    enum class Input {
        File,      // a file picked in the open dialog, with `fileFilter`
        Folder,    // a folder picked in the folder dialog
        Clipboard, // the text on the clipboard
    };

    Input input = Input::File;
    // The import's name: its menu item's caption (unless the item's row gives another) and the
    // preview's, followed there by the file or folder read.
    QStringView caption = {};
    // The open dialog's filter, "description|patterns" as Screen::askOpenFileName takes it.
    QStringView fileFilter = {};
    // The preview offers cutting the text at blank lines or at every line, and `read` is asked again
    // for the user's choice. Without it `read` is asked once, for PasteSplit::BlankLines.
    bool offersSplit = false;
    // What the preview puts before an entry's note; empty for a note the reader found in the file.
    QStringView noteLabel = {};
    // The entries of the file, folder or text `from`, in their order; when there is nothing to list or
    // the file cannot be read, none and the reason, naming the file.
    HighlightReadResult (*read)(const QString& from, PasteSplit split) = nullptr;
};

// Reads another program's file as ReadOtherProgramFile does (a regular file, not over its limit) and
// hands its bytes to `parse`; a file that cannot be read gives its name and the system's reason.
HighlightReadResult ReadHighlightFile(const QString& path,
                                      HighlightReadResult (*parse)(QByteArrayView bytes));

} // namespace quotarium
