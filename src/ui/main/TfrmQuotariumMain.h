#pragma once

#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "commands/Screen.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QPushButton;
class QWidget;

namespace quotarium {

class CardStore;
class Commands;
class DataGrid;
class MainCommands;
class TfrmAddModifyCitation;
class TfrmSaveCitationImage;
class TfrmLoadTextFile;
class TableViewModel;
struct MainMenus;

// The main window: the source list on the left, the card list with its toolbar and search bar on the
// right, the footer page, the status bar and the menus. It is also the screen through which every
// command talks to the user.
class TfrmQuotariumMain : public QMainWindow, public Screen {
    Q_OBJECT
public:
    enum class BoxKind { Question, Message, PlatformError };
    // Tests replace the modal boxes: the handler gets each box and answers a question with true (Yes).
    using BoxHandler = std::function<bool(BoxKind kind, const QString& caption, const QString& text)>;
    static void setBoxHandler(BoxHandler handler);

    // Creates the window for a program in the given folder (FormCreate).
    explicit TfrmQuotariumMain(const QString& programDir, QWidget* parent = nullptr);
    ~TfrmQuotariumMain() override;

    // Prepares the window and opens the card store; false when the store did not open and the
    // program is ending.
    bool FormActivate();

    const ProgramPaths& paths() const { return paths_; }
    SettingsRecord& settings() { return settings_; }
    CardStore& store() { return *store_; }
    // The footer file's text as read at start-up, its line breaks as CR LF.
    const QString& footerText() const { return footerText_; }
    QAction* action(const QString& name) const;
    // Every command of the program, made once for the window.
    Commands& commands() { return *commands_; }

    void ShowStatus(const QString& text);
    void UpdateCounts(qint64 sources, qint64 cards);
    void ResizeColumns();
    void ToggleSourcesPanel();
    void ToggleAlwaysOnTop();
    // The checkable menu items run these once they have inverted their own mark.
    void applySourcesPanelMark();
    void applyAlwaysOnTopMark();

    // Screen
    bool askYesNo(const QString& caption, const QString& text, Icon icon) override;
    void showMessage(const QString& text) override;
    void showPlatformError(const QString& text) override;
    void showStatus(const QString& text) override { ShowStatus(text); }
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override;
    void processEvents() override;
    bool isAlwaysOnTop() const override;
    void toggleAlwaysOnTop() override { ToggleAlwaysOnTop(); }
    void selectCardPage() override;
    bool continuousInputChecked() const override;
    QString searchText() const override;
    void setSearchText(const QString& text) override;
    void focusSearchBox() override;
    bool searchActive() const override { return searchActive_; }
    void setSearchActive(bool active) override;
    void runCardEditor(EditorExchange& exchange) override;
    void runSourceChange(SourceChangeExchange& exchange) override;
    void runLineInput(LineInputExchange& exchange) override;
    void runCardImage(CardImageExchange& exchange) override;
    void showSelfClosingNotice() override;
    void runTextImport(TextImportExchange& exchange) override;
    QString askSaveFileName(const QString& folder, const QString& filter) override;
    QString askOpenFileName(const QString& folder, const QString& filter) override;
    void showProgress(qint64 done, qint64 total) override;

    // "종료": the backup at exit when the settings ask for it, then the end of the program; the window
    // stays open when the backup could not be written.
    void mmTerminateClick();

signals:
    // The card store did not open: the program ends once the activation has returned.
    void storeOpenFailed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // FormClose: closed by the user or the system, after the same backup as "종료".
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    QWidget* buildSourcesPage();
    QWidget* buildCardsPage();
    QWidget* buildFooterPage();
    void connectCommands();
    void loadFooter();

    ProgramPaths paths_;
    SettingsRecord settings_;
    QString footerText_;
    bool searchActive_ = false;
    bool activated_ = false;
    // The backup at exit (when the settings ask for it), written once for both exit paths; false when
    // it failed and the program stays open.
    bool prepareExit();
    // "종료" has written its backup: the closing that follows writes none.
    bool exitBackupDone_ = false;
    // An exit asked for while a restore, an import or a rebuild runs waits for its end (a backup then
    // would miss the rest of its cards). True when nothing runs and the exit may go on; otherwise the
    // runs are asked to stop (after a Yes when `ask`), or a rebuild is waited for, and the exit follows.
    enum class ExitBy { Menu, Closing };
    bool exitWhenRunsEnd(ExitBy how, bool ask);
    void afterRuns();
    std::optional<ExitBy> exitAfterRuns_;

    std::unique_ptr<CardStore> store_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<Commands> commands_;
    MainCommands* dialogs_ = nullptr;
    // Created on first use and kept, so it keeps its controls' values for the whole run.
    TfrmAddModifyCitation* editor_ = nullptr;
    TfrmSaveCitationImage* cardImage_ = nullptr;
    // The text import dialog, kept so its source box keeps its text between imports.
    TfrmLoadTextFile* textImport_ = nullptr;
    TableViewModel* cardModel_ = nullptr;
    TableViewModel* sourceModel_ = nullptr;

    QLabel* statusFirst_ = nullptr;
    QLabel* statusSecond_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTabWidget* PageControlSources = nullptr;
    QTabWidget* PageControlContents = nullptr;
    QWidget* TabSheetAllData = nullptr;
    QWidget* TabSheetHTMLTail = nullptr;
    QToolButton* sbtnHideSourcesList = nullptr;
    QToolButton* sbtnShowSourcesList = nullptr;
    DataGrid* DBGridSources = nullptr;
    DataGrid* DBGridContents = nullptr;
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

public:
    // Highlight imports (HighlightImportWindow.cpp): the preview dialog and the folder dialog.
    void runHighlightImport(HighlightImportExchange& exchange) override;
    QString askFolderName(const QString& folder) override;
};

} // namespace quotarium
