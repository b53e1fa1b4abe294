#pragma once

#include "app/ProgramPaths.h"
#include "export/CardExport.h"

#include <QString>
#include <optional>

namespace quotarium {

class CardCommands;
class CardStore;
class Screen;
class SettingsRecord;

// The exports of the main window (ExportItems() lists them): any CardExport, run through one body,
// and the small commands around their files (the footer, the data and images folders).
class ExportCommands {
public:
    static const QString SourceCaption;
    static const QString CancelCaption;

    // The footer text is the one read at start-up; a footer edited later is used after a restart.
    ExportCommands(CardStore& store, Screen& screen, CardCommands& cards, const SettingsRecord& settings,
                   const ProgramPaths& paths, const QString& footerText);

    // Copies the selected card's source and lets the user confirm or change it; nothing when the user
    // cancels or confirms an empty text.
    std::optional<QString> ConfirmExportSource(const QString& description, const QString& okCaption);

    // Runs an export: for the cards of one source the source is confirmed first; the cards are walked
    // and streamed into the export's files, each created with its first card (or at the end, when
    // there is none) and put in place whole; then what follows the export. A card table that cannot be
    // read or a file that cannot be written shows the error box and nothing else; a file per source
    // goes on past a file that fails and names each one at the end.
    void run(MakeCardExport make);

    // The exports that a popup item or a button runs as well.
    // The cards the list shows, as a page in the browser.
    void mmViewAllInListToBrowserClick();
    // Every card of one confirmed source, as a page in the browser.
    void mmViewToBrowseBySourceClick();
    // Every card of one confirmed source as blog card HTML, then the clipboard or the text editor.
    void mmSaveHTMLCSSCitationClick();
    // Every card of one confirmed source as a text list.
    void mmSaveAsTextClick();

    // The footer file in the text editor.
    void mmCfgTailClick();
    // The data folder and the images folder in the file manager.
    void N32Click();
    void N33Click();

private:
    void writeOneFile(const CardExport& format, const std::optional<QString>& source);
    void writeFilePerSource(const CardExport& format);
    void report(const CardExport& format, const QString& path, const QString& text, int count, int files);

    CardStore& store_;
    Screen& screen_;
    CardCommands& cards_;
    const SettingsRecord& settings_;
    const ProgramPaths paths_;
    const QString footerText_;
};

} // namespace quotarium
