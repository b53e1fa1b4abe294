#pragma once

#include "app/util/ShellHelpers.h"
#include "commands/Exchanges.h"
#include "store/EventPump.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <functional>

namespace quotarium {

struct CardImageExchange;
class TrashCommands;
struct HighlightImportExchange;
struct TextImportExchange;

// What the commands need of the window system. The main window's screen (ui/main/WindowScreen)
// implements it with real widgets; tests implement it with a scripted fake. Commands never touch
// widgets directly.
class Screen : public EventPump {
public:
    enum class Icon { Question, Information };

    virtual ~Screen() = default;

    // A Yes/No box; true when the user answers Yes.
    virtual bool askYesNo(const QString& caption, const QString& text, Icon icon) = 0;
    // A plain box with an OK button: the "Error : …" messages and the notices of a command.
    virtual void showMessage(const QString& text) = 0;
    // The platform's standard error box (file and engine errors).
    virtual void showPlatformError(const QString& text) = 0;
    // The second panel of the status bar.
    virtual void showStatus(const QString& text) = 0;

    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;

    // Lets the window repaint and handle input during a long walk.
    void processEvents() override = 0;

    // Main window state.
    virtual bool isAlwaysOnTop() const = 0;
    virtual void toggleAlwaysOnTop() = 0;
    virtual void selectCardPage() = 0;
    virtual bool continuousInputChecked() const = 0;
    virtual QString searchText() const = 0;
    virtual void setSearchText(const QString& text) = 0;
    virtual void focusSearchBox() = 0;
    virtual bool searchActive() const = 0;
    virtual void setSearchActive(bool active) = 0;

    // Modal dialogs: each shows its dialog over the main window and returns when it has closed,
    // with the exchange record filled in.
    virtual void runCardEditor(EditorExchange& exchange) = 0;
    virtual void runSourceChange(SourceChangeExchange& exchange) = 0;
    virtual void runLineInput(LineInputExchange& exchange) = 0;
    // The card image dialog, and the notice it shows once a picture is saved.
    virtual void runCardImage(CardImageExchange& exchange) = 0;
    virtual void showSelfClosingNotice() = 0;

    // Shell requests: the browser page, the data and images folders, a file in the text editor.
    // Nothing waits for them and nothing is reported; tests record them instead.
    virtual void shellOpen(const QString& target) { ShellOpen(target); }
    virtual void shellOpenQuiet(const QString& target) { ShellOpenQuiet(target); }
    virtual void openInTextEditor(const QString& filePath) { OpenInTextEditor(filePath); }
    // The text import dialog; a screen without one leaves the exchange unconfirmed.
    virtual void runTextImport(TextImportExchange&) {}

    // File dialogs and progress of the backups and imports. A filter is "description|patterns", the
    // patterns separated by ";"; several filters are separated by line breaks, the first one shown
    // first. The save dialog asks before it replaces an existing file. Both give
    // the chosen file's full path, or an empty text when the user cancelled (a screen without dialogs
    // cancels).
    virtual QString askSaveFileName(const QString& folder, const QString& filter) {
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        return QString();
    }
    virtual QString askOpenFileName(const QString& folder, const QString& filter) {
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        return QString();
    }
    // The progress of a long run in the status bar: `done` of `total`; a total of 0 takes it away.
    virtual void showProgress(qint64 done, qint64 total) {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }

    // Pictures on the clipboard: a quote image that chat programs take as a pasted picture.
    virtual void setClipboardImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }
    // Undo and the trash.
    // Offers the undo of the change just made ("되돌리기") in the status bar for a few seconds; `what`
    // names the change.
    virtual void offerUndo(const QString& what) { Q_UNUSED(what); }
    // The trash dialog, which lists the trash and runs the trash commands; a screen without one shows
    // nothing.
    virtual void runTrash(TrashCommands& trash) { Q_UNUSED(trash); }

    // Switches stay-on-top off before a modal window opens, as every such command does.
    void leaveAlwaysOnTop() {
        if (isAlwaysOnTop())
            toggleAlwaysOnTop();
    }

    // Highlight imports: the preview dialog of the cards a file or the clipboard gives (a screen without
    // one leaves the exchange unconfirmed), and the folder dialog (the chosen folder's full path, or an
    // empty text when the user cancelled or the screen has no dialogs).
    virtual void runHighlightImport(HighlightImportExchange&) {}
    virtual QString askFolderName(const QString& folder) {
        Q_UNUSED(folder);
        return QString();
    }

    // Work that runs in another thread, waited for with the window's events handled: `text` says what it
    // does, `waitForEnd(ms)` waits at most that long and tells whether it has ended, `fraction` how far
    // it has come (0 to 1). The window shows the progress and "취소"; false when the user chose "취소"
    // (the caller then stops the work). A screen without a window waits for the end.
    virtual bool waitForWork(const QString& text, const std::function<bool(int ms)>& waitForEnd,
                             const std::function<double()>& fraction) {
        Q_UNUSED(text);
        bool shown = false;
        while (!waitForEnd(20)) {
            showProgress(qint64(fraction() * 1000), 1000);
            shown = true;
            processEvents();
        }
        if (shown)
            showProgress(0, 0);
        return true;
    }
};

} // namespace quotarium
