/*
 * Holds the table behind the quotation menu's exports and starts the row the user picks. A row
 * carries either a factory in `make`, which goes to ExportCommands::run and its common body, or a
 * function in `command`, which gets the whole Commands object and bypasses that body.
 */
#include "commands/Exporters.h"

#include "commands/CardImageCommand.h"
#include "commands/Commands.h"
#include "commands/ExportCommands.h"
#include "export/CsvExport.h"
#include "export/ExportPages.h"
#include "export/MarkdownExport.h"

namespace quotarium {

const QList<ExportItem>& ExportItems() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The texts are views of literals: a row must not point at a temporary QString.
    static const QList<ExportItem> table{
        {.menuItem = u"mmViewAllInListToBrowser",
         .caption = u"보이는 인용구를 모두 브라우저로 보기",
         .icon = "internet-web-browser",
         .shortcut = Qt::CTRL | Qt::Key_F5,
         .make = &MakeExport<ListedCardsPage>},
        {.menuItem = u"mmViewToBrowseBySource",
         .caption = u"이 출처의 인용구만 브라우저로 보기",
         .icon = "internet-web-browser",
         .make = &MakeExport<SourceCardsPage>},
        {.menuItem = u"mmSaveAsText",
         .caption = u"이 출처의 인용구를 목록으로 저장하기 (Text)",
         .icon = "text-x-generic",
         .startsGroup = true,
         .make = &MakeExport<TextListExport>},
        {.menuItem = u"mmSaveHTMLCSSCitation",
         .caption = u"이 출처의 인용구를 티스토리 인용 카드로 저장하기 (HTML)",
         .icon = "text-html",
         .make = &MakeExport<BlogCardsExport>},
        {.menuItem = u"mmSaveThisCitationToImage",
         .caption = u"선택한 인용 카드를 이미지로 저장하기 (JPG)",
         .icon = "image-x-generic",
         .command = [](Commands& commands) { commands.cardImage().mmSaveThisCitationToImageClick(); }},
        {.menuItem = u"mmSaveSourceAsMarkdown",
         .caption = u"이 출처의 인용구를 Markdown으로 저장하기 (MD)",
         .icon = "text-x-generic",
         .make = &MakeExport<SourceMarkdownExport>},
        {.menuItem = u"mmSaveListedAsMarkdown",
         .caption = u"보이는 인용구를 출처별 Markdown으로 저장하기 (MD)",
         .icon = "text-x-generic",
         .make = &MakeExport<ListedMarkdownExport>},
        {.menuItem = u"mmSaveListedAsCsv",
         .caption = u"보이는 인용구를 CSV로 저장하기 (CSV)",
         .icon = "x-office-spreadsheet",
         .make = &MakeExport<ListedCsvExport>},
    };
    return table;
}

// `command` is tested first, so a row with both would never use its `make`. A row with neither
// would pass a null factory to ExportCommands::run, which calls it without a test; each row
// therefore needs one of the two.
void ExportItem::run(Commands& commands) const {
    if (command)
        command(commands);
    else
        commands.exports().run(make);
}

} // namespace quotarium
