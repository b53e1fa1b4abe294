#pragma once

#include "commands/Screen.h"

#include <functional>

namespace quotarium {

class MainPages;
class TfrmAddModifyCitation;
class TfrmLoadTextFile;
class TfrmQuotariumMain;
class TfrmSaveCitationImage;

// The screen through which every command talks to the user, over the main window: its boxes, its
// status bar, its search bar and its dialogs. Tests and the benchmark answer some of it themselves
// by handing the window a screen of their own.
class WindowScreen : public Screen {
public:
    enum class BoxKind { Question, Message, PlatformError };
    // Tests replace the modal boxes: the handler gets each box and answers a question with true (Yes).
    using BoxHandler = std::function<bool(BoxKind kind, const QString& caption, const QString& text)>;
    static void setBoxHandler(BoxHandler handler);

    explicit WindowScreen(TfrmQuotariumMain& window);
    ~WindowScreen() override;

    bool askYesNo(const QString& caption, const QString& text, Icon icon) override;
    void showMessage(const QString& text) override;
    void showPlatformError(const QString& text) override;
    void showStatus(const QString& text) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override;
    void processEvents() override;
    bool isAlwaysOnTop() const override;
    void toggleAlwaysOnTop() override;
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
    void offerUndo(const QString& what) override;
    void runTrash(TrashCommands& trash) override;
    void runHighlightImport(HighlightImportExchange& exchange) override;
    QString askFolderName(const QString& folder) override;
    bool waitForWork(const QString& text, const std::function<bool(int ms)>& waitForEnd,
                     const std::function<double()>& fraction) override;

    // Lets the kept dialogs go while the window's lists and store are still there.
    void dropDialogs();

protected:
    TfrmQuotariumMain& window() const { return window_; }

private:
    MainPages& pages() const;

    TfrmQuotariumMain& window_;
    bool searchActive_ = false;
    // Created on first use and kept, so it keeps its controls' values for the whole run.
    TfrmAddModifyCitation* editor_ = nullptr;
    TfrmSaveCitationImage* cardImage_ = nullptr;
    // The text import dialog, kept so its source box keeps its text between imports.
    TfrmLoadTextFile* textImport_ = nullptr;
};

} // namespace quotarium
