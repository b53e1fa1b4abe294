#pragma once

#include "commands/CardImageExchange.h"
#include "commands/Screen.h"

#include <QQueue>
#include <QStringList>
#include <functional>

namespace quotarium {

// A scripted stand-in for the main window: answers questions from a queue, lets a test fill the
// exchange records of the dialogs, and records every box, status text and clipboard write in order.
class FakeScreen : public Screen {
public:
    // Answers for askYesNo, taken in order; an empty queue answers No.
    QQueue<bool> answers;
    // What happened, in order: "ask:<caption>:<text>", "message:<text>", "error:<text>",
    // "status:<text>", "clipboard:<text>", "editor", "sourceChange", "lineInput", "ontop:off" …
    QStringList log;

    std::function<void(EditorExchange&)> onCardEditor;
    std::function<void(SourceChangeExchange&)> onSourceChange;
    std::function<void(LineInputExchange&)> onLineInput;
    std::function<void()> onProcessEvents;
    // The card image dialog gets a copy of what it was handed ("cardImage" in the log); the
    // self-closing notice logs "notice".
    std::function<void(CardImageExchange&)> onCardImage;
    QList<CardImageExchange> cardImageExchanges;
    std::function<void(TextImportExchange&)> onTextImport;
    // The file dialogs: the chosen path (empty: cancelled); logged as "saveDialog:<folder>:<filter>"
    // and "openDialog:<folder>:<filter>".
    std::function<QString(const QString& folder, const QString& filter)> onSaveFileName;
    std::function<QString(const QString& folder, const QString& filter)> onOpenFileName;
    // Every progress shown, (done, total); (0, 0) takes it away.
    QList<std::pair<qint64, qint64>> progress;
    // Runs while a question is open, before it is answered (another program writing meanwhile).
    std::function<void()> onAsk;

    QString clipboard;
    bool alwaysOnTop = false;
    bool continuousInput = false;
    bool cardPageSelected = false;
    QString search;
    bool searchBoxFocused = false;
    bool searchIsActive = false;
    int processEventsCalls = 0;
    QList<Icon> askedIcons;

    // The entries of the log that start with the given prefix ("message:", "status:" …), prefix removed.
    QStringList entries(const QString& prefix) const;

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
    bool searchActive() const override;
    void setSearchActive(bool active) override;
    void runCardEditor(EditorExchange& exchange) override;
    void runSourceChange(SourceChangeExchange& exchange) override;
    void runLineInput(LineInputExchange& exchange) override;
    void runCardImage(CardImageExchange& exchange) override;
    void showSelfClosingNotice() override;
    // Shell requests are logged as "open:<target>", "openQuiet:<target>", "textEditor:<file>".
    void shellOpen(const QString& target) override;
    void shellOpenQuiet(const QString& target) override;
    void openInTextEditor(const QString& filePath) override;
    void runTextImport(TextImportExchange& exchange) override;
    QString askSaveFileName(const QString& folder, const QString& filter) override;
    QString askOpenFileName(const QString& folder, const QString& filter) override;
    void showProgress(qint64 done, qint64 total) override;

    // A picture put on the clipboard is kept here and logged as "clipboardImage:<width>x<height>".
    QImage clipboardImage;
    void setClipboardImage(const QImage& image) override;
    // Undo and the trash: every undo offered, by the name of its change, in a list of its own (not in
    // the log); "trash" in the log, and the test's step runs while the trash dialog is open.
    QStringList undoOffers;
    std::function<void(TrashCommands&)> onTrash;
    void offerUndo(const QString& what) override;
    void runTrash(TrashCommands& trash) override;
    // Highlight imports: the preview ("highlightImport" in the log) gets the exchange; the folder dialog
    // is logged as "folderDialog:<folder>" and answers the chosen folder (empty: cancelled).
    std::function<void(HighlightImportExchange&)> onHighlightImport;
    std::function<QString(const QString& folder)> onFolderName;
    void runHighlightImport(HighlightImportExchange& exchange) override;
    QString askFolderName(const QString& folder) override;
    // Work in another thread ("work:<text>" in the log) is waited for as a screen without a window
    // waits, unless `cancelWork` has the user choose "취소" at once.
    bool cancelWork = false;
    bool waitForWork(const QString& text, const std::function<bool(int ms)>& waitForEnd,
                     const std::function<double()>& fraction) override;
};

} // namespace quotarium
