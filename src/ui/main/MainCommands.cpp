#include "ui/main/MainCommands.h"

#include "app/SettingsFile.h"
#include "app/util/ShellHelpers.h"
#include "commands/BackupCommands.h"
#include "commands/OldDataImport.h"
#include "commands/CardImageCommand.h"
#include "commands/ExportCommands.h"
#include "commands/TextImportCommand.h"
#include "commands/CardCommands.h"
#include "store/CardStore.h"
#include "commands/SearchCommands.h"
#include "commands/SourceCommands.h"
#include "commands/StoreCommands.h"
#include "ui/dialogs/TfrmAboutProjectOstra.h"
#include "ui/dialogs/TfrmAboutQuotariumApp.h"
#include "ui/dialogs/TfrmConfig.h"
#include "ui/editor/WebPageLinks.h"
#include "ui/main/DataGrid.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

namespace quotarium {

namespace {
// Lets a function take the events of a widget that has no signal for them (a click on a picture,
// Esc in a line edit); the function returns true when it handled the event.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> handle)
        : QObject(target)
        , handle_(std::move(handle)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return handle_(event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QEvent*)> handle_;
};

bool isLeftClick(QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool isEscape(QEvent* event) {
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// After the work a run is doing (LongRuns::WorkOf).
const QString BackupAfterRun = QStringLiteral("이 끝나면 Backup 합니다.");
} // namespace

MainCommands::MainCommands(TfrmQuotariumMain& window)
    : QObject(&window)
    , window_(window)
    , store_(std::make_unique<StoreCommands>(window.store(), window))
    , cards_(std::make_unique<CardCommands>(window.store(), window, window.settings()))
    , sources_(std::make_unique<SourceCommands>(window.store(), window))
    , search_(std::make_unique<SearchCommands>(window.store(), window))
    , cardImage_(std::make_unique<CardImageCommand>(window.store(), window, window.settings()))
    , backups_(std::make_unique<BackupCommands>(window.store(), window, window.paths()))
    , oldData_(std::make_unique<OldDataImport>(window.store(), window, window.paths())) {
    const auto button = [&window](const char* name) {
        return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    const auto grid = [&window](const char* name) {
        return window.findChild<DataGrid*>(QString::fromLatin1(name));
    };

    // Program and menu commands of the store.
    connectAction("mmAboutQuotarium", &MainCommands::showAboutBox);
    connectAction("mmAboutOstra", &MainCommands::showProductFamilyAbout);
    connectAction("mmConfigGeral", &MainCommands::showSettings);
    textImport_ = std::make_unique<TextImportCommand>(window.store(), window);
    textImport_->setRuns(&runs_);
    connectAction("mmOpenCitationTextFile", *textImport_, &TextImportCommand::mmOpenCitationTextFileClick);
    connectAction("mmDeleteAllContents", *store_, &StoreCommands::emptyCards);
    connectAction("mmDeleteAllSources", *store_, &StoreCommands::emptySources);

    // Card commands: the main-menu item, its popup twin and its button run the same command.
    CardCommands& cards = *cards_;
    connectAction("mmAddNewCitation", cards, &CardCommands::addCard);
    for (const char* name : {"mmAddNewDataWithSource", "N22"})
        connectAction(name, cards, &CardCommands::addWithSelectedSource);
    for (const char* name : {"mmModifyCitation", "t1"})
        connectAction(name, cards, &CardCommands::modifySelected);
    for (const char* name : {"mmDeleteCitation", "N8"})
        connectAction(name, cards, &CardCommands::deleteSelected);
    for (const char* name : {"mmCopySource", "N10"})
        connectAction(name, cards, &CardCommands::copySource);
    for (const char* name : {"mmCopyCitation", "q1"})
        connectAction(name, cards, &CardCommands::copyCitation);
    for (const char* name : {"mmCopyAsBlogTitle", "N3"})
        connectAction(name, cards, &CardCommands::copyAsBlogTitle);
    for (const char* name : {"mmPasteAsSource", "N13"})
        connectAction(name, cards, &CardCommands::pasteAsSource);
    connect(button("sbtnAddCitationWithSourceSelected"), &QAbstractButton::clicked, &cards,
            &CardCommands::addWithSelectedSource);
    connect(button("sbtnModifyCitationSelected"), &QAbstractButton::clicked, &cards,
            &CardCommands::modifySelected);
    // The command follows the box's state however the user changed it: a screen reader toggles it
    // without a click.
    connect(button("ckbContinurousInput"), &QAbstractButton::toggled, &cards,
            &CardCommands::setContinuousInput);
    connect(grid("DBGridContents"), &DataGrid::rowDoubleClicked, &cards, &CardCommands::modifySelected);

    // Source list commands.
    SourceCommands& sources = *sources_;
    sources.setRuns(&runs_);
    for (const char* name : {"mmRemakeSourceList", "c1"})
        connectAction(name, sources, &SourceCommands::rebuildSourceList);
    for (const char* name : {"mmChangeSourceBatch", "N18"})
        connectAction(name, sources, &SourceCommands::changeSourceEverywhere);
    for (const char* name : {"mmCopySourceFromSources", "pmCopySourceSources"})
        connectAction(name, sources, &SourceCommands::copySelectedSource);
    connectAction("mmShowAllSources", sources, &SourceCommands::showAllSources);
    connect(grid("DBGridSources"), &DataGrid::escapePressed, this, [&sources] { sources.showAllSources(); });

    // Search.
    SearchCommands& search = *search_;
    connectAction("mmSearch", search, &SearchCommands::goToSearchBox);
    for (const char* name : {"mmFindThisSource", "pmFindSourceSources"})
        connectAction(name, search, &SearchCommands::showSelectedSourceCards);
    connectAction("mmShowAllContents", search, &SearchCommands::showAllCards);
    connect(button("sbtnViewAllContents"), &QAbstractButton::clicked, this,
            [&search] { search.showAllCards(); });
    connect(button("sbtnDoSearch"), &QAbstractButton::clicked, this, [&search] { search.search(); });
    connect(grid("DBGridContents"), &DataGrid::escapePressed, this, [&search] { search.showAllCards(); });
    connect(grid("DBGridSources"), &DataGrid::rowDoubleClicked, this,
            [&search] { search.showSelectedSourceCards(); });
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("edSearch"));
    connect(box, &QLineEdit::returnPressed, this, [&search] { search.search(); });
    new EventHook(box, [&search](QEvent* event) {
        if (!isEscape(event))
            return false;
        search.clearSearchBox();
        return true;
    });
    new EventHook(window.findChild<QLabel*>(QStringLiteral("imgClear")), [&search](QEvent* event) {
        if (!isLeftClick(event))
            return false;
        search.clearSearchBox();
        return true;
    });

    // Card image.
    CardImageCommand& cardImage = *cardImage_;
    for (const char* name : {"mmSaveThisCitationToImage", "pmSaveCitationImageSelected"})
        connectAction(name, cardImage, &CardImageCommand::mmSaveThisCitationToImageClick);
    connect(button("sbtnSaveToImage"), &QAbstractButton::clicked, this,
            [&cardImage] { cardImage.mmSaveThisCitationToImageClick(); });
    // Browser pages, blog card HTML, text lists and their files.
    exports_ = std::make_unique<ExportCommands>(window.store(), window, cards, window.settings(),
                                                window.paths(), window.footerText());
    ExportCommands& exports = *exports_;
    for (const char* name : {"mmViewAllInListToBrowser", "N40"})
        connectAction(name, exports, &ExportCommands::mmViewAllInListToBrowserClick);
    for (const char* name : {"mmViewToBrowseBySource", "pmBrowserViewer"})
        connectAction(name, exports, &ExportCommands::mmViewToBrowseBySourceClick);
    for (const char* name : {"mmSaveHTMLCSSCitation", "d1"})
        connectAction(name, exports, &ExportCommands::mmSaveHTMLCSSCitationClick);
    for (const char* name : {"mmSaveAsText", "N28"})
        connectAction(name, exports, &ExportCommands::mmSaveAsTextClick);
    connectAction("mmCfgTail", exports, &ExportCommands::mmCfgTailClick);
    connectAction("N32", exports, &ExportCommands::N32Click);
    connectAction("N33", exports, &ExportCommands::N33Click);
    connect(button("sbtnViewInBrowser"), &QAbstractButton::clicked, this,
            [&exports] { exports.mmViewAllInListToBrowserClick(); });
    connect(button("stbnSaveToCitation"), &QAbstractButton::clicked, this,
            [&exports] { exports.mmSaveHTMLCSSCitationClick(); });
    connect(button("sbtnEditFooter"), &QAbstractButton::clicked, this,
            [&exports] { exports.mmCfgTailClick(); });
    // The menu "사이트": each item hands its page's address to the desktop; nothing else changes.
    for (const QList<WebPageLink>* pages : {&MakerPages(), &SpeechRecognitionPages()}) {
        for (const WebPageLink& page : *pages) {
            connect(window.action(page.menuItem), &QAction::triggered, this,
                    [address = page.address] { ShellOpen(address); });
        }
    }

    // Backups and the import of tagged card files.
    for (const char* name : {"mmSaveAllDataNow", "pmSaveDataNow"})
        connect(window.action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this] { backupWhenNoRun(&BackupCommands::saveNow); });
    connect(window.action(QStringLiteral("N34")), &QAction::triggered, this,
            [this] { backupWhenNoRun(&BackupCommands::saveAs); });
    oldData_->setRuns(&runs_);
    connectAction("mmLoadOldVersionData", *oldData_, &OldDataImport::run);
}

void MainCommands::backupWhenNoRun(void (BackupCommands::*command)()) {
    if (!runs_.isRunning()) {
        ((*backups_).*command)();
        return;
    }
    // Asked twice, it is made once.
    if (std::find(deferredBackups_.begin(), deferredBackups_.end(), command) == deferredBackups_.end())
        deferredBackups_.push_back(command);
    window_.showStatus(LongRuns::WorkOf(runs_.kind()) + BackupAfterRun);
}

void MainCommands::runDeferredBackups() {
    for (const auto command : std::exchange(deferredBackups_, {}))
        ((*backups_).*command)();
}

MainCommands::~MainCommands() = default;

void MainCommands::connectAction(const char* name, void (MainCommands::*slot)()) {
    connect(window_.action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
}

template <typename Command>
void MainCommands::connectAction(const char* name, Command& command, void (Command::*run)()) {
    connect(window_.action(QString::fromLatin1(name)), &QAction::triggered, this,
            [&command, run] { (command.*run)(); });
}

void MainCommands::showAboutBox() {
    window_.leaveAlwaysOnTop();
    TfrmAboutQuotariumApp box(&window_);
    box.exec();
}

void MainCommands::showProductFamilyAbout() {
    window_.leaveAlwaysOnTop();
    TfrmAboutProjectOstra box(&window_);
    box.exec();
}

// The settings file is written after every close, saved or cancelled.
void MainCommands::showSettings() {
    window_.leaveAlwaysOnTop();
    if (!config_)
        config_ = new TfrmConfig(&window_);
    config_->setRecord(&window_.settings());
    config_->exec();
    const SettingsFileResult saved = SaveSettings(window_.paths().settingsFile, window_.settings());
    if (!saved.ok)
        window_.showPlatformError(saved.errorText);
}

} // namespace quotarium
