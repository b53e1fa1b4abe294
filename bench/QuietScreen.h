#pragma once

#include "commands/Screen.h"

#include <QCoreApplication>
#include <QStringList>

namespace quotarium {

// The screen of the benchmark's commands: answers Yes, confirms the line input with `lineInputText`,
// keeps messages and the clipboard instead of showing them, opens nothing, and lets the event loop
// run as the main window does during a long walk.
class QuietScreen : public Screen {
public:
    QString search;
    bool active = false;
    QString clipboard;
    QString lineInputText;
    QStringList messages;
    bool handleEvents = true;

    bool askYesNo(const QString&, const QString&, Icon) override { return true; }
    void showMessage(const QString& text) override { messages << text; }
    void showPlatformError(const QString& text) override { messages << text; }
    void showStatus(const QString&) override {}
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void processEvents() override {
        if (handleEvents)
            QCoreApplication::processEvents();
    }
    bool isAlwaysOnTop() const override { return false; }
    void toggleAlwaysOnTop() override {}
    void selectCardPage() override {}
    bool continuousInputChecked() const override { return false; }
    QString searchText() const override { return search; }
    void setSearchText(const QString& text) override { search = text; }
    void focusSearchBox() override {}
    bool searchActive() const override { return active; }
    void setSearchActive(bool value) override { active = value; }
    void runCardEditor(EditorExchange&) override {}
    void runSourceChange(SourceChangeExchange&) override {}
    void runLineInput(LineInputExchange& exchange) override {
        exchange.text = lineInputText;
        exchange.confirmed = true;
    }
    void runCardImage(CardImageExchange&) override {}
    void showSelfClosingNotice() override {}
    void shellOpen(const QString&) override {}
    void shellOpenQuiet(const QString&) override {}
    void openInTextEditor(const QString&) override {}
    QString askSaveFileName(const QString&, const QString&) override { return {}; }
    QString askOpenFileName(const QString&, const QString&) override { return {}; }
    void showProgress(qint64, qint64) override {}
};

} // namespace quotarium
