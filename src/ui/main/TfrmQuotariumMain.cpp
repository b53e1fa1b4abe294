#include "ui/main/TfrmQuotariumMain.h"

#include "app/SettingsFile.h"
#include "app/util/TextHelpers.h"
#include "commands/BackupCommands.h"
#include "commands/CardCommands.h"
#include "commands/CardImageCommand.h"
#include "commands/Commands.h"
#include "commands/ExportCommands.h"
#include "commands/SearchCommands.h"
#include "commands/SourceCommands.h"
#include "export/ExportPages.h"
#include "store/CardStore.h"
#include "ui/dialogs/TfrmAutoDestructiveMsg.h"
#include "ui/dialogs/TfrmChangeSource.h"
#include "ui/dialogs/TfrmInputOneLine.h"
#include "ui/dialogs/TfrmLoadTextFile.h"
#include "ui/dialogs/TfrmSaveCitationImage.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/DictationController.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainMenus.h"
#include "ui/main/TableViewModel.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ReadableColours.h"
#include "ui/widgets/WholeCharacters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

namespace quotarium {

namespace {
TfrmQuotariumMain::BoxHandler& boxHandler() {
    static TfrmQuotariumMain::BoxHandler handler;
    return handler;
}

// After the work a run is doing (LongRuns::WorkOf).
const QString StopAndExitQuestion = QStringLiteral("이 진행 중입니다. 중단하고 종료할까요?");
const QString ExitAfterRun = QStringLiteral("이 끝나면 종료합니다.");

QWidget* panel(const char* name, int height, QBoxLayout* layout) {
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedHeight(height);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    widget->setLayout(layout);
    return widget;
}

// A flat toolbar button; one that shows only a picture carries its hint as its accessible name.
QToolButton* toolButton(const char* name, const QString& hint, const char* icon, int width) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(width, 48);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::NoFocus);
    if (icon) {
        button->setIcon(ThemeIcon(icon));
        button->setIconSize(QSize(32, 32));
    }
    return button;
}

QFrame* divider(int width) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(width);
    return line;
}
} // namespace

void TfrmQuotariumMain::setBoxHandler(BoxHandler handler) {
    boxHandler() = std::move(handler);
}

TfrmQuotariumMain::TfrmQuotariumMain(const QString& programDir, QWidget* parent)
    : QMainWindow(parent)
    , menus_(std::make_unique<MainMenus>()) {
    setObjectName(QStringLiteral("frmQuotariumMain"));
    setWindowTitle(QStringLiteral("Quotarium - 인용 카드 관리"));
    setWindowIcon(QIcon(QStringLiteral(":/quotarium/quotarium.svg")));
    setMinimumSize(540, 480);
    buildWidgets();

    // FormCreate, in its order.
    searchActive_ = false;
    paths_ = ProgramPaths::fromProgramDir(programDir);
    const SettingsFileResult loaded = LoadSettings(paths_.settingsFile, settings_);
    if (!loaded.ok)
        showPlatformError(loaded.errorText);
    loadFooter();

    store_ = std::make_unique<CardStore>(paths_.databaseFile, this);
    cardModel_ = new TableViewModel(store_->displaySet().contents(),
                                    {{TableViewModel::Field::Idx, QStringLiteral("번호")},
                                     {TableViewModel::Field::Citation, QStringLiteral("인용구")},
                                     {TableViewModel::Field::Source, QStringLiteral("출처")}},
                                    this);
    sourceModel_ = new TableViewModel(store_->displaySet().sources(),
                                      {{TableViewModel::Field::Idx, QStringLiteral("번호")},
                                       {TableViewModel::Field::Source, QStringLiteral("출처 / 발췌한 곳")}},
                                      this);
    DBGridContents = new DataGrid(DataGrid::Kind::Cards, cardModel_);
    DBGridContents->setObjectName(QStringLiteral("DBGridContents"));
    DBGridContents->setAccessibleName(QStringLiteral("인용구"));
    DBGridContents->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridContents->setEmptyAreaColor(DataGrid::ButtonFaceColor());
    DBGridContents->installEventFilter(this);
    DBGridSources = new DataGrid(DataGrid::Kind::Sources, sourceModel_);
    DBGridSources->setObjectName(QStringLiteral("DBGridSources"));
    DBGridSources->setAccessibleName(QStringLiteral("출처 목록"));
    DBGridSources->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridSources->setEmptyAreaColor(DataGrid::WindowColor());

    auto* cardsLayout = static_cast<QVBoxLayout*>(TabSheetAllData->layout());
    cardsLayout->insertWidget(1, DBGridContents, 1);
    auto* sourcesLayout = static_cast<QVBoxLayout*>(PageControlSources->widget(0)->layout());
    sourcesLayout->insertWidget(1, DBGridSources, 1);

    DBGridContents->setColumnWidth(0, 60);
    DBGridContents->setColumnWidth(1, 250);
    DBGridContents->setColumnWidth(2, 160);
    DBGridSources->setColumnWidth(0, 50);
    DBGridSources->setColumnWidth(1, 260);

    connect(store_.get(), &CardStore::countsChanged, this, &TfrmQuotariumMain::UpdateCounts);
    connect(store_.get(), &CardStore::filtersCleared, this, [this] {
        DBGridContents->setEmptyAreaColor(DataGrid::WindowColor());
        DBGridSources->setEmptyAreaColor(DataGrid::WindowColor());
    });
    connect(store_.get(), &CardStore::viewFailed, this, &TfrmQuotariumMain::showPlatformError);
    // While the search index is built in the background, the status bar says so at its right end.
    auto* indexStatus = new QLabel;
    indexStatus->setObjectName(QStringLiteral("StatusSearchIndex"));
    indexStatus->hide();
    statusBar()->addPermanentWidget(indexStatus);
    connect(&store_->searchIndex(), &SearchIndexKeeper::statusChanged, indexStatus,
            [indexStatus](const QString& text) {
                indexStatus->setText(text);
                indexStatus->setVisible(!text.isEmpty());
            });

    commands_ = std::make_unique<Commands>(*store_, *this, settings_, paths_, footerText_);
    dialogs_ = new MainCommands(*this);
    menus_->connectCommands({*commands_, *dialogs_, *this});
    connectCommands();
    // Queued: the exit and the backups that waited come once the command that ran has returned.
    connect(&commands_->runs(), &LongRuns::allEnded, this, &TfrmQuotariumMain::afterRuns,
            Qt::QueuedConnection);

    // The designed client area, centred on the screen.
    resize(784, 422 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmQuotariumMain::~TfrmQuotariumMain() {
    // Tear down in the order of ownership: the commands, the dialogs, the lists and their models go
    // while the store they read is still there; the store goes last. Left to ~QWidget, the lists
    // would be hidden (and ask their models for rows) after the store was freed.
    commands_.reset();
    delete dialogs_;
    dialogs_ = nullptr;
    delete editor_;
    editor_ = nullptr;
    // The window's own event filter must not reach the widgets while they are being destroyed.
    DBGridContents->removeEventFilter(this);
    edSearch->removeEventFilter(this);
    DBGridContents = nullptr;
    DBGridSources = nullptr;
    delete takeCentralWidget();
    delete cardModel_;
    cardModel_ = nullptr;
    delete sourceModel_;
    sourceModel_ = nullptr;
    delete menus_->cardsPopup;
    delete menus_->sourcesPopup;
    store_.reset();
}

void TfrmQuotariumMain::buildWidgets() {
    menus_->build(menuBar(), this);

    statusFirst_ = new QLabel;
    statusFirst_->setObjectName(QStringLiteral("StatusPanel0"));
    statusFirst_->setFixedWidth(50);
    statusSecond_ = new QLabel;
    statusSecond_->setObjectName(QStringLiteral("StatusPanel1"));
    statusSecond_->setMinimumWidth(450);
    // Status texts carry sources and quotations: shown as they stand, on one line.
    ShowAsPlainText(statusSecond_);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusFirst_);
    statusBar()->addWidget(statusSecond_, 1);
    // Shows the count so far of a long backup or import.
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("ProgressPanel"));
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setFixedWidth(220);
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);

    PageControlSources = new QTabWidget;
    PageControlSources->setObjectName(QStringLiteral("PageControlSources"));
    PageControlSources->setFixedWidth(340);
    PageControlSources->addTab(buildSourcesPage(), QStringLiteral("출처 목록"));

    PageControlContents = new QTabWidget;
    PageControlContents->setObjectName(QStringLiteral("PageControlContents"));
    TabSheetAllData = buildCardsPage();
    TabSheetHTMLTail = buildFooterPage();
    PageControlContents->addTab(TabSheetAllData, QStringLiteral("인용 카드"));
    PageControlContents->addTab(TabSheetHTMLTail, QStringLiteral("꼬리말"));

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralArea"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControlSources);
    layout->addWidget(PageControlContents, 1);
    setCentralWidget(central);
}

QWidget* TfrmQuotariumMain::buildSourcesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetSources"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topLayout = new QHBoxLayout;
    QWidget* top = panel("pnSourcesTop", 48, topLayout);
    sbtnHideSourcesList =
        toolButton("sbtnHideSourcesList", QStringLiteral("출처 목록 감추기"), "go-previous", 48);
    topLayout->addStretch(1);
    topLayout->addWidget(sbtnHideSourcesList);
    layout->addWidget(top);

    auto* bottomLayout = new QHBoxLayout;
    QWidget* bottom = panel("pnSourcesBottom", 38, bottomLayout);
    bottomLayout->setContentsMargins(9, 0, 0, 0);
    lbTotalSource = new QLabel(QStringLiteral("Items"));
    lbTotalSource->setObjectName(QStringLiteral("lbTotalSource"));
    bottomLayout->addWidget(lbTotalSource);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);
    return page;
}

QWidget* TfrmQuotariumMain::buildCardsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetAllData"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topLayout = new QHBoxLayout;
    QWidget* top = panel("panelContentsTop", 48, topLayout);
    sbtnShowSourcesList =
        toolButton("sbtnShowSourcesList", QStringLiteral("출처 목록 보이기"), "go-next", 48);
    sbtnViewAllContents = toolButton("sbtnViewAllContents", QStringLiteral("전체 인용구 보기"), nullptr, 52);
    sbtnViewAllContents->setText(QStringLiteral("전체"));
    sbtnViewInBrowser = toolButton("sbtnViewInBrowser", QStringLiteral("보이는 인용구를 브라우저로 보기"),
                                   "internet-web-browser", 52);
    stbnSaveToCitation = toolButton("stbnSaveToCitation",
                                    QStringLiteral("티스토리 인용 카드로 저장하기 (HTML)"), "text-html", 52);
    sbtnSaveToImage =
        toolButton("sbtnSaveToImage", QStringLiteral("이미지로 저장하기"), "image-x-generic", 52);
    ckbContinurousInput = new QCheckBox;
    ckbContinurousInput->setObjectName(QStringLiteral("ckbContinurousInput"));
    ckbContinurousInput->setFixedWidth(24);
    ckbContinurousInput->setToolTip(QStringLiteral("연속으로 입력하기"));
    ckbContinurousInput->setAccessibleName(QStringLiteral("연속으로 입력하기"));
    sbtnAddCitationWithSourceSelected =
        toolButton("sbtnAddCitationWithSourceSelected", QStringLiteral("새 인용구 추가"), "list-add", 52);
    sbtnModifyCitationSelected =
        toolButton("sbtnModifyCitationSelected", QStringLiteral("선택한 인용구 수정"), "document-edit", 52);

    topLayout->addWidget(sbtnShowSourcesList);
    topLayout->addStretch(1);
    topLayout->addWidget(sbtnViewAllContents);
    topLayout->addWidget(divider(2));
    topLayout->addWidget(sbtnViewInBrowser);
    topLayout->addWidget(stbnSaveToCitation);
    topLayout->addWidget(sbtnSaveToImage);
    topLayout->addWidget(divider(2));
    topLayout->addSpacing(11);
    topLayout->addWidget(ckbContinurousInput);
    topLayout->addWidget(sbtnAddCitationWithSourceSelected);
    topLayout->addWidget(divider(2));
    topLayout->addWidget(sbtnModifyCitationSelected);
    layout->addWidget(top);

    auto* bottomLayout = new QHBoxLayout;
    QWidget* bottom = panel("panelContentsBottom", 38, bottomLayout);
    bottomLayout->setContentsMargins(10, 0, 8, 0);
    bottomLayout->setSpacing(6);
    lbTotalCitation = new QLabel(QStringLiteral("Items"));
    lbTotalCitation->setObjectName(QStringLiteral("lbTotalCitation"));
    lbTotalCitation->setMinimumWidth(95);
    auto* searchPicture = new QLabel;
    searchPicture->setObjectName(QStringLiteral("imgSearch"));
    searchPicture->setPixmap(ThemeIcon("system-search").pixmap(16, 16));
    edSearch = new QLineEdit;
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("검색"));
    KeepWholeCharacters(edSearch);
    QFont searchFont = edSearch->font();
    searchFont.setBold(true);
    searchFont.setPixelSize(15);
    edSearch->setFont(searchFont);
    edSearch->setMinimumHeight(26);
    edSearch->installEventFilter(this);
    imgClear = new QLabel;
    imgClear->setObjectName(QStringLiteral("imgClear"));
    imgClear->setPixmap(ThemeIcon("edit-clear").pixmap(16, 16));
    imgClear->setCursor(Qt::PointingHandCursor);
    imgClear->setToolTip(QStringLiteral("다시 검색"));
    imgClear->setAccessibleName(QStringLiteral("다시 검색"));
    imgClear->installEventFilter(this);
    sbtnDoSearch = new QPushButton(QStringLiteral("검색"));
    sbtnDoSearch->setObjectName(QStringLiteral("sbtnDoSearch"));
    sbtnDoSearch->setFlat(true);
    sbtnDoSearch->setFixedSize(72, 22);
    sbtnDoSearch->setFocusPolicy(Qt::NoFocus);
    bottomLayout->addWidget(lbTotalCitation);
    bottomLayout->addWidget(searchPicture);
    bottomLayout->addWidget(edSearch, 1);
    bottomLayout->addWidget(imgClear);
    bottomLayout->addWidget(sbtnDoSearch);
    layout->addWidget(bottom);
    return page;
}

QWidget* TfrmQuotariumMain::buildFooterPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetHTMLTail"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topLayout = new QHBoxLayout;
    QWidget* top = panel("pnFooterTop", 48, topLayout);
    topLayout->setContentsMargins(14, 9, 14, 11);
    sbtnEditFooter = new QToolButton;
    sbtnEditFooter->setObjectName(QStringLiteral("sbtnEditFooter"));
    sbtnEditFooter->setAutoRaise(true);
    sbtnEditFooter->setText(QStringLiteral("티스토리 인용 카드용 꼬리말 설정 (메모장)"));
    sbtnEditFooter->setToolTip(QStringLiteral("메모장에서 편집하고 저장하세요."));
    sbtnEditFooter->setMinimumHeight(28);
    sbtnEditFooter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    topLayout->addWidget(sbtnEditFooter);
    layout->addWidget(top);
    memoFoot = new QPlainTextEdit;
    memoFoot->setObjectName(QStringLiteral("memoFoot"));
    memoFoot->setReadOnly(true);
    memoFoot->setAccessibleName(QStringLiteral("꼬리말"));
    layout->addWidget(memoFoot, 1);
    return page;
}

void TfrmQuotariumMain::loadFooter() {
    QFile file(paths_.footerFile);
    if (!file.open(QIODevice::ReadOnly)) {
        showPlatformError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(paths_.footerFile, file.errorString()));
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8); // skips a leading byte order mark
    const QString text = decoder.decode(file.readAll());
    memoFoot->setPlainText(text);
    footerText_ = FooterWithCrLf(text);
}

QAction* TfrmQuotariumMain::action(const QString& name) const {
    return menus_->action(name);
}

// The menu items run the commands of their rows (MainMenus); here the buttons, keys and double
// clicks of the lists and the search bar.
void TfrmQuotariumMain::connectCommands() {
    // The session ending closes the window as the user would; a run in progress is stopped without a
    // question, which nobody may be there to answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (exitWhenRunsEnd(ExitBy::Closing, false))
            close();
    });
    connect(sbtnHideSourcesList, &QToolButton::clicked, this, [this] { ToggleSourcesPanel(); });
    connect(sbtnShowSourcesList, &QToolButton::clicked, this, [this] { ToggleSourcesPanel(); });

    connect(DBGridContents, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        menus_->cardsPopup->popup(DBGridContents->viewport()->mapToGlobal(pos));
    });
    connect(DBGridSources, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        menus_->sourcesPopup->popup(DBGridSources->viewport()->mapToGlobal(pos));
    });

    // The buttons run the commands of their menu items.
    CardCommands& cards = commands_->cards();
    connect(sbtnAddCitationWithSourceSelected, &QAbstractButton::clicked, this,
            [&cards] { cards.addWithSelectedSource(); });
    connect(sbtnModifyCitationSelected, &QAbstractButton::clicked, this,
            [&cards] { cards.modifySelected(); });
    // The command follows the box's state however the user changed it: a screen reader toggles it
    // without a click.
    connect(ckbContinurousInput, &QAbstractButton::toggled, &cards, &CardCommands::setContinuousInput);
    connect(DBGridContents, &DataGrid::rowDoubleClicked, &cards, &CardCommands::modifySelected);

    SourceCommands& sources = commands_->sources();
    connect(DBGridSources, &DataGrid::escapePressed, this, [&sources] { sources.showAllSources(); });

    SearchCommands& search = commands_->search();
    connect(sbtnViewAllContents, &QAbstractButton::clicked, this, [&search] { search.showAllCards(); });
    connect(sbtnDoSearch, &QAbstractButton::clicked, this, [&search] { search.search(); });
    connect(DBGridContents, &DataGrid::escapePressed, this, [&search] { search.showAllCards(); });
    connect(DBGridSources, &DataGrid::rowDoubleClicked, this,
            [&search] { search.showSelectedSourceCards(); });
    connect(edSearch, &QLineEdit::returnPressed, this, [&search] { search.search(); });

    CardImageCommand& cardImage = commands_->cardImage();
    connect(sbtnSaveToImage, &QAbstractButton::clicked, this,
            [&cardImage] { cardImage.mmSaveThisCitationToImageClick(); });
    ExportCommands& exports = commands_->exports();
    connect(sbtnViewInBrowser, &QAbstractButton::clicked, this,
            [&exports] { exports.mmViewAllInListToBrowserClick(); });
    connect(stbnSaveToCitation, &QAbstractButton::clicked, this,
            [&exports] { exports.mmSaveHTMLCSSCitationClick(); });
    connect(sbtnEditFooter, &QAbstractButton::clicked, this, [&exports] { exports.mmCfgTailClick(); });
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
    action(QStringLiteral("mmHideSourcesPanel"))->setChecked(true);
    ToggleSourcesPanel();
    if (settings_.maximizeAtStart())
        setWindowState(windowState() | Qt::WindowMaximized);
    PageControlContents->setCurrentWidget(TabSheetAllData);

    if (const auto failure = store_->OpenCardStore()) {
        // The box keeps the program's own words; a user who started the program from a terminal
        // also learns why the engine refused the file.
        const QString reason = store_->errorText().isEmpty() ? *failure : store_->errorText();
        std::fprintf(stderr, "quotarium: %s: %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(paths_.databaseFile)), qUtf8Printable(reason));
        std::fflush(stderr);
        showMessage(*failure);
        emit storeOpenFailed();
        return false;
    }
    store_->ClearFilters();
    ResizeColumns();
    store_->ShowLastCard();
    return true;
}

bool TfrmQuotariumMain::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the search box and a click on its picture clear the search.
    const bool clearSearch = (watched == edSearch && event->type() == QEvent::KeyPress &&
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ||
                             (watched == imgClear && event->type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
    if (clearSearch && commands_) {
        commands_->search().clearSearchBox();
        return true;
    }
    if (watched == DBGridContents && event->type() == QEvent::Resize) {
        ResizeColumns();
    } else if (watched == edSearch &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = edSearch->palette();
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                       ? SoftHighlight(QGuiApplication::palette())
                                       : DataGrid::WindowColor());
        edSearch->setPalette(p);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmQuotariumMain::ShowStatus(const QString& text) {
    // The panel is one line high; a quotation's line breaks must not make the status bar grow.
    statusSecond_->setText(OneLine(text));
}

void TfrmQuotariumMain::UpdateCounts(qint64 sources, qint64 cards) {
    lbTotalSource->setText(QString::number(sources) + QStringLiteral(" 출처"));
    lbTotalCitation->setText(QString::number(cards) + QStringLiteral(" 인용구"));
}

void TfrmQuotariumMain::ResizeColumns() {
    if (!DBGridContents)
        return;
    DBGridContents->setColumnWidth(0, 60);
    DBGridContents->setColumnWidth(2, settings_.showSourceInContents() ? 150 : 1);
    const int citation =
        DBGridContents->width() - DBGridContents->columnWidth(0) - DBGridContents->columnWidth(2) - 24;
    DBGridContents->setColumnWidth(1, std::max(0, citation));
}

void TfrmQuotariumMain::ToggleSourcesPanel() {
    QAction* item = action(QStringLiteral("mmHideSourcesPanel"));
    item->setChecked(!item->isChecked());
    applySourcesPanelMark();
}

void TfrmQuotariumMain::applySourcesPanelMark() {
    const bool hidden = action(QStringLiteral("mmHideSourcesPanel"))->isChecked();
    PageControlSources->setVisible(!hidden);
    sbtnHideSourcesList->setVisible(!hidden);
    sbtnShowSourcesList->setVisible(hidden);
    // Lay the window out now, so the card list has its new width before the columns are sized.
    centralWidget()->layout()->activate();
    ResizeColumns();
}

void TfrmQuotariumMain::ToggleAlwaysOnTop() {
    QAction* item = action(QStringLiteral("mmAlwaysOntop"));
    item->setChecked(!item->isChecked());
    applyAlwaysOnTopMark();
}

void TfrmQuotariumMain::applyAlwaysOnTopMark() {
    const bool onTop = action(QStringLiteral("mmAlwaysOntop"))->isChecked();
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show();
}

bool TfrmQuotariumMain::isAlwaysOnTop() const {
    return action(QStringLiteral("mmAlwaysOntop"))->isChecked();
}

bool TfrmQuotariumMain::askYesNo(const QString& caption, const QString& text, Icon icon) {
    if (boxHandler())
        return boxHandler()(BoxKind::Question, caption, text);
    return AskYesNoBox(this, icon == Icon::Question ? QMessageBox::Question : QMessageBox::Information,
                       caption, text);
}

void TfrmQuotariumMain::showMessage(const QString& text) {
    if (boxHandler()) {
        boxHandler()(BoxKind::Message, QStringLiteral("Quotarium"), text);
        return;
    }
    ShowMessageBox(this, QMessageBox::NoIcon, QStringLiteral("Quotarium"), text);
}

void TfrmQuotariumMain::showPlatformError(const QString& text) {
    if (boxHandler()) {
        boxHandler()(BoxKind::PlatformError, QStringLiteral("Quotarium"), text);
        return;
    }
    ShowMessageBox(this, QMessageBox::Critical, QStringLiteral("Quotarium"), text);
}

void TfrmQuotariumMain::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString TfrmQuotariumMain::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void TfrmQuotariumMain::processEvents() {
    QCoreApplication::processEvents();
}

void TfrmQuotariumMain::selectCardPage() {
    PageControlContents->setCurrentWidget(TabSheetAllData);
}

bool TfrmQuotariumMain::continuousInputChecked() const {
    return ckbContinurousInput->isChecked();
}

QString TfrmQuotariumMain::searchText() const {
    return edSearch->text();
}

void TfrmQuotariumMain::setSearchText(const QString& text) {
    edSearch->setText(text);
}

void TfrmQuotariumMain::focusSearchBox() {
    edSearch->setFocus(Qt::ShortcutFocusReason);
}

void TfrmQuotariumMain::setSearchActive(bool active) {
    searchActive_ = active;
    DBGridContents->setSearchActive(active);
}

void TfrmQuotariumMain::runCardEditor(EditorExchange& exchange) {
    if (!editor_) {
        editor_ = new TfrmAddModifyCitation(this);
        // Switched off, continuous input brings no next card for phrases spoken after a save.
        connect(ckbContinurousInput, &QCheckBox::toggled, editor_, [this](bool on) {
            if (!on)
                editor_->dictation().dropPhrasesForNextCard();
        });
    }
    editor_->setExchange(&exchange);
    editor_->exec();
    editor_->setExchange(nullptr);
}

void TfrmQuotariumMain::runSourceChange(SourceChangeExchange& exchange) {
    ShowSourceChange(this, exchange);
}

void TfrmQuotariumMain::runLineInput(LineInputExchange& exchange) {
    ShowLineInput(this, exchange);
}

void TfrmQuotariumMain::runCardImage(CardImageExchange& exchange) {
    if (!cardImage_)
        cardImage_ = new TfrmSaveCitationImage(*this, paths_.imagesDir, this);
    cardImage_->setExchange(&exchange);
    cardImage_->exec();
    cardImage_->setExchange(nullptr);
}

void TfrmQuotariumMain::showSelfClosingNotice() {
    // Over the dialog that saved the picture.
    QWidget* over = QApplication::activeModalWidget();
    ShowSelfClosingNotice(over ? over : this);
}

void TfrmQuotariumMain::runTextImport(TextImportExchange& exchange) {
    if (!textImport_)
        textImport_ = new TfrmLoadTextFile(this);
    ShowTextImport(*textImport_, exchange);
}

namespace {
// "description|patterns" as Qt writes a filter: "description (patterns)".
QString qtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0)
        return filter;
    QString patterns = filter.mid(bar + 1);
    patterns.replace(u';', u' ');
    return filter.left(bar) + QStringLiteral(" (") + patterns + u')';
}

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder,
                      const QString& filter) {
    QFileDialog dialog(parent, QString(), folder, qtFilter(filter));
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("SaveDialog1")
                                                         : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(mode);
    // The save dialog asks before it replaces a file; the open dialog lists only the filter's files,
    // but any existing file's name may be typed.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString TfrmQuotariumMain::askSaveFileName(const QString& folder, const QString& filter) {
    return runFileDialog(this, QFileDialog::AcceptSave, folder, filter);
}

QString TfrmQuotariumMain::askOpenFileName(const QString& folder, const QString& filter) {
    return runFileDialog(this, QFileDialog::AcceptOpen, folder, filter);
}

void TfrmQuotariumMain::showProgress(qint64 done, qint64 total) {
    if (total <= 0) {
        progress_->hide();
        return;
    }
    progress_->setRange(0, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    progress_->setValue(int(std::min<qint64>(done, progress_->maximum())));
    progress_->show();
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
        if (ask && !askYesNo(QStringLiteral("확인"), work + StopAndExitQuestion, Icon::Question))
            return false;
        runs.requestStop();
    } else {
        showStatus(work + ExitAfterRun);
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
    QMainWindow::closeEvent(event);
}

} // namespace quotarium
