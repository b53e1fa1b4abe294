/*
 * Holds the two menu tables as function-local statics, built on first call and never changed, so
 * references and pointers to their rows stay valid until the program exits. Rows for the program's
 * own files can be looked up by menu item; a reader row hands its reader to the highlight import
 * command.
 */
#include "commands/Importers.h"

#include "backup/TaggedCardFile.h"
#include "commands/Commands.h"
#include "commands/HighlightImportCommand.h"
#include "import/HighlightCsv.h"
#include "import/KOReaderFiles.h"
#include "import/KindleClippings.h"
#include "import/PastedCards.h"

namespace quotarium {

const QList<Importer>& Importers() {
    // The first version's data file and every backup are tagged card files.
    static const QList<Importer> table{
        {u"mmLoadOldVersionData", u"이전 버전 자료 가져오기",
         u"Quotarium V1|quotarium.tagdb\nQuotarium 백업|*.tagdb",
         u"Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?", &ReadTaggedCardFile,
         LongRuns::Kind::Restore, "document-import"},
    };
    return table;
}

// Compares the whole name, letter case included, and returns a pointer into the static table,
// which the caller must not delete.
const Importer* FindImporter(QStringView menuItem) {
    for (const Importer& importer : Importers())
        if (importer.menuItem == menuItem)
            return &importer;
    return nullptr;
}

// Relies on the table holding a row with exactly this name; renaming one means renaming the other.
const Importer& OldDataImporter() {
    return *FindImporter(u"mmLoadOldVersionData");
}

const QList<ReaderItem>& ReaderItems() {
    static const QList<ReaderItem> table{
        {.menuItem = u"mmPasteManyFromClipboard", .icon = "edit-paste", .reader = &PastedCardsReader},
        {.menuItem = u"mmImportKindleClippings", .icon = "document-import", .reader = &KindleClippingsReader},
        {.menuItem = u"mmImportKOReaderFile", .icon = "document-import", .reader = &KOReaderFileReader},
        {.menuItem = u"mmImportKOReaderFolder",
         .caption = u"KOReader 폴더에서 하이라이트 가져오기",
         .icon = "folder-open",
         .reader = &KOReaderFolderReader},
        {.menuItem = u"mmImportHighlightCsv", .icon = "document-import", .reader = &HighlightCsvReader},
    };
    return table;
}

// A row's own caption wins over its reader's; here only the folder row sets one.
QString ReaderItem::menuCaption() const {
    return (caption.isEmpty() ? reader->caption : caption).toString();
}

void ReaderItem::run(Commands& commands) const {
    commands.highlightImport().run(*reader);
}

} // namespace quotarium
