/*
 * Plays the user and the window for commands under test. Calls a user would notice mostly append a
 * tagged line to one shared log, so a test can check their order across kinds. Dialog calls then
 * pass control to a callback the test may have set; without one the exchange goes back untouched
 * and a file or folder question returns an empty path. Window state such as the search text just
 * sits in public fields that the test sets or reads, with no log line.
 */
#include "support/FakeScreen.h"

#include "commands/HighlightImportExchange.h"
#include "commands/TextImportExchange.h"

namespace quotarium {

// Matches by plain prefix, so the colon matters: "open:" picks "open:a.txt" and returns "a.txt",
// while "open" would also match "openQuiet:" and "openDialog:" lines.
QStringList FakeScreen::entries(const QString& prefix) const {
    QStringList out;
    for (const QString& line : log)
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    return out;
}

bool FakeScreen::askYesNo(const QString& caption, const QString& text, Icon icon) {
    log << QStringLiteral("ask:%1:%2").arg(caption, text);
    askedIcons << icon;
    // Runs after the question is logged but before an answer is taken, so the step can inspect the
    // question and still queue the answer to it.
    if (onAsk)
        onAsk();
    return answers.isEmpty() ? false : answers.dequeue();
}

void FakeScreen::showMessage(const QString& text) {
    log << QStringLiteral("message:") + text;
}

void FakeScreen::showPlatformError(const QString& text) {
    log << QStringLiteral("error:") + text;
}

void FakeScreen::showStatus(const QString& text) {
    log << QStringLiteral("status:") + text;
}

void FakeScreen::setClipboardText(const QString& text) {
    clipboard = text;
    log << QStringLiteral("clipboard:") + text;
}

QString FakeScreen::clipboardText() const {
    return clipboard;
}

void FakeScreen::processEvents() {
    // Counted before the step runs, so a callback sees 1 in its first round and can act on a
    // chosen round.
    ++processEventsCalls;
    if (onProcessEvents)
        onProcessEvents();
}

bool FakeScreen::isAlwaysOnTop() const {
    return alwaysOnTop;
}

void FakeScreen::toggleAlwaysOnTop() {
    alwaysOnTop = !alwaysOnTop;
    // Logs the state after the switch: starting from false, the first call gives "ontop:on".
    log << (alwaysOnTop ? QStringLiteral("ontop:on") : QStringLiteral("ontop:off"));
}

void FakeScreen::selectCardPage() {
    cardPageSelected = true;
}

bool FakeScreen::continuousInputChecked() const {
    return continuousInput;
}

QString FakeScreen::searchText() const {
    return search;
}

void FakeScreen::setSearchText(const QString& text) {
    search = text;
}

void FakeScreen::focusSearchBox() {
    searchBoxFocused = true;
}

bool FakeScreen::searchActive() const {
    return searchIsActive;
}

void FakeScreen::setSearchActive(bool active) {
    searchIsActive = active;
}

void FakeScreen::runCardEditor(EditorExchange& exchange) {
    // Logged before the callback, so whatever the callback triggers on this screen appears after
    // "editor". The other dialogs keep the same order.
    log << QStringLiteral("editor");
    if (onCardEditor)
        onCardEditor(exchange);
}

void FakeScreen::runSourceChange(SourceChangeExchange& exchange) {
    log << QStringLiteral("sourceChange");
    if (onSourceChange)
        onSourceChange(exchange);
}

void FakeScreen::runLineInput(LineInputExchange& exchange) {
    log << QStringLiteral("lineInput");
    if (onLineInput)
        onLineInput(exchange);
}

void FakeScreen::runCardImage(CardImageExchange& exchange) {
    log << QStringLiteral("cardImage");
    // Copied before the callback gets the exchange, so the list keeps what the command handed
    // over, not what the test's step changes in it.
    cardImageExchanges << exchange;
    if (onCardImage)
        onCardImage(exchange);
}

void FakeScreen::showSelfClosingNotice() {
    log << QStringLiteral("notice");
}

void FakeScreen::shellOpen(const QString& target) {
    log << QStringLiteral("open:") + target;
}

void FakeScreen::shellOpenQuiet(const QString& target) {
    log << QStringLiteral("openQuiet:") + target;
}

void FakeScreen::openInTextEditor(const QString& filePath) {
    log << QStringLiteral("textEditor:") + filePath;
}

void FakeScreen::runTextImport(TextImportExchange& exchange) {
    log << QStringLiteral("textImport");
    if (onTextImport)
        onTextImport(exchange);
}

QString FakeScreen::askSaveFileName(const QString& folder, const QString& filter) {
    log << QStringLiteral("saveDialog:%1:%2").arg(folder, filter);
    return onSaveFileName ? onSaveFileName(folder, filter) : QString();
}

QString FakeScreen::askOpenFileName(const QString& folder, const QString& filter) {
    log << QStringLiteral("openDialog:%1:%2").arg(folder, filter);
    return onOpenFileName ? onOpenFileName(folder, filter) : QString();
}

void FakeScreen::showProgress(qint64 done, qint64 total) {
    // Goes only to its own list; tests that compare the log see no progress entries.
    progress.append({done, total});
}

void FakeScreen::setClipboardImage(const QImage& image) {
    clipboardImage = image;
    // A null image has no size and is logged as "clipboardImage:0x0". The clipboard text stays as
    // it was.
    log << QStringLiteral("clipboardImage:%1x%2").arg(image.width()).arg(image.height());
}

void FakeScreen::offerUndo(const QString& what) {
    undoOffers << what;
}

void FakeScreen::runTrash(TrashCommands& trash) {
    log << QStringLiteral("trash");
    if (onTrash)
        onTrash(trash);
}

void FakeScreen::runHighlightImport(HighlightImportExchange& exchange) {
    log << QStringLiteral("highlightImport");
    if (onHighlightImport)
        onHighlightImport(exchange);
}

QString FakeScreen::askFolderName(const QString& folder) {
    log << QStringLiteral("folderDialog:%1").arg(folder);
    return onFolderName ? onFolderName(folder) : QString();
}

bool FakeScreen::waitForWork(const QString& text, const std::function<bool(int ms)>& waitForEnd,
                             const std::function<double()>& fraction) {
    log << QStringLiteral("work:%1").arg(text);
    // With cancelWork set, the base class wait is never entered and false goes straight back to
    // the caller. The "work:" entry is there in both cases.
    return !cancelWork && Screen::waitForWork(text, waitForEnd, fraction);
}

} // namespace quotarium
