#include "support/FakeScreen.h"

namespace quotarium {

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
    ++processEventsCalls;
    if (onProcessEvents)
        onProcessEvents();
}

bool FakeScreen::isAlwaysOnTop() const {
    return alwaysOnTop;
}

void FakeScreen::toggleAlwaysOnTop() {
    alwaysOnTop = !alwaysOnTop;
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

} // namespace quotarium
