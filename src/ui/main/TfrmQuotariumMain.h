#pragma once

#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "app/WindowLayout.h"
#include "ui/main/WindowPlacement.h"
#include "ui/main/WindowScreen.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace quotarium {

class CardStore;
class Commands;
class MainCommands;
class MainPages;
class TableViewModel;
class UndoOffer;
struct MainMenus;

// The main window: the source list on the left, the card list with its toolbar and search bar on the
// right, the footer page, the status bar and the menus. It owns the card store, the commands and the
// screen through which they talk to the user.
class TfrmQuotariumMain : public QMainWindow {
    Q_OBJECT
public:
    using BoxKind = WindowScreen::BoxKind;
    using BoxHandler = WindowScreen::BoxHandler;
    static void setBoxHandler(BoxHandler handler) { WindowScreen::setBoxHandler(std::move(handler)); }
    // Makes the window's screen; tests and the benchmark hand over one that answers some dialogs.
    using ScreenMaker = std::function<std::unique_ptr<WindowScreen>(TfrmQuotariumMain& window)>;

    // Creates the window for a program in the given folder (FormCreate).
    explicit TfrmQuotariumMain(const QString& programDir, QWidget* parent = nullptr);
    TfrmQuotariumMain(const QString& programDir, const ScreenMaker& makeScreen, QWidget* parent = nullptr);
    ~TfrmQuotariumMain() override;

    // Prepares the window and opens the card store; false when the store did not open and the
    // program is ending.
    bool FormActivate();
    // Shown once the store has opened a file of a newer version's layout, which it only reads.
    static const QString NewerFileNotice;

    const ProgramPaths& paths() const { return paths_; }
    SettingsRecord& settings() { return settings_; }
    CardStore& store() { return *store_; }
    // The footer file's text as read at start-up, its line breaks as CR LF.
    const QString& footerText() const { return footerText_; }
    // The menus and context menus, their items and the commands they run.
    MainMenus& menus() const { return *menus_; }
    // Every command of the program, made once for the window.
    Commands& commands() { return *commands_; }
    MainPages& pages() const { return *pages_; }
    WindowScreen& windowScreen() const { return *screen_; }
    // The status bar's offer to undo the change just made.
    UndoOffer* undoOffer() const { return undoOffer_; }

    void ShowStatus(const QString& text);
    void UpdateCounts(qint64 sources, qint64 cards);
    void ResizeColumns();
    void ToggleSourcesPanel();
    void ToggleAlwaysOnTop();
    // The checkable menu items run these once they have inverted their own mark.
    void applySourcesPanelMark();
    void applyAlwaysOnTopMark();
    void applyReadingPaneMark();

    // "종료": the backup at exit when the settings ask for it, then the end of the program; the window
    // stays open when the backup could not be written.
    void mmTerminateClick();

signals:
    // The card store did not open: the program ends once the activation has returned.
    void storeOpenFailed();

protected:
    void showEvent(QShowEvent* event) override;
    // FormClose: closed by the user or the system, after the same backup as "종료".
    void closeEvent(QCloseEvent* event) override;

private:
    void connectCommands();
    void removeAbandonedTemporaryFiles();
    void loadFooter();
    // The card list's columns as the user dragged them.
    void noteColumnDragged(int column, int width);
    void saveWindowLayout();

    ProgramPaths paths_;
    SettingsRecord settings_;
    QString footerText_;
    bool activated_ = false;
    bool newerFileNoticed_ = false;
    WindowLayout layout_;
    CardColumnWidths cardColumns_;
    bool sizingColumns_ = false;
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

    std::unique_ptr<MainMenus> menus_;
    MainPages* pages_ = nullptr;
    std::unique_ptr<WindowScreen> screen_;
    std::unique_ptr<CardStore> store_;
    std::unique_ptr<Commands> commands_;
    MainCommands* dialogs_ = nullptr;
    TableViewModel* cardModel_ = nullptr;
    TableViewModel* sourceModel_ = nullptr;
    UndoOffer* undoOffer_ = nullptr;
};

} // namespace quotarium
