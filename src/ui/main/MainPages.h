#pragma once

#include <QObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace quotarium {

class DataGrid;
class ReadingPane;
class TableViewModel;

// The pages of the main window: the source list's page on the left; the card page (toolbar, card
// list, counts and search bar) and the footer page on the right; the status bar's panels. The window
// reaches every control through the typed accessors and hears the user through the signals.
class MainPages : public QObject {
    Q_OBJECT
public:
    // Builds the pages, without the two lists, into a widget the window takes as its central widget,
    // and the panels into `statusBar`.
    MainPages(QStatusBar* statusBar, QObject* parent);
    ~MainPages() override;

    QWidget* takeCentralWidget();
    // Puts the two lists over their models into their pages.
    void addLists(TableViewModel* cards, TableViewModel* sources);
    // Lets the lists go before their models: event filters off, lists out of the pages.
    void dropLists();

    DataGrid* cardList() const { return cards_; }
    DataGrid* sourceList() const { return sources_; }
    QLineEdit* searchBox() const { return edSearch; }
    QCheckBox* continuousInput() const { return ckbContinurousInput; }
    QPlainTextEdit* footer() const { return memoFoot; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* searchButton() const { return sbtnDoSearch; }
    // The tool buttons. Each shows its own action, which carries its caption, hint and picture; the
    // window binds those actions to the commands they run.
    QToolButton* hideSourcesButton() const { return sbtnHideSourcesList; }
    QToolButton* showSourcesButton() const { return sbtnShowSourcesList; }
    QToolButton* showAllCardsButton() const { return sbtnViewAllContents; }
    QToolButton* viewInBrowserButton() const { return sbtnViewInBrowser; }
    QToolButton* saveAsCitationCardsButton() const { return stbnSaveToCitation; }
    QToolButton* saveToImageButton() const { return sbtnSaveToImage; }
    QToolButton* addWithSourceButton() const { return sbtnAddCitationWithSourceSelected; }
    QToolButton* modifyButton() const { return sbtnModifyCitationSelected; }
    QToolButton* editFooterButton() const { return sbtnEditFooter; }
    // The splitter between the source list and the card pages, and the one between the card list and
    // the reading pane under it.
    QSplitter* splitter() const { return splitter_; }
    QSplitter* readingSplitter() const { return readingSplitter_; }
    ReadingPane* readingPane() const { return readingPane_; }

    void showCounts(qint64 sources, qint64 cards);
    // The second panel of the status bar, one line high.
    void showStatus(const QString& text);
    // The search index's work in the background, at the status bar's right end; empty hides it.
    void showIndexStatus(const QString& text);
    void showCardPage();
    // Shows or hides the source list's page and swaps the two buttons that do it.
    void showSourcesPage(bool shown);
    void showReadingPane(bool shown);

signals:
    void continuousInputToggled(bool on);
    // The search button, or Enter in the search box.
    void searchRequested();
    // Esc in the search box, or a click on its picture.
    void clearSearchRequested();
    // The card list has a new size: its columns are sized again.
    void cardListResized();
    void cardsContextMenuRequested(const QPoint& globalPos);
    void sourcesContextMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSourcesPage();
    QWidget* buildCardsPage();
    QWidget* buildFooterPage();

    QWidget* central_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSplitter* readingSplitter_ = nullptr;
    ReadingPane* readingPane_ = nullptr;
    DataGrid* cards_ = nullptr;
    DataGrid* sources_ = nullptr;
    QLabel* statusFirst_ = nullptr;
    QLabel* statusSecond_ = nullptr;
    QLabel* indexStatus_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTabWidget* PageControlSources = nullptr;
    QTabWidget* PageControlContents = nullptr;
    QWidget* TabSheetAllData = nullptr;
    QWidget* TabSheetHTMLTail = nullptr;
    QToolButton* sbtnHideSourcesList = nullptr;
    QToolButton* sbtnShowSourcesList = nullptr;
    QLabel* lbTotalSource = nullptr;
    QLabel* lbTotalCitation = nullptr;
    QToolButton* sbtnViewAllContents = nullptr;
    QToolButton* sbtnViewInBrowser = nullptr;
    QToolButton* stbnSaveToCitation = nullptr;
    QToolButton* sbtnSaveToImage = nullptr;
    QCheckBox* ckbContinurousInput = nullptr;
    QToolButton* sbtnAddCitationWithSourceSelected = nullptr;
    QToolButton* sbtnModifyCitationSelected = nullptr;
    QLineEdit* edSearch = nullptr;
    QLabel* imgClear = nullptr;
    QPushButton* sbtnDoSearch = nullptr;
    QToolButton* sbtnEditFooter = nullptr;
    QPlainTextEdit* memoFoot = nullptr;
};

} // namespace quotarium
