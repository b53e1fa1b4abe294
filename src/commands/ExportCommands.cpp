#include "commands/ExportCommands.h"

#include "app/Captions.h"
#include "commands/CardCommands.h"
#include "commands/Exchanges.h"
#include "commands/Screen.h"
#include "export/ExportPages.h"
#include "store/CardStore.h"
#include "store/ExportWalks.h"
#include "store/TableView.h"
#include "store/TdmQuotarium.h"

#include <QSet>

namespace quotarium {

const QString ExportCommands::SourceCaption = QStringLiteral("출처 확인");
const QString ExportCommands::CancelCaption = quotarium::CancelCaption;

namespace {
// The card list's selection stays where the user left it through an export of the listed cards,
// unless the export says otherwise (the browser page leaves the list on its last row, as it always
// has).
class KeepListedRow {
public:
    explicit KeepListedRow(TableView& view)
        : view_(view)
        , row_(view.currentRow()) {}
    ~KeepListedRow() {
        if (view_.currentRow() != row_)
            view_.setCurrentRow(row_);
    }
    KeepListedRow(const KeepListedRow&) = delete;
    KeepListedRow& operator=(const KeepListedRow&) = delete;

private:
    TableView& view_;
    const int row_;
};
} // namespace

ExportCommands::ExportCommands(CardStore& store, Screen& screen, CardCommands& cards,
                               const SettingsRecord& settings, const ProgramPaths& paths,
                               const QString& footerText)
    : store_(store)
    , screen_(screen)
    , cards_(cards)
    , settings_(settings)
    , paths_(paths)
    , footerText_(footerText) {
}

std::optional<QString> ExportCommands::ConfirmExportSource(const QString& description,
                                                           const QString& okCaption) {
    // The selected card's source becomes the dialog's default; without a card the command's message
    // shows and the clipboard offers what it held.
    cards_.copySource();

    LineInputExchange exchange;
    exchange.text = screen_.clipboardText();
    exchange.caption = SourceCaption;
    exchange.description = description;
    exchange.okCaption = okCaption;
    exchange.cancelCaption = CancelCaption;
    exchange.confirmed = false;
    screen_.leaveAlwaysOnTop();
    screen_.runLineInput(exchange);
    if (!exchange.confirmed || exchange.text.isEmpty())
        return std::nullopt;
    return exchange.text;
}

void ExportCommands::run(MakeCardExport make) {
    const ExportContext context{paths_, settings_, footerText_, screen_.searchText(), screen_.searchActive()};
    const std::unique_ptr<CardExport> format = make(context);
    switch (format->cards()) {
    case ExportedCards::OfSource:
        if (const std::optional<QString> source =
                ConfirmExportSource(format->confirmText(), format->confirmCaption()))
            writeOneFile(*format, source);
        return;
    case ExportedCards::Listed:
        writeOneFile(*format, std::nullopt);
        return;
    case ExportedCards::ListedBySource:
        writeFilePerSource(*format);
        return;
    }
}

void ExportCommands::writeOneFile(const CardExport& format, const std::optional<QString>& source) {
    std::optional<KeepListedRow> keep;
    if (!source && format.keepsListedRow())
        keep.emplace(store_.displaySet().contents());
    const auto keepText = format.after() == AfterExport::CopyTextAndShowMessage
                              ? LineFileWriter::KeepText::Yes
                              : LineFileWriter::KeepText::No;
    ExportPage page;
    page.source = source.value_or(QString());
    // The file is created with the first card, so that a source that no card has never touches the
    // file its name would give.
    std::optional<ExportFile> file;
    const TakeCard take = [&](const Card& card) {
        if (!file)
            file.emplace(format, page, keepText);
        file->add(card);
    };
    QString error;
    const bool read = source ? WalkCardsOfSource(store_.workingSet(), *source, take, error)
                             : WalkListedCards(store_.displaySet(), take, error);
    if (!read) {
        screen_.showPlatformError(error);
        return;
    }
    if (!file) {
        page.empty = true;
        file.emplace(format, page, keepText);
    }
    if (!file->commit()) {
        screen_.showPlatformError(file->result().errorText);
        return;
    }
    report(format, file->path(), file->text(), file->count(), 1);
}

void ExportCommands::writeFilePerSource(const CardExport& format) {
    std::optional<KeepListedRow> keep;
    if (format.keepsListedRow())
        keep.emplace(store_.displaySet().contents());
    // One file is open at a time; each is complete before the next source begins. A file that cannot
    // be written is noted and the next source gets its own file all the same.
    std::optional<ExportFile> file;
    QSet<QString> claimed;
    int count = 0;
    int files = 0;
    QStringList failures;
    const auto finishFile = [&] {
        if (!file)
            return;
        if (file->commit()) {
            count += file->count();
            ++files;
        } else {
            failures << file->result().errorText;
        }
        file.reset();
    };
    QString error;
    const bool read = WalkListedCardsBySource(
        store_.displaySet(),
        [&](const QString& source) {
            finishFile();
            // The first name no earlier file of this run took: "md_a.md", then "md_a_2.md" ….
            ExportPage page;
            page.source = source;
            while (claimed.contains(format.fileName(page)))
                ++page.number;
            claimed.insert(format.fileName(page));
            file.emplace(format, page);
        },
        [&](const Card& card) {
            if (file)
                file->add(card);
        },
        error);
    if (!read) {
        // The file in progress is dropped; the files already written are whole.
        file.reset();
        if (!failures.isEmpty())
            error += ExportMessageBreak() + format.failedFilesMessage(failures, paths_.dataDir, count, files);
        screen_.showPlatformError(error);
        return;
    }
    finishFile();
    if (!failures.isEmpty()) {
        screen_.showPlatformError(format.failedFilesMessage(failures, paths_.dataDir, count, files));
        return;
    }
    report(format, paths_.dataDir, QString(), count, files);
}

void ExportCommands::report(const CardExport& format, const QString& path, const QString& text, int count,
                            int files) {
    switch (format.after()) {
    case AfterExport::ShowMessage:
        screen_.showMessage(format.savedMessage(path, count, files));
        break;
    case AfterExport::CopyTextAndShowMessage:
        screen_.setClipboardText(text);
        screen_.showMessage(format.savedMessage(path, count, files));
        break;
    case AfterExport::OpenInTextEditor:
        screen_.openInTextEditor(path);
        break;
    case AfterExport::OpenInBrowser:
        screen_.shellOpen(path);
        break;
    case AfterExport::Nothing:
        break;
    }
}

void ExportCommands::mmViewAllInListToBrowserClick() {
    run(&MakeExport<ListedCardsPage>);
}

void ExportCommands::mmViewToBrowseBySourceClick() {
    run(&MakeExport<SourceCardsPage>);
}

void ExportCommands::mmSaveHTMLCSSCitationClick() {
    run(&MakeExport<BlogCardsExport>);
}

void ExportCommands::mmSaveAsTextClick() {
    run(&MakeExport<TextListExport>);
}

void ExportCommands::mmCfgTailClick() {
    screen_.openInTextEditor(paths_.footerFile);
}

void ExportCommands::N32Click() {
    screen_.shellOpenQuiet(paths_.dataDir);
}

void ExportCommands::N33Click() {
    screen_.shellOpenQuiet(paths_.imagesDir);
}

} // namespace quotarium
