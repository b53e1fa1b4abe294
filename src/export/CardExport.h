#pragma once

#include "app/ProgramPaths.h"
#include "export/LineFileWriter.h"
#include "store/Card.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace quotarium {

class SettingsRecord;

// What an export is made with for one run: the program's folders and settings, the footer read at
// start-up, and the search the card list shows.
struct ExportContext {
    const ProgramPaths& paths;
    const SettingsRecord& settings;
    const QString& footerText;
    QString searchText = {};   // the search box's text, as it stands
    bool searchActive = false; // the list shows the result of a search
};

// The cards an export takes.
enum class ExportedCards {
    Listed,         // the cards the list shows, in idx order, into one file
    ListedBySource, // the cards the list shows, a file for each source in the order of its first card
    OfSource,       // every card of one source the user confirms, in idx order, into one file
};

// What follows a file that was written whole.
enum class AfterExport {
    ShowMessage,            // the saved message
    CopyTextAndShowMessage, // the file's text (without its byte-order mark) to the clipboard, then the
                            // message
    OpenInTextEditor,       // the file in the desktop's text editor
    OpenInBrowser,          // the file in the browser
    Nothing,
};

// One file of an export.
struct ExportPage {
    // The confirmed source (cards of one source), the source of the page (listed cards by source), or
    // empty (listed cards).
    QString source;
    // No card was taken.
    bool empty = false;
    // Above 1: the numbered twin of a name that an earlier page of the run took.
    int number = 1;
};

// An export of cards into text files: which cards it takes, how its files are named, what they hold
// before the cards, for each card and after them, and what the user is told. ExportCommands::run
// takes any of them through one body (the source asked for, the cards walked, each file streamed
// through the shared writer and committed, the result reported), so a new export is its class (a `.h`
// and a `.cpp` in export/), its row in ExportItems() (commands/Exporters.cpp) and its test.
//
// An export is made for one run from its context (MakeExport), so it reads the settings once.
class CardExport {
public:
    virtual ~CardExport();

    virtual ExportedCards cards() const = 0;
    // For the cards of one source: the source dialog's question and its OK caption.
    virtual QString confirmText() const;
    virtual QString confirmCaption() const;
    // For the listed cards: whether the list's selection stays where it was (walking the list leaves
    // it on its last row).
    virtual bool keepsListedRow() const;

    // The file's path.
    virtual QString fileName(const ExportPage& page) const = 0;
    // Whether the file begins with the UTF-8 byte-order mark.
    virtual bool byteOrderMark() const;
    // The lines before the first card.
    virtual QStringList header(const ExportPage& page) const;
    // A card's line; several lines are joined with CR LF.
    virtual QString row(const Card& card) const = 0;
    // The lines after the last card.
    virtual QStringList footer() const;

    virtual AfterExport after() const;
    // The message after the run: the file written (or, for a file per source, their folder), the
    // count of cards and the count of files.
    virtual QString savedMessage(const QString& where, int count, int files) const = 0;
    // A file per source: the files that could not be written, each with the system's reason, then what
    // was saved; shown once after the run, which goes on past a file that fails.
    virtual QString failedFilesMessage(const QStringList& failures, const QString& folder, int count,
                                       int files) const;
};

using MakeCardExport = std::unique_ptr<CardExport> (*)(const ExportContext& context);

template <typename Export> std::unique_ptr<CardExport> MakeExport(const ExportContext& context) {
    return std::make_unique<Export>(context);
}

// Two carriage returns without line feeds: the message box breaks its lines there.
QString ExportMessageBreak();

// One file of an export being written through the shared writer: created with its header, then a row
// for each card added, closed with its footer. The old file stays whole until commit() succeeds.
class ExportFile {
public:
    ExportFile(const CardExport& format, const ExportPage& page,
               LineFileWriter::KeepText keep = LineFileWriter::KeepText::No);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void add(const Card& card);
    // Writes the footer and puts the file in place.
    bool commit();

    int count() const { return count_; }
    QString path() const { return writer_.path(); }
    FileWriteResult result() const { return writer_.result(); }
    // The text written, when it is kept.
    const QString& text() const { return writer_.text(); }

private:
    const CardExport& format_;
    LineFileWriter writer_;
    int count_ = 0;
};

} // namespace quotarium
