#include "ui/main/TfrmQuotariumMain.h"

#include "app/Captions.h"
#include "app/SettingsFile.h"
#include "app/util/FileWriter.h"
#include "app/util/TextHelpers.h"
#include "commands/BackupCommands.h"
#include "commands/CardCommands.h"
#include "commands/Commands.h"
#include "export/ExportPages.h"
#include "store/CardStore.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainControls.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainPages.h"
#include "ui/main/ReadingPane.h"
#include "ui/main/TableViewModel.h"
#include "ui/main/UndoOffer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <cstdio>
#include <utility>

namespace quotarium {

namespace {
// After the work a run is doing (LongRuns::WorkOf).
const QString StopAndExitQuestion = QStringLiteral("이 진행 중입니다. 중단하고 종료할까요?");
const QString ExitAfterRun = QStringLiteral("이 끝나면 종료합니다.");
// The title of both lists' number column.
const QString NumberColumn = QStringLiteral("번호");
} // namespace

const QString TfrmQuotariumMain::NewerFileNotice =
    QStringLiteral("이 자료 파일은 더 새 버전의 Quotarium에서 만들어졌습니다. 파일을 그대로 지키도록 읽기 "
                   "전용으로 엽니다.\n\n인용구를 보고 찾고 내보낼 수는 있지만, 추가하거나 고치거나 지울 수는 "
                   "없습니다.");

TfrmQuotariumMain::TfrmQuotariumMain(const QString& programDir, QWidget* parent)
    : TfrmQuotariumMain(
          programDir, [](TfrmQuotariumMain& window) { return std::make_unique<WindowScreen>(window); },
          parent) {
}

TfrmQuotariumMain::TfrmQuotariumMain(const QString& programDir, const ScreenMaker& makeScreen,
                                     QWidget* parent)
    : QMainWindow(parent)
    , menus_(std::make_unique<MainMenus>()) {
    setObjectName(QStringLiteral("frmQuotariumMain"));
    setWindowTitle(QStringLiteral("Quotarium - 인용 카드 관리"));
    setWindowIcon(QIcon(QStringLiteral(":/quotarium/quotarium.svg")));
    setMinimumSize(540, 480);
    menus_->build(menuBar(), this);
    pages_ = new MainPages(statusBar(), this);
    setCentralWidget(pages_->takeCentralWidget());
    screen_ = makeScreen(*this);

    // FormCreate, in its order.
    paths_ = ProgramPaths::fromProgramDir(programDir);
    removeAbandonedTemporaryFiles();
    const SettingsFileResult loaded = LoadSettings(paths_.settingsFile, settings_);
    if (!loaded.ok)
        screen_->showPlatformError(loaded.errorText);
    loadFooter();

    store_ = std::make_unique<CardStore>(paths_.databaseFile, this);
    cardModel_ = new TableViewModel(store_->displaySet().contents(),
                                    {{TableViewModel::Field::Idx, NumberColumn},
                                     {TableViewModel::Field::Citation, QStringLiteral("인용구")},
                                     {TableViewModel::Field::Source, QStringLiteral("출처")}},
                                    this);
    sourceModel_ = new TableViewModel(store_->displaySet().sources(),
                                      {{TableViewModel::Field::Idx, NumberColumn},
                                       {TableViewModel::Field::Source, QStringLiteral("출처 / 발췌한 곳")}},
                                      this);
    pages_->addLists(cardModel_, sourceModel_);

    connect(store_.get(), &CardStore::countsChanged, this, &TfrmQuotariumMain::UpdateCounts);
    connect(store_.get(), &CardStore::filtersCleared, this, [this] {
        pages_->cardList()->setEmptyAreaColor(DataGrid::WindowColor());
        pages_->sourceList()->setEmptyAreaColor(DataGrid::WindowColor());
    });
    connect(store_.get(), &CardStore::viewFailed, this,
            [this](const QString& text) { screen_->showPlatformError(text); });
    connect(&store_->searchIndex(), &SearchIndexKeeper::statusChanged, pages_, &MainPages::showIndexStatus);

    commands_ = std::make_unique<Commands>(*store_, *screen_, settings_, paths_, footerText_);
    dialogs_ = new MainCommands(*this);
    menus_->connectCommands({*commands_, *dialogs_, *this});
    undoOffer_ = new UndoOffer(statusBar(), menus_->handles.undo, this);
    connectCommands();
    // Queued: the exit and the backups that waited come once the command that ran has returned.
    connect(&commands_->runs(), &LongRuns::allEnded, this, &TfrmQuotariumMain::afterRuns,
            Qt::QueuedConnection);

    // The designed client area, centred on the screen, unless the user left the window elsewhere.
    resize(784, 422 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    layout_ = ReadWindowLayout(paths_.windowLayoutFile);
    ApplyWindowLayout(*this, *pages_, layout_, cardColumns_);
    menus_->handles.hideReadingPane->setChecked(!layout_.readingPaneShown);
    pages_->showReadingPane(layout_.readingPaneShown);
}

TfrmQuotariumMain::~TfrmQuotariumMain() {
    // Tear down in the order of ownership: the commands, the dialogs, the lists and their models go
    // while the store they read is still there; the store goes last. Left to ~QWidget, the lists
    // would be hidden (and ask their models for rows) after the store was freed. No item, button or
    // key runs a command once the commands are gone.
    menus_->disconnectCommands();
    commands_.reset();
    delete dialogs_;
    dialogs_ = nullptr;
    screen_->dropDialogs();
    pages_->dropLists();
    delete takeCentralWidget();
    delete cardModel_;
    cardModel_ = nullptr;
    delete sourceModel_;
    sourceModel_ = nullptr;
    delete menus_->cardsPopup;
    delete menus_->sourcesPopup;
    store_.reset();
}

void TfrmQuotariumMain::removeAbandonedTemporaryFiles() {
    // A write that a kill or a crash cut off leaves its temporary file beside the file it was to
    // replace, in the folders the program writes by itself.
    const QString programFolder = QFileInfo(paths_.settingsFile).path();
    for (const QString& folder : {programFolder, paths_.dataDir, paths_.imagesDir})
        RemoveAbandonedTemporaryFiles(folder);
}

void TfrmQuotariumMain::loadFooter() {
    QFile file(paths_.footerFile);
    if (!file.open(QIODevice::ReadOnly)) {
        screen_->showPlatformError(QStringLiteral("파일을 열 수 없습니다: %1\n%2")
                                       .arg(QDir::toNativeSeparators(paths_.footerFile), file.errorString()));
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8); // skips a leading byte order mark
    const QString text = decoder.decode(file.readAll());
    pages_->footer()->setPlainText(text);
    footerText_ = FooterWithCrLf(text);
}

// The menu items run the commands of their rows (MainMenus), the buttons, keys and double clicks the
// same commands (BindControls); here what the window does itself.
void TfrmQuotariumMain::connectCommands() {
    // The session ending closes the window as the user would; a run in progress is stopped without a
    // question, which nobody may be there to answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (exitWhenRunsEnd(ExitBy::Closing, false))
            close();
    });
    MainPages* pages = pages_;
    BindControls(*menus_, *pages);
    connect(pages, &MainPages::cardListResized, this, [this] { ResizeColumns(); });
    connect(pages, &MainPages::cardsContextMenuRequested, this,
            [this](const QPoint& at) { menus_->cardsPopup->popup(at); });
    connect(pages, &MainPages::sourcesContextMenuRequested, this,
            [this](const QPoint& at) { menus_->sourcesPopup->popup(at); });

    // The box is a mark the commands read, not a command.
    CardCommands& cards = commands_->cards();
    connect(pages, &MainPages::continuousInputToggled, &cards, &CardCommands::setContinuousInput);
    connect(pages->cardList()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { noteColumnDragged(column, width); });

    pages->readingPane()->follow(store_->displaySet().contents());
}

void TfrmQuotariumMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) {
        activated_ = true;
        // The activation runs once the window is on screen and the event loop is running.
        QMetaObject::invokeMethod(
            this, [this] { FormActivate(); }, Qt::QueuedConnection);
    }
}

bool TfrmQuotariumMain::FormActivate() {
    activated_ = true;
    menus_->handles.hideSourcesPanel->setChecked(true);
    ToggleSourcesPanel();
    if (settings_.maximizeAtStart())
        setWindowState(windowState() | Qt::WindowMaximized);
    pages_->showCardPage();

    if (const auto failure = store_->OpenCardStore()) {
        // The box keeps the program's own words; a user who started the program from a terminal
        // also learns why the engine refused the file.
        const QString reason = store_->errorText().isEmpty() ? *failure : store_->errorText();
        std::fprintf(stderr, "quotarium: %s: %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(paths_.databaseFile)), qUtf8Printable(reason));
        std::fflush(stderr);
        screen_->showMessage(*failure);
        emit storeOpenFailed();
        return false;
    }
    ApplySplits(*pages_, layout_);
    store_->ClearFilters();
    ResizeColumns();
    store_->ShowLastCard();
    // Said once, however often the window is activated.
    if (store_->fileIsNewer() && !newerFileNoticed_) {
        newerFileNoticed_ = true;
        screen_->showMessage(NewerFileNotice);
    }
    return true;
}

void TfrmQuotariumMain::applyReadingPaneMark() {
    const bool shown = !menus_->handles.hideReadingPane->isChecked();
    pages_->showReadingPane(shown);
}

void TfrmQuotariumMain::noteColumnDragged(int column, int width) {
    if (sizingColumns_)
        return;
    if (column == 0)
        cardColumns_.number = width;
    else if (column == 2 && settings_.showSourceInContents())
        cardColumns_.source = width;
    else
        return;
    ResizeColumns();
}

void TfrmQuotariumMain::saveWindowLayout() {
    layout_ = CurrentWindowLayout(*this, *pages_, cardColumns_, !menus_->handles.hideReadingPane->isChecked(),
                                  layout_);
    // Only the look of the window is lost when this fails: a folder that cannot be written (a
    // read-only medium) must not stop every exit with a box.
    if (const auto failure = WriteWindowLayout(paths_.windowLayoutFile, layout_)) {
        std::fprintf(stderr, "quotarium: %s\n", qUtf8Printable(*failure));
        std::fflush(stderr);
    }
}

void TfrmQuotariumMain::ShowStatus(const QString& text) {
    pages_->showStatus(text);
}

void TfrmQuotariumMain::UpdateCounts(qint64 sources, qint64 cards) {
    pages_->showCounts(sources, cards);
}

void TfrmQuotariumMain::ResizeColumns() {
    DataGrid* DBGridContents = pages_->cardList();
    if (!DBGridContents)
        return;
    sizingColumns_ = true;
    DBGridContents->setColumnWidth(0, cardColumns_.number);
    DBGridContents->setColumnWidth(2, settings_.showSourceInContents() ? cardColumns_.source : 1);
    const int citation =
        DBGridContents->width() - DBGridContents->columnWidth(0) - DBGridContents->columnWidth(2) - 24;
    DBGridContents->setColumnWidth(1, std::max(0, citation));
    sizingColumns_ = false;
}

void TfrmQuotariumMain::ToggleSourcesPanel() {
    QAction* item = menus_->handles.hideSourcesPanel;
    item->setChecked(!item->isChecked());
    applySourcesPanelMark();
}

void TfrmQuotariumMain::applySourcesPanelMark() {
    const bool hidden = menus_->handles.hideSourcesPanel->isChecked();
    pages_->showSourcesPage(!hidden);
    // Lay the card page out now, so the card list has its new width before the columns are sized.
    if (QLayout* cardPage = pages_->cardList()->parentWidget()->parentWidget()->layout())
        cardPage->activate();
    ResizeColumns();
}

void TfrmQuotariumMain::ToggleAlwaysOnTop() {
    QAction* item = menus_->handles.alwaysOnTop;
    item->setChecked(!item->isChecked());
    applyAlwaysOnTopMark();
}

void TfrmQuotariumMain::applyAlwaysOnTopMark() {
    const bool onTop = menus_->handles.alwaysOnTop->isChecked();
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show();
}

bool TfrmQuotariumMain::prepareExit() {
    if (exitBackupDone_)
        return true;
    if (!commands_->backups().backupBeforeExit(settings_.autoBackupOnExit()))
        return false;
    exitBackupDone_ = true;
    return true;
}

bool TfrmQuotariumMain::exitWhenRunsEnd(ExitBy how, bool ask) {
    LongRuns& runs = commands_->runs();
    if (!runs.isRunning())
        return true;
    // Already asked: the exit follows the end of the runs.
    if (exitAfterRuns_)
        return false;
    const QString work = LongRuns::WorkOf(runs.kind());
    if (runs.canStop()) {
        if (ask && !screen_->askYesNo(ConfirmCaption, work + StopAndExitQuestion, Screen::Icon::Question))
            return false;
        runs.requestStop();
    } else {
        screen_->showStatus(work + ExitAfterRun);
    }
    exitAfterRuns_ = how;
    return false;
}

void TfrmQuotariumMain::afterRuns() {
    // A run started meanwhile comes back here when it ends.
    if (commands_->runs().isRunning())
        return;
    commands_->runDeferredBackups();
    const std::optional<ExitBy> exit = std::exchange(exitAfterRuns_, std::nullopt);
    if (exit == ExitBy::Menu)
        mmTerminateClick();
    else if (exit == ExitBy::Closing)
        close();
}

void TfrmQuotariumMain::mmTerminateClick() {
    if (!exitWhenRunsEnd(ExitBy::Menu, true) || !prepareExit())
        return;
    close();
    QCoreApplication::quit();
}

void TfrmQuotariumMain::closeEvent(QCloseEvent* event) {
    if (!exitBackupDone_ && !exitWhenRunsEnd(ExitBy::Closing, true)) {
        event->ignore();
        return;
    }
    if (!prepareExit()) {
        event->ignore();
        return;
    }
    if (activated_)
        saveWindowLayout();
    QMainWindow::closeEvent(event);
}

} // namespace quotarium
