/*
 * Builds the widgets of the main window and turns what the user does in them into signals. The
 * constructor makes the status bar panels and the pages, joined by a horizontal splitter, but
 * leaves out the two lists, which addLists makes once it is given their models. The window takes
 * the splitter with takeCentralWidget; until then this object owns it. One event filter serves the
 * search box, the clear picture and the card list. dropLists takes the filter off and forgets the
 * lists, and has to run while those widgets still exist.
 */
#include "ui/main/MainPages.h"

#include "app/util/TextHelpers.h"
#include "ui/main/DataGrid.h"
#include "ui/main/ReadingPane.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ReadableColours.h"
#include "ui/widgets/WholeCharacters.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quotarium {

namespace {
// Each names a page and the control that fills it, or a control and the button beside it.
const QString SourceListCaption = QStringLiteral("출처 목록");
const QString FooterCaption = QStringLiteral("꼬리말");
const QString SearchCaption = QStringLiteral("검색");

// The margins and spacing are zeroed here, so a caller that wants its own must set them after this
// call. The widget takes over the layout, and has no parent itself until the caller adds it to a
// page.
QWidget* panel(const char* name, int height, QBoxLayout* layout) {
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedHeight(height);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    widget->setLayout(layout);
    return widget;
}

// A control that shows only a picture carries its hint as its accessible name.
void nameWithHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setAccessibleName(hint);
}

// Gives `button` an action of its own, under the button's name, with the button's caption, hint and
// picture: the button shows what its action carries, and a click triggers it.
void showOwnAction(QToolButton* button, const QString& caption, const QString& hint, const char* icon) {
    auto* action = new QAction(caption, button);
    action->setObjectName(button->objectName());
    action->setToolTip(hint);
    // Without a picture the action's icon stays null, and the button draws the caption instead.
    if (icon)
        action->setIcon(ThemeIcon(icon));
    // From here the button follows the action: a later change of text, picture or enabled state
    // belongs on the action, not on the button.
    button->setDefaultAction(action);
}

// A flat toolbar button.
QToolButton* toolButton(const char* name, const QString& hint, const char* icon, int width,
                        const QString& caption = QString()) {
    auto* button = new QToolButton;
    // The name has to be set before showOwnAction, which copies it to the action.
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(width, 48);
    showOwnAction(button, caption, hint, icon);
    // A picture button has an empty caption, so a screen reader gets the hint as its name.
    button->setAccessibleName(hint);
    // A click leaves the keyboard focus where it was, for example in the search box.
    button->setFocusPolicy(Qt::NoFocus);
    if (icon)
        button->setIconSize(QSize(32, 32));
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

MainPages::MainPages(QStatusBar* statusBar, QObject* parent)
    : QObject(parent) {
    statusFirst_ = new QLabel;
    statusFirst_->setObjectName(QStringLiteral("StatusPanel0"));
    statusFirst_->setFixedWidth(50);
    statusSecond_ = new QLabel;
    statusSecond_->setObjectName(QStringLiteral("StatusPanel1"));
    statusSecond_->setMinimumWidth(450);
    // Status texts carry sources and quotations: shown as they stand, on one line.
    ShowAsPlainText(statusSecond_);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(true);
    statusBar->addWidget(statusFirst_);
    statusBar->addWidget(statusSecond_, 1);
    indexStatus_ = new QLabel;
    indexStatus_->setObjectName(QStringLiteral("StatusSearchIndex"));
    indexStatus_->hide();
    // A permanent widget sits at the right end and is not covered by the bar's temporary messages.
    statusBar->addPermanentWidget(indexStatus_);
    // Shows the count so far of a long backup or import.
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("ProgressPanel"));
    // At value 30 of maximum 120 this reads "30 / 120".
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setFixedWidth(220);
    progress_->hide();
    statusBar->addPermanentWidget(progress_);

    PageControlSources = new QTabWidget;
    PageControlSources->setObjectName(QStringLiteral("PageControlSources"));
    // The list's designed width; the splitter beside it lets the user change it.
    PageControlSources->setMinimumWidth(160);
    PageControlSources->resize(340, PageControlSources->height());
    PageControlSources->addTab(buildSourcesPage(), SourceListCaption);

    PageControlContents = new QTabWidget;
    PageControlContents->setObjectName(QStringLiteral("PageControlContents"));
    // The pages are built before the connections below, which need the check box, button and
    // search box that buildCardsPage creates.
    TabSheetAllData = buildCardsPage();
    TabSheetHTMLTail = buildFooterPage();
    PageControlContents->addTab(TabSheetAllData, QStringLiteral("인용 카드"));
    PageControlContents->addTab(TabSheetHTMLTail, FooterCaption);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("centralArea"));
    // Neither side can be dragged to nothing; the source list stops at its minimum width of 160.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(PageControlSources);
    splitter_->addWidget(PageControlContents);
    // A wider window gives the extra width to the card pages: with 200 more pixels the source list
    // keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    central_ = splitter_;

    // Follows the box's state however the user changed it: a screen reader toggles it without a click.
    connect(ckbContinurousInput, &QAbstractButton::toggled, this, &MainPages::continuousInputToggled);
    connect(sbtnDoSearch, &QAbstractButton::clicked, this, &MainPages::searchRequested);
    connect(edSearch, &QLineEdit::returnPressed, this, &MainPages::searchRequested);
}

MainPages::~MainPages() {
    // Null once the window has taken the widget, and then this deletes nothing. Otherwise the
    // pages go here with all their children.
    delete central_;
}

QWidget* MainPages::takeCentralWidget() {
    // Hands over ownership, so the caller must give the widget a parent or delete it. A second
    // call returns null.
    return std::exchange(central_, nullptr);
}

// Makes the two grids and puts each into the gap its page was built with. It relies on the page
// layouts made by the constructor and on the insertion positions below, so a change in
// buildSourcesPage or buildCardsPage has to be matched here. A second call would add a second pair
// of grids.
void MainPages::addLists(TableViewModel* cards, TableViewModel* sourceModel) {
    cards_ = new DataGrid(DataGrid::Kind::Cards, cards);
    cards_->setObjectName(QStringLiteral("DBGridContents"));
    cards_->setAccessibleName(QStringLiteral("인용구"));
    cards_->setContextMenuPolicy(Qt::CustomContextMenu);
    cards_->setEmptyAreaColor(DataGrid::ButtonFaceColor());
    cards_->installEventFilter(this);
    sources_ = new DataGrid(DataGrid::Kind::Sources, sourceModel);
    sources_->setObjectName(QStringLiteral("DBGridSources"));
    sources_->setAccessibleName(SourceListCaption);
    sources_->setContextMenuPolicy(Qt::CustomContextMenu);
    sources_->setEmptyAreaColor(DataGrid::WindowColor());

    // Position 0 puts the list above the reading pane, which moves to 1. The stretch factors go by
    // these positions, so they are set afterwards; extra height then goes to the list.
    readingSplitter_->insertWidget(0, cards_);
    readingSplitter_->setStretchFactor(0, 1);
    readingSplitter_->setStretchFactor(1, 0);
    // The cast holds because buildSourcesPage gives the page a QVBoxLayout.
    auto* sourcesLayout = static_cast<QVBoxLayout*>(PageControlSources->widget(0)->layout());
    // Position 1 lies between the top panel at 0 and the counts panel, which moves to 2. Both
    // panels have fixed heights, so the grid takes the rest.
    sourcesLayout->insertWidget(1, sources_, 1);

    // Starting widths in pixels. The two source columns make 50 + 260 = 310, which fits the 340
    // given to the source pages in the constructor.
    cards_->setColumnWidth(0, 60);
    cards_->setColumnWidth(1, 250);
    cards_->setColumnWidth(2, 160);
    sources_->setColumnWidth(0, 50);
    sources_->setColumnWidth(1, 260);

    // A scroll area reports this position in its viewport's coordinates, so the viewport maps it
    // to the screen; mapping from the grid itself would be off by any header and frame.
    connect(cards_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        emit cardsContextMenuRequested(cards_->viewport()->mapToGlobal(pos));
    });
    connect(sources_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        emit sourcesContextMenuRequested(sources_->viewport()->mapToGlobal(pos));
    });
}

// Call this while the search box and the clear picture still exist, since both are used here
// without a check. Afterwards cardList and sourceList return null.
void MainPages::dropLists() {
    // The event filter must not reach the widgets while they are being destroyed.
    if (cards_)
        cards_->removeEventFilter(this);
    edSearch->removeEventFilter(this);
    imgClear->removeEventFilter(this);
    cards_ = nullptr;
    sources_ = nullptr;
}

// Replaces the labels' first text; 12 and 340 give "12 출처" and "340 인용구".
void MainPages::showCounts(qint64 sources, qint64 cards) {
    lbTotalSource->setText(QString::number(sources) + QStringLiteral(" 출처"));
    lbTotalCitation->setText(QString::number(cards) + QStringLiteral(" 인용구"));
}

void MainPages::showStatus(const QString& text) {
    // The panel is one line high; a quotation's line breaks must not make the status bar grow.
    statusSecond_->setText(OneLine(text));
}

void MainPages::showIndexStatus(const QString& text) {
    indexStatus_->setText(text);
    indexStatus_->setVisible(!text.isEmpty());
}

void MainPages::showCardPage() {
    PageControlContents->setCurrentWidget(TabSheetAllData);
}

void MainPages::showReadingPane(bool shown) {
    readingPane_->setVisible(shown);
}

// The button that shows the list sits on the card page, because the one that hides it disappears
// together with the source page.
void MainPages::showSourcesPage(bool shown) {
    PageControlSources->setVisible(shown);
    sbtnHideSourcesList->setVisible(shown);
    sbtnShowSourcesList->setVisible(!shown);
    // The splitter gives the card pages the freed width now, so their columns can be sized at once.
    splitter_->refresh();
}

QWidget* MainPages::buildSourcesPage() {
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
    // Set after panel(), which zeroes the margins.
    bottomLayout->setContentsMargins(9, 0, 0, 0);
    lbTotalSource = new QLabel(QStringLiteral("Items"));
    lbTotalSource->setObjectName(QStringLiteral("lbTotalSource"));
    bottomLayout->addWidget(lbTotalSource);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);
    return page;
}

QWidget* MainPages::buildCardsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetAllData"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topLayout = new QHBoxLayout;
    QWidget* top = panel("panelContentsTop", 48, topLayout);
    sbtnShowSourcesList =
        toolButton("sbtnShowSourcesList", QStringLiteral("출처 목록 보이기"), "go-next", 48);
    sbtnViewAllContents = toolButton("sbtnViewAllContents", QStringLiteral("전체 인용구 보기"), nullptr, 52,
                                     QStringLiteral("전체"));
    sbtnViewInBrowser = toolButton("sbtnViewInBrowser", QStringLiteral("보이는 인용구를 브라우저로 보기"),
                                   "internet-web-browser", 52);
    stbnSaveToCitation = toolButton("stbnSaveToCitation",
                                    QStringLiteral("티스토리 인용 카드로 저장하기 (HTML)"), "text-html", 52);
    sbtnSaveToImage =
        toolButton("sbtnSaveToImage", QStringLiteral("이미지로 저장하기"), "image-x-generic", 52);
    ckbContinurousInput = new QCheckBox;
    ckbContinurousInput->setObjectName(QStringLiteral("ckbContinurousInput"));
    ckbContinurousInput->setFixedWidth(24);
    // The box has no text of its own, so the hint is the only thing that tells what it does.
    nameWithHint(ckbContinurousInput, QStringLiteral("연속으로 입력하기"));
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

    // The card list goes above the reading pane once it is made.
    readingSplitter_ = new QSplitter(Qt::Vertical);
    readingSplitter_->setObjectName(QStringLiteral("readingSplitter"));
    readingPane_ = new ReadingPane;
    readingPane_->setObjectName(QStringLiteral("readingPane"));
    readingSplitter_->setChildrenCollapsible(false);
    readingSplitter_->addWidget(readingPane_);
    layout->addWidget(readingSplitter_, 1);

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
    edSearch->setAccessibleName(SearchCaption);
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
    nameWithHint(imgClear, QStringLiteral("다시 검색"));
    // A QLabel has no clicked signal; eventFilter makes one out of the mouse release.
    imgClear->installEventFilter(this);
    sbtnDoSearch = new QPushButton(SearchCaption);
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

// Shows the footer read-only, under a button as wide as the page allows. The button is made here
// and not by toolButton, which would give it a fixed size.
QWidget* MainPages::buildFooterPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetHTMLTail"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topLayout = new QHBoxLayout;
    QWidget* top = panel("pnFooterTop", 48, topLayout);
    // The margins leave 48 - 9 - 11 = 28 pixels, the minimum height of the button.
    topLayout->setContentsMargins(14, 9, 14, 11);
    sbtnEditFooter = new QToolButton;
    sbtnEditFooter->setObjectName(QStringLiteral("sbtnEditFooter"));
    sbtnEditFooter->setAutoRaise(true);
    showOwnAction(sbtnEditFooter, QStringLiteral("티스토리 인용 카드용 꼬리말 설정 (메모장)"),
                  QStringLiteral("메모장에서 편집하고 저장하세요."), nullptr);
    sbtnEditFooter->setMinimumHeight(28);
    sbtnEditFooter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    topLayout->addWidget(sbtnEditFooter);
    layout->addWidget(top);
    memoFoot = new QPlainTextEdit;
    memoFoot->setObjectName(QStringLiteral("memoFoot"));
    memoFoot->setReadOnly(true);
    memoFoot->setAccessibleName(FooterCaption);
    layout->addWidget(memoFoot, 1);
    return page;
}

// Sees events before the widgets do. Returning true ends the event here; otherwise the base class
// returns false and the widget handles it as usual. Objects are told apart by address, and each
// event's type is checked before its cast.
bool MainPages::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the search box and a click on its picture clear the search.
    const bool clearSearch = (watched == edSearch && event->type() == QEvent::KeyPress &&
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ||
                             (watched == imgClear && event->type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
    if (clearSearch) {
        emit clearSearchRequested();
        // Consumed, so Esc goes neither to the line edit nor on to its parents.
        return true;
    }
    if (watched == cards_ && event->type() == QEvent::Resize) {
        emit cardListResized();
    } else if (watched == edSearch &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A palette is a value: this changes a copy and sets it back. Only the background differs;
        // it is highlighted while the box has the focus, from the application's palette as it is
        // at that moment.
        QPalette p = edSearch->palette();
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                       ? SoftHighlight(QGuiApplication::palette())
                                       : DataGrid::WindowColor());
        edSearch->setPalette(p);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quotarium
