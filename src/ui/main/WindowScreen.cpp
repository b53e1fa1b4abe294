/*
 * Carries out what the commands ask of the user interface: boxes, dialogs, file names, progress,
 * and reads or changes of the main window's pages. Plain requests go straight to the window or its
 * pages. Questions, messages and errors go to the box handler when one is set, and to real message
 * boxes otherwise. The card editor, the picture dialog and the text import dialog are made at
 * their first use and kept for later calls, while the preview and the file dialogs live for one
 * call. Most dialogs fill in an exchange object that the caller passes and reads afterwards.
 */
#include "ui/main/WindowScreen.h"

#include "app/Captions.h"
#include "commands/Commands.h"
#include "commands/SimilarCardHint.h"
#include "ui/dialogs/HighlightImportPreview.h"
#include "ui/dialogs/TfrmAutoDestructiveMsg.h"
#include "ui/dialogs/TfrmChangeSource.h"
#include "ui/dialogs/TfrmInputOneLine.h"
#include "ui/dialogs/TfrmLoadTextFile.h"
#include "ui/dialogs/TfrmSaveCitationImage.h"
#include "ui/dialogs/TfrmTrash.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/DictationController.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainPages.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/main/UndoOffer.h"
#include "ui/widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>
#include <limits>
#include <utility>

namespace quotarium {

namespace {
// One handler shared by every WindowScreen, since the static lives in a function and is made at
// first use. While none has been set it tests false, and the real boxes are shown.
WindowScreen::BoxHandler& boxHandler() {
    static WindowScreen::BoxHandler handler;
    return handler;
}
} // namespace

void WindowScreen::setBoxHandler(BoxHandler handler) {
    boxHandler() = std::move(handler);
}

WindowScreen::WindowScreen(TfrmQuotariumMain& window)
    : window_(window) {
}

WindowScreen::~WindowScreen() {
    dropDialogs();
}

void WindowScreen::dropDialogs() {
    // The pointer is cleared as the editor is deleted, so a second call deletes null and does
    // nothing. That happens at each normal end: the window calls this while its store still
    // exists, and the destructor calls it again.
    delete std::exchange(editor_, nullptr);
}

MainPages& WindowScreen::pages() const {
    return window_.pages();
}

void WindowScreen::showStatus(const QString& text) {
    pages().showStatus(text);
}

void WindowScreen::toggleAlwaysOnTop() {
    window_.ToggleAlwaysOnTop();
}

bool WindowScreen::isAlwaysOnTop() const {
    // The menu item's check mark is the state that is read here; no second flag is kept.
    return window_.menus().handles.alwaysOnTop->isChecked();
}

bool WindowScreen::askYesNo(const QString& caption, const QString& text, Icon icon) {
    // The handler's result stands as the user's answer, and no box is shown.
    if (boxHandler())
        return boxHandler()(BoxKind::Question, caption, text);
    // An icon other than Question gives the information icon.
    return AskYesNoBox(&window_, icon == Icon::Question ? QMessageBox::Question : QMessageBox::Information,
                       caption, text);
}

void WindowScreen::showMessage(const QString& text) {
    if (boxHandler()) {
        boxHandler()(BoxKind::Message, QStringLiteral("Quotarium"), text);
        return;
    }
    ShowMessageBox(&window_, QMessageBox::NoIcon, QStringLiteral("Quotarium"), text);
}

void WindowScreen::showPlatformError(const QString& text) {
    if (boxHandler()) {
        boxHandler()(BoxKind::PlatformError, QStringLiteral("Quotarium"), text);
        return;
    }
    ShowMessageBox(&window_, QMessageBox::Critical, QStringLiteral("Quotarium"), text);
}

void WindowScreen::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString WindowScreen::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void WindowScreen::processEvents() {
    QCoreApplication::processEvents();
}

void WindowScreen::selectCardPage() {
    pages().showCardPage();
}

bool WindowScreen::continuousInputChecked() const {
    return pages().continuousInput()->isChecked();
}

QString WindowScreen::searchText() const {
    return pages().searchBox()->text();
}

void WindowScreen::setSearchText(const QString& text) {
    pages().searchBox()->setText(text);
}

void WindowScreen::focusSearchBox() {
    // With the shortcut reason a line edit selects the text it holds, so typing replaces the last
    // search.
    pages().searchBox()->setFocus(Qt::ShortcutFocusReason);
}

void WindowScreen::setSearchActive(bool active) {
    searchActive_ = active;
    pages().cardList()->setSearchActive(active);
}

void WindowScreen::runCardEditor(EditorExchange& exchange) {
    if (!editor_) {
        // Made once, together with the connection below, so the box is not connected again at each
        // opening. The editor is the connection's context: when dropDialogs deletes it the
        // connection goes too, and the lambda cannot meet a null editor_.
        editor_ = new TfrmAddModifyCitation(&window_);
        // Switched off, continuous input brings no next card for phrases spoken after a save.
        QObject::connect(pages().continuousInput(), &QCheckBox::toggled, editor_, [this](bool on) {
            if (!on)
                editor_->dictation().dropPhrasesForNextCard();
        });
    }
    // Prepared only when the caller has not filled in similarCards itself; a value already there
    // is kept.
    if (!exchange.similarCards)
        window_.commands().similarCardHint().prepare(exchange);
    ShowCardEditor(*editor_, exchange);
}

void WindowScreen::runSourceChange(SourceChangeExchange& exchange) {
    ShowSourceChange(&window_, exchange);
}

void WindowScreen::runLineInput(LineInputExchange& exchange) {
    ShowLineInput(&window_, exchange);
}

void WindowScreen::runCardImage(CardImageExchange& exchange) {
    if (!cardImage_)
        cardImage_ = new TfrmSaveCitationImage(*this, window_.paths().imagesDir, &window_);
    ShowCardImage(*cardImage_, exchange);
}

void WindowScreen::showSelfClosingNotice() {
    // Over the dialog that saved the picture.
    QWidget* over = QApplication::activeModalWidget();
    // With no modal dialog open the notice falls back to the main window.
    ShowSelfClosingNotice(over ? over : &window_);
}

void WindowScreen::runTextImport(TextImportExchange& exchange) {
    if (!textImport_)
        textImport_ = new TfrmLoadTextFile(&window_);
    ShowTextImport(*textImport_, exchange);
}

namespace {
// "description|patterns" as Qt writes a filter: "description (patterns)"; several, one a line, as
// Qt separates them.
QString qtFilter(const QString& filters) {
    // For example, "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)", and a second line is joined to
    // it after ";;". A line without a bar is passed on unchanged.
    QStringList written;
    for (const QString& filter : filters.split(u'\n')) {
        const qsizetype bar = filter.indexOf(u'|');
        if (bar < 0) {
            written << filter;
            continue;
        }
        QString patterns = filter.mid(bar + 1);
        patterns.replace(u';', u' ');
        written << filter.left(bar) + QStringLiteral(" (") + patterns + u')';
    }
    return written.join(QStringLiteral(";;"));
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
    // A cancelled dialog gives an empty string, so callers of both the open and the save question
    // must take empty as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString WindowScreen::askSaveFileName(const QString& folder, const QString& filter) {
    return runFileDialog(&window_, QFileDialog::AcceptSave, folder, filter);
}

QString WindowScreen::askOpenFileName(const QString& folder, const QString& filter) {
    return runFileDialog(&window_, QFileDialog::AcceptOpen, folder, filter);
}

void WindowScreen::showProgress(qint64 done, qint64 total) {
    QProgressBar* progress_ = pages().progress();
    // A total of zero or less is the way to take the bar away.
    if (total <= 0) {
        progress_->hide();
        return;
    }
    // The bar counts in int, so a larger total is cut to the int maximum before the conversion,
    // which could otherwise overflow.
    progress_->setRange(0, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    // QProgressBar ignores a value outside its range, so done is held to the maximum: 12 of 10
    // shows as 10. The range must be set first, as this line reads it.
    progress_->setValue(int(std::min<qint64>(done, progress_->maximum())));
    progress_->show();
}

void WindowScreen::offerUndo(const QString& what) {
    // The offer is null until the window's constructor has made it, which comes after the screen
    // and the commands.
    if (UndoOffer* offer = window_.undoOffer())
        offer->offer(what);
}

void WindowScreen::runTrash(TrashCommands& trash) {
    ShowTrash(&window_, trash);
}

void WindowScreen::runHighlightImport(HighlightImportExchange& exchange) {
    HighlightImportPreview dialog(&window_);
    ShowHighlightImport(dialog, exchange);
}

QString WindowScreen::askFolderName(const QString& folder) {
    return QFileDialog::getExistingDirectory(&window_, QStringLiteral("KOReader 폴더 선택"), folder);
}

bool WindowScreen::waitForWork(const QString& text, const std::function<bool(int ms)>& waitForEnd,
                               const std::function<double()>& fraction) {
    // Short work shows nothing; until its box shows, the window takes no input.
    constexpr int ShowAfterMs = 400;
    // Modal over the dialog that started the work, if one is open, else over the main window. The
    // loop below polls the work and keeps the box alive in between. False means that the user
    // cancelled; nothing here stops the work itself.
    QWidget* over = QApplication::activeModalWidget();
    QProgressDialog progress(text, CancelCaption, 0, 1000, over ? over : &window_);
    progress.setObjectName(QStringLiteral("WorkProgress"));
    progress.setWindowTitle(QStringLiteral("Quotarium"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Closing and resetting by itself are off, so the box stays until this function returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(ShowAfterMs);
    progress.setValue(0);
    // Each round gives the work up to 20 ms to end, then looks for a cancel and handles events.
    while (!waitForEnd(20)) {
        if (progress.wasCanceled())
            return false;
        // The fraction is shown in thousandths: 0.5 gives 500, and 1.0 is held at 999, so the bar
        // is not full while the work still runs.
        progress.setValue(std::clamp(int(fraction() * 1000), 0, 999));
        // Before the box is visible, clicks and keys are held back, so they cannot start another
        // command in the middle of the work. Once it is visible, its modality blocks the other
        // windows, and input must be let through for the cancel button to work.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
    }
    // A cancel handled in the last round still counts, even though the work has ended since.
    return !progress.wasCanceled();
}

} // namespace quotarium
