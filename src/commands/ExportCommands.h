#pragma once

#include "app/ProgramPaths.h"
#include "store/ExportWalks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quotarium {

class CardCommands;
class CardStore;
class Screen;
class SettingsRecord;

// The exports of the main window: the browser page of the listed cards or of one source, the blog card
// HTML and the text list of one source, and the small commands around their files (the footer, the
// data and images folders).
class ExportCommands {
public:
    static const QString SourceCaption;
    static const QString CancelCaption;
    static const QString BrowserDescription;
    static const QString BrowserConfirm;
    static const QString HtmlDescription;
    static const QString TextDescription;
    static const QString SaveConfirm;
    static const QString MarkdownDescription;

    // The footer text is the one read at start-up; a footer edited later is used after a restart.
    ExportCommands(CardStore& store, Screen& screen, CardCommands& cards, const SettingsRecord& settings,
                   const ProgramPaths& paths, const QString& footerText);

    // Copies the selected card's source and lets the user confirm or change it; nothing when the user
    // cancels or confirms an empty text.
    std::optional<QString> ConfirmExportSource(const QString& description, const QString& okCaption);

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

    // The messages after a saved file: the path, two carriage returns and the count, as one text.
    static QString HtmlSavedMessage(const QString& path, int count);
    static QString TextSavedMessage(const QString& path, int count);

    // The Markdown and CSV exports for other tools. The files go to the data folder, named by a prefix
    // and the cleaned source (or search text) as the other exports are, and replace the program's own
    // earlier export of the same name; two sources that clean to one name in one run get numbered
    // files, so no page of the run replaces another.
    // The cards the list shows, one Markdown page per source.
    void mmSaveListedAsMarkdownClick();
    // Every card of one confirmed source as one Markdown page.
    void mmSaveSourceAsMarkdownClick();
    // The cards the list shows as one CSV table.
    void mmSaveListedAsCsvClick();

    static QString MarkdownSavedMessage(const QString& path, int count);
    static QString MarkdownPagesSavedMessage(const QString& folder, int count, int pages);
    static QString CsvSavedMessage(const QString& path, int count);
    // The pages of the listed cards that could not be written, each file with the system's reason,
    // then what was saved; one message after the run, which goes on past a page that fails.
    static QString MarkdownPagesFailedMessage(const QStringList& failures, const QString& folder, int count,
                                              int pages);
    // The file names of these exports, cut at a whole character to fit a file system's names; a number
    // above 1 gives the numbered twin of a name an earlier page of the run took.
    static QString MarkdownPath(const ProgramPaths& paths, const QString& source, int number = 1);
    static QString CsvPath(const ProgramPaths& paths, const QString& searchText);

private:
    struct SavedFile {
        QString path;
        int count = 0;
        QString text;
    };
    using LineOf = std::function<QString(const Card&)>;
    // Writes the browser page, the heading and a line for each card the walk takes, and opens it.
    void showPage(const QString& heading, const std::function<bool(const TakeCard&, QString&)>& walk);
    // Writes the cards of one source, one line each, then the trailing line when there is one, into
    // the file named by the prefix, the cards' source and the extension. Shows the error box and gives
    // nothing when the cards cannot be read or the file cannot be written.
    std::optional<SavedFile> saveCardsOfSource(const QString& source, const QString& prefix,
                                               const QString& extension, const LineOf& lineOf,
                                               const std::optional<QString>& trailer, bool keepText);

    CardStore& store_;
    Screen& screen_;
    CardCommands& cards_;
    const SettingsRecord& settings_;
    const ProgramPaths paths_;
    const QString footerText_;
};

} // namespace quotarium
