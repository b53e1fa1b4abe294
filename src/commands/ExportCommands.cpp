#include "commands/ExportCommands.h"

#include "app/Captions.h"
#include "app/SettingsRecord.h"
#include "commands/CardCommands.h"
#include "commands/Exchanges.h"
#include "commands/Screen.h"
#include "export/CsvExport.h"
#include "export/ExportFileName.h"
#include "export/ExportPages.h"
#include "export/LineFileWriter.h"
#include "export/MarkdownExport.h"
#include "store/CardStore.h"
#include "store/ExportWalks.h"
#include "store/TableView.h"
#include "store/TdmQuotarium.h"

#include <QSet>
#include <memory>

namespace quotarium {

const QString ExportCommands::SourceCaption = QStringLiteral("출처 확인");
const QString ExportCommands::CancelCaption = quotarium::CancelCaption;
const QString ExportCommands::BrowserDescription =
    QStringLiteral("위 출처에 해당하는 인용구만 인터넷 브라우저로 보시겠습니까?");
const QString ExportCommands::BrowserConfirm = QStringLiteral("보기");
const QString ExportCommands::HtmlDescription =
    QStringLiteral("위 출처에 해당하는 모든 자료를 HTML 형식으로 저장합니다.");
const QString ExportCommands::TextDescription =
    QStringLiteral("위 출처에 해당하는 모든 자료를 텍스트 형식으로 저장합니다.");
const QString ExportCommands::SaveConfirm = QStringLiteral("저장하기");
const QString ExportCommands::MarkdownDescription =
    QStringLiteral("위 출처에 해당하는 모든 자료를 Markdown 형식으로 저장합니다.");

namespace {
// What follows a saved blog card HTML, by the setting.
constexpr qint32 CopyHtmlToClipboard = 1;
constexpr qint32 OpenHtmlInTextEditor = 2;

// Two carriage returns without line feeds: the message box breaks its lines there.
const QString Break = QStringLiteral("\r\r");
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

QString ExportCommands::HtmlSavedMessage(const QString& path, int count) {
    return path + Break + QString::number(count) +
           QStringLiteral("개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!") + Break +
           QStringLiteral("티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요.");
}

QString ExportCommands::TextSavedMessage(const QString& path, int count) {
    return path + Break + QString::number(count) +
           QStringLiteral("개의 인용구를 텍스트 파일로 저장했습니다!");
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

void ExportCommands::showPage(const QString& heading,
                              const std::function<bool(const TakeCard&, QString&)>& walk) {
    const QString fontName = settings_.browserFontName();
    const qint32 fontSize = settings_.browserFontSize();
    LineFileWriter page(paths_.viewerFile);
    page.open();
    page.addLine(heading);
    QString error;
    const bool read = walk(
        [&](const Card& card) {
            page.addLine(BrowserCardLine(card.citation, card.source, fontName, fontSize));
        },
        error);
    if (!read) {
        screen_.showPlatformError(error);
        return;
    }
    if (!page.commit()) {
        screen_.showPlatformError(page.result().errorText);
        return;
    }
    screen_.shellOpen(paths_.viewerFile);
}

void ExportCommands::mmViewAllInListToBrowserClick() {
    showPage(ListedCardsHeading(screen_.searchText()), [this](const TakeCard& take, QString& error) {
        return WalkListedCards(store_.displaySet(), take, error);
    });
}

void ExportCommands::mmViewToBrowseBySourceClick() {
    const std::optional<QString> source = ConfirmExportSource(BrowserDescription, BrowserConfirm);
    if (!source)
        return;
    showPage(SourceCardsHeading(*source), [this, &source](const TakeCard& take, QString& error) {
        return WalkCardsOfSource(store_.workingSet(), *source, take, error);
    });
}

std::optional<ExportCommands::SavedFile>
ExportCommands::saveCardsOfSource(const QString& source, const QString& prefix, const QString& extension,
                                  const LineOf& lineOf, const std::optional<QString>& trailer,
                                  bool keepText) {
    const auto keep = keepText ? LineFileWriter::KeepText::Yes : LineFileWriter::KeepText::No;
    // The file is named by the cards' source, or by nothing when no card has it; it is created with the
    // first card, so that a search that finds nothing never touches the file named by the source.
    std::unique_ptr<LineFileWriter> file;
    const auto create = [&](const QString& nameSource) {
        file = std::make_unique<LineFileWriter>(ExportFilePath(prefix, nameSource, extension), keep);
        file->open();
    };
    int count = 0;
    QString error;
    const bool read = WalkCardsOfSource(
        store_.workingSet(), source,
        [&](const Card& card) {
            if (!file)
                create(card.source);
            file->addLine(lineOf(card));
            ++count;
        },
        error);
    if (!read) {
        screen_.showPlatformError(error);
        return std::nullopt;
    }
    if (!file)
        create(QString());
    if (trailer)
        file->addLine(*trailer);
    if (!file->commit()) {
        screen_.showPlatformError(file->result().errorText);
        return std::nullopt;
    }
    return SavedFile{file->path(), count, file->text()};
}

void ExportCommands::mmSaveHTMLCSSCitationClick() {
    const std::optional<QString> source = ConfirmExportSource(HtmlDescription, SaveConfirm);
    if (!source)
        return;
    const qint32 after = settings_.afterTistoryHtmlSave();
    std::optional<QString> footer;
    if (settings_.appendFooter())
        footer = BlogFooterLine(footerText_);
    const std::optional<SavedFile> saved = saveCardsOfSource(
        *source, paths_.quotePrefix, QStringLiteral(".html"),
        [](const Card& card) { return BlogCardLine(card.citation, card.source); }, footer,
        after == CopyHtmlToClipboard);
    if (!saved)
        return;
    if (after == CopyHtmlToClipboard) {
        screen_.setClipboardText(saved->text);
        screen_.showMessage(HtmlSavedMessage(saved->path, saved->count));
    } else if (after == OpenHtmlInTextEditor) {
        screen_.openInTextEditor(saved->path);
    }
}

void ExportCommands::mmSaveAsTextClick() {
    const std::optional<QString> source = ConfirmExportSource(TextDescription, SaveConfirm);
    if (!source)
        return;
    const std::optional<SavedFile> saved = saveCardsOfSource(
        *source, paths_.listPrefix, QStringLiteral(".txt"),
        [](const Card& card) { return TextListLine(card.citation, card.source); }, std::nullopt, false);
    if (saved)
        screen_.showMessage(TextSavedMessage(saved->path, saved->count));
}

QString ExportCommands::MarkdownSavedMessage(const QString& path, int count) {
    return path + Break + QString::number(count) +
           QStringLiteral("개의 인용구를 Markdown 파일로 저장했습니다!");
}

QString ExportCommands::MarkdownPagesSavedMessage(const QString& folder, int count, int pages) {
    return folder + Break + QString::number(count) + QStringLiteral("개의 인용구를 출처별 Markdown 파일 ") +
           QString::number(pages) + QStringLiteral("개로 저장했습니다!");
}

QString ExportCommands::CsvSavedMessage(const QString& path, int count) {
    return path + Break + QString::number(count) + QStringLiteral("개의 인용구를 CSV 파일로 저장했습니다!");
}

QString ExportCommands::MarkdownPagesFailedMessage(const QStringList& failures, const QString& folder,
                                                   int count, int pages) {
    return QString::number(failures.size()) + QStringLiteral("개의 Markdown 파일을 저장하지 못했습니다:") +
           QLatin1Char('\r') + failures.join(QLatin1Char('\r')) + Break +
           MarkdownPagesSavedMessage(folder, count, pages);
}

QString ExportCommands::MarkdownPath(const ProgramPaths& paths, const QString& source, int number) {
    return paths.dataDir + QLatin1Char('/') + CappedExportFileName(u"md_", source, u".md", number);
}

QString ExportCommands::CsvPath(const ProgramPaths& paths, const QString& searchText) {
    const QString search = searchText.trimmed();
    const QString name = search.isEmpty() ? QString() : QLatin1Char('_') + search;
    return paths.dataDir + QLatin1Char('/') + CappedExportFileName(u"cards", name, u".csv");
}

namespace {
// The card list's selection stays where the user left it through the Markdown and CSV exports; only
// the browser page leaves the list on its last row, as it always has.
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

void ExportCommands::mmSaveListedAsMarkdownClick() {
    const KeepListedRow keep(store_.displaySet().contents());
    // One page is open at a time; each is complete before the next source begins. A page that cannot
    // be written is noted and the next source gets its own page all the same.
    std::unique_ptr<MarkdownPageWriter> page;
    QSet<QString> claimed;
    int count = 0;
    int pages = 0;
    int onPage = 0;
    QStringList failures;
    const auto finishPage = [&] {
        if (!page)
            return;
        if (page->commit()) {
            count += onPage;
            ++pages;
        } else {
            failures << page->result().errorText;
        }
        page.reset();
    };
    QString error;
    const bool read = WalkListedCardsBySource(
        store_.displaySet(),
        [&](const QString& source) {
            finishPage();
            // The first name no earlier page of this run took: "md_a.md", then "md_a_2.md" ….
            QString path;
            for (int n = 1; path.isEmpty() || claimed.contains(path); ++n)
                path = MarkdownPath(paths_, source, n);
            claimed.insert(path);
            page = std::make_unique<MarkdownPageWriter>(path, source);
            page->open();
            onPage = 0;
        },
        [&](const Card& card) {
            if (!page)
                return;
            page->addQuote(card.citation);
            ++onPage;
        },
        error);
    if (!read) {
        // The page in progress is dropped; the pages already written are whole.
        page.reset();
        if (!failures.isEmpty())
            error += Break + MarkdownPagesFailedMessage(failures, paths_.dataDir, count, pages);
        screen_.showPlatformError(error);
        return;
    }
    finishPage();
    if (!failures.isEmpty()) {
        screen_.showPlatformError(MarkdownPagesFailedMessage(failures, paths_.dataDir, count, pages));
        return;
    }
    screen_.showMessage(MarkdownPagesSavedMessage(paths_.dataDir, count, pages));
}

void ExportCommands::mmSaveSourceAsMarkdownClick() {
    const std::optional<QString> source = ConfirmExportSource(MarkdownDescription, SaveConfirm);
    if (!source)
        return;
    // The page is named and headed by the confirmed source, which every card taken has exactly.
    MarkdownPageWriter page(MarkdownPath(paths_, *source), *source);
    page.open();
    int count = 0;
    QString error;
    const bool read = WalkCardsOfSource(
        store_.workingSet(), *source,
        [&](const Card& card) {
            page.addQuote(card.citation);
            ++count;
        },
        error);
    if (!read) {
        screen_.showPlatformError(error);
        return;
    }
    if (!page.commit()) {
        screen_.showPlatformError(page.result().errorText);
        return;
    }
    screen_.showMessage(MarkdownSavedMessage(page.path(), count));
}

void ExportCommands::mmSaveListedAsCsvClick() {
    const KeepListedRow keep(store_.displaySet().contents());
    LineFileWriter file(CsvPath(paths_, screen_.searchActive() ? screen_.searchText() : QString()));
    file.open();
    file.addLine(CsvHeaderRow());
    int count = 0;
    QString error;
    const bool read = WalkListedCards(
        store_.displaySet(),
        [&](const Card& card) {
            file.addLine(CsvCardRow(card.citation, card.source));
            ++count;
        },
        error);
    if (!read) {
        screen_.showPlatformError(error);
        return;
    }
    if (!file.commit()) {
        screen_.showPlatformError(file.result().errorText);
        return;
    }
    screen_.showMessage(CsvSavedMessage(file.path(), count));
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
