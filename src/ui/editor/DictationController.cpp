#include "ui/editor/DictationController.h"

#include "app/WebPageLinks.h"
#include "app/util/ShellHelpers.h"
#include "app/util/TextHelpers.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/editor/DictationClipboard.h"
#include "ui/widgets/UpDownArrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace quotarium {

namespace {
constexpr int millisecondsPerSecond = 1000;
constexpr int pasteTypeAtCursor = 0;
} // namespace

DictationController::DictationController(TfrmAddModifyCitation& dialog)
    : QObject(&dialog)
    , m_dialog(dialog) {
    setClipboard(new DictationClipboard);
    const auto& ui = dialog.controls();

    for (const WebPageLink& page : SpeechRecognitionPages())
        ui.cbVoiceRecogSites->addItem(page.address);
    ui.cbVoiceRecogSites->setCurrentIndex(-1);

    connect(ui.ckbPasteEvery, &QCheckBox::toggled, this, &DictationController::ckbPasteEveryClick);
    connect(ui.UpDown1, &UpDownArrows::positionChanged, this, &DictationController::UpDown1Changing);
    connect(ui.sbtnPasteFromClipboard, &QToolButton::clicked, this,
            &DictationController::sbtnPasteFromClipboardClick);
    connect(ui.TimerPaste, &QTimer::timeout, this, &DictationController::TimerPasteTimer);
    connect(ui.cbVoiceRecogSites, &QComboBox::currentIndexChanged, this,
            &DictationController::cbVoiceRecogSitesChange);

    // Automatic paste is off at start: the options are greyed until it is switched on.
    ckbPasteEveryClick();
}

void DictationController::setClipboard(DictationClipboard* clipboard) {
    delete m_clipboard;
    m_clipboard = clipboard;
    m_clipboard->setParent(this);
    m_stuck = {};
    connect(m_clipboard, &DictationClipboard::changedElsewhere, this,
            &DictationController::clipboardChangedElsewhere);
}

bool DictationController::autoPasteOn() const {
    return m_dialog.controls().ckbPasteEvery->isChecked();
}

TickOptions DictationController::tickOptions() const {
    const auto& ui = m_dialog.controls();
    TickOptions options;
    options.finishing.addPoint = ui.ckbAddPointTail->isChecked();
    options.finishing.addSpace = ui.ckbAddSpaceTail->isChecked();
    options.voiceCommands = ui.ckbUseVoiceCommand->isChecked();
    return options;
}

void DictationController::stopPasteTimer() {
    m_dialog.controls().TimerPaste->stop();
    m_caught.clear();
}

void DictationController::startPasteTimer() {
    QTimer* timer = m_dialog.controls().TimerPaste;
    timer->setInterval(m_dialog.controls().UpDown1->position() * millisecondsPerSecond);
    timer->start();
}

void DictationController::ckbPasteEveryClick() {
    const auto& ui = m_dialog.controls();
    stopPasteTimer();
    const bool on = autoPasteOn();

    QPalette palette = ui.edEverySeconds->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    ui.edEverySeconds->setPalette(palette);
    ui.edEverySeconds->setEnabled(on);
    ui.lbEvery->setEnabled(on);
    for (QCheckBox* option : {ui.ckbAddPointTail, ui.ckbAddSpaceTail, ui.ckbUseVoiceCommand}) {
        if (!on)
            option->setChecked(false);
        option->setEnabled(on);
    }

    // The timer runs only while the editor is open; a box set while it is hidden takes effect at the
    // next opening, which applies this state again.
    if (on && m_dialog.isVisible()) {
        emptyClipboard();
        startPasteTimer();
    }
}

void DictationController::applyAutoPasteAtOpening() {
    const bool keeping = std::exchange(m_keepingForNextCard, false);
    const QStringList kept = std::exchange(m_forNextCard, {});
    ckbPasteEveryClick();
    const EditorExchange* exchange = m_dialog.exchange();
    // Only the opening for the next card of the cycle takes them; any other opening empties the
    // clipboard as always.
    if (keeping && autoPasteOn() && exchange && exchange->mode == EditorExchange::Add &&
        exchange->continuousInput)
        m_caught = kept + m_caught;
}

void DictationController::dropPhrasesForNextCard() {
    m_keepingForNextCard = false;
    m_forNextCard.clear();
}

void DictationController::UpDown1Changing(int /*seconds*/) {
    if (!autoPasteOn() || !m_dialog.isVisible())
        return;
    stopPasteTimer();
    startPasteTimer();
}

void DictationController::sbtnPasteFromClipboardClick() {
    const QString text = m_clipboard->hasText() ? m_clipboard->text() : QString();
    pastePhrase(FinishPhrase(text, PasteKind::PasteNow, tickOptions().finishing));
}

void DictationController::clipboardChangedElsewhere() {
    m_stuck.clipboardChanged();
    // A phrase is caught when it arrives, so that two phrases put there between two ticks (the same
    // one twice included) both go in at the next tick. Notices that come while a tick empties the
    // clipboard belong to the phrase being taken.
    const bool open = m_dialog.isVisible();
    if (m_handlingTick || (open ? !autoPasteOn() : !m_keepingForNextCard) || !m_clipboard->hasText())
        return;
    const QString text = m_clipboard->text();
    if (!TrimControl(text).isEmpty())
        (open ? m_caught : m_forNextCard).append(text);
}

void DictationController::pastePhrase(const QString& finished) {
    if (m_dialog.controls().cbPasteType->currentIndex() == pasteTypeAtCursor)
        m_dialog.InsertAtCursor(finished);
    else
        replaceQuotation(finished);
}

void DictationController::TimerPasteTimer() {
    // A tick queued before the editor closed: what is on the clipboard now is no longer for it.
    if (!m_dialog.isVisible())
        return;
    QStringList phrases = std::exchange(m_caught, {});
    const TickOptions options = tickOptions();
    if (!phrases.isEmpty() && m_clipboard->hasText()) {
        // A phrase whose notice has not been handled yet: the clipboard already holds something newer
        // than the last phrase announced. Emptying the clipboard would handle the notice as part of
        // this tick and lose the phrase.
        const QString newest = m_clipboard->text();
        if (newest != phrases.constLast() && !TrimControl(newest).isEmpty())
            phrases << newest;
    }
    if (phrases.isEmpty()) {
        // Nothing announced (a desktop that sends no notices, or text the editor copied itself): the
        // clipboard as it is now.
        const bool hasText = m_clipboard->hasText();
        const QString text = hasText ? m_clipboard->text() : QString();
        if (m_stuck.isStuck(hasText, text))
            return;
        if (DecideTick(hasText, text, options).action == TickDecision::Action::Nothing)
            return;
        phrases << text;
    }
    const QScopedValueRollback handling(m_handlingTick, true);
    QList<TickDecision> decisions;
    for (const QString& phrase : std::as_const(phrases))
        decisions << DecideTick(true, phrase, options);

    if (decisions.first().action == TickDecision::Action::PasteNow) {
        for (const TickDecision& decision : std::as_const(decisions))
            pastePhrase(decision.insertText);
        if (decisions.first().emptyClipboardAfter)
            emptyClipboard();
        return;
    }

    // No tick may come while the commands run: a save or cancel closes the editor.
    stopPasteTimer();
    if (decisions.first().emptyClipboardBefore)
        emptyClipboard();
    for (qsizetype i = 0; i < decisions.size(); ++i) {
        const TickDecision& decision = decisions.at(i);
        if (!decision.insertText.isEmpty())
            m_dialog.InsertAtCursor(decision.insertText);
        else
            runVoiceCommand(decision.command);
        if (!decision.restartTimer) {
            // The editor has closed and its timer stays stopped.
            keepPhrasesAfterClosing(phrases.mid(i + 1), decision.command);
            return;
        }
    }
    if (autoPasteOn() && m_dialog.isVisible())
        startPasteTimer();
}

void DictationController::runVoiceCommand(VoiceCommand command) {
    CitationEdit* memo = m_dialog.controls().memoCitation;
    QTextCursor cursor = memo->textCursor();
    switch (command) {
    case VoiceCommand::DeleteSelection:
        if (cursor.hasSelection()) {
            cursor.removeSelectedText();
            memo->setTextCursor(cursor);
        }
        return;
    case VoiceCommand::CopySelection:
        if (cursor.hasSelection()) {
            QString selected = cursor.selectedText();
            selected.replace(QChar::ParagraphSeparator, u'\n');
            m_clipboard->setText(selected);
            // Text the editor put there itself is taken at the next tick like a dictated phrase.
            m_stuck.clipboardChanged();
        }
        return;
    case VoiceCommand::ClearQuotation:
        replaceQuotation({});
        return;
    case VoiceCommand::Save:
        closeFontDialog();
        m_dialog.btnAddModifyClick();
        return;
    case VoiceCommand::Cancel:
        closeFontDialog();
        m_dialog.btnCancelClick();
        return;
    case VoiceCommand::InsertText:
    case VoiceCommand::InsertSpace:
    case VoiceCommand::InsertPeriod:
    case VoiceCommand::InsertComma:
        return; // inserted by the tick
    }
}

void DictationController::keepPhrasesAfterClosing(const QStringList& rest, VoiceCommand command) {
    // The speaker goes on talking after the command. Whatever happens next, those phrases are back on
    // the clipboard, as a speech page would have left them, one a line.
    if (!rest.isEmpty())
        m_clipboard->setText(rest.join(u'\n'));
    const EditorExchange* exchange = m_dialog.exchange();
    m_keepingForNextCard = command == VoiceCommand::Save && exchange && exchange->continuousInput;
    m_forNextCard = m_keepingForNextCard ? rest : QStringList();
}

void DictationController::closeFontDialog() {
    // Ticks go on while the font dialog is open; a spoken save or cancel closes it as if cancelled, so
    // that the editor's own modal loop can end.
    if (auto* fontDialog = m_dialog.findChild<QFontDialog*>(); fontDialog && fontDialog->isVisible())
        fontDialog->reject();
}

void DictationController::replaceQuotation(const QString& text) {
    CitationEdit* memo = m_dialog.controls().memoCitation;
    QTextCursor cursor = memo->textCursor();
    cursor.select(QTextCursor::Document);
    memo->setTextCursor(cursor);
    m_dialog.InsertAtCursor(text);
}

void DictationController::emptyClipboard() {
    m_clipboard->clear();
    if (m_clipboard->hasText()) {
        // On X11 the emptying carries the time of the last event the program has handled; a phrase
        // read before the notice of its arrival was handled is newer than that, and the server keeps
        // it. Handle the pending notices (the program's clock moves on with them) and try once more.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_clipboard->clear();
    }
    // Normally nothing is left; a text that stays is remembered so that it is not taken again.
    const bool stillThere = m_clipboard->hasText();
    m_stuck.taken(stillThere ? m_clipboard->text() : QString(), stillThere);
}

void DictationController::cbVoiceRecogSitesChange(int index) {
    if (index < 0)
        return;
    ShellOpen(m_dialog.controls().cbVoiceRecogSites->itemText(index));
}

} // namespace quotarium
