#pragma once

#include "app/dictation/DictationRules.h"
#include "app/dictation/StuckPhraseFilter.h"

#include <QObject>
#include <QStringList>

namespace quotarium {

class DictationClipboard;
class TfrmAddModifyCitation;

// Gives the card editor's dictation controls their behaviour: automatic paste of the clipboard at an
// interval, the finishing options, voice commands, paste now, and the list of speech pages. The
// decisions are the plain functions of app/dictation; this class is the glue to the timer, the
// clipboard and the quotation box.
class DictationController : public QObject {
    Q_OBJECT

public:
    explicit DictationController(TfrmAddModifyCitation& dialog);

    // Replaces the system clipboard (tests); the controller takes ownership.
    void setClipboard(DictationClipboard* clipboard);
    DictationClipboard& clipboard() const { return *m_clipboard; }

    // The two hooks of the editor: at every opening, on confirm and on cancel; the last step of every
    // opening (the automatic-paste state, as a click on the box applies it, and the phrases kept for
    // the next card).
    void stopPasteTimer();
    void applyAutoPasteAtOpening();
    void ckbPasteEveryClick();

    // Continuous input was switched off: the editor will not come back for a next card, so phrases
    // kept for it are let go (the clipboard still holds them).
    void dropPhrasesForNextCard();

    void UpDown1Changing(int seconds);
    void sbtnPasteFromClipboardClick();
    void TimerPasteTimer();
    void cbVoiceRecogSitesChange(int index);

private:
    bool autoPasteOn() const;
    TickOptions tickOptions() const;
    void startPasteTimer();
    void replaceQuotation(const QString& text);
    // Puts a finished phrase where the paste type says: at the caret, or in place of the quotation.
    void pastePhrase(const QString& finished);
    void clipboardChangedElsewhere();
    // Empties the clipboard and remembers a text that stayed there all the same.
    void emptyClipboard();
    void runVoiceCommand(VoiceCommand command);
    // The editor closed by voice before the phrases after the command were handled.
    void keepPhrasesAfterClosing(const QStringList& rest, VoiceCommand command);
    void closeFontDialog();

    TfrmAddModifyCitation& m_dialog;
    DictationClipboard* m_clipboard = nullptr;
    StuckPhraseFilter m_stuck;
    // Phrases announced by the desktop since the last tick, oldest first.
    QStringList m_caught;
    // After a spoken save with continuous input on, the editor comes back for the next card: the
    // phrases that came after the save, oldest first, go into that card.
    bool m_keepingForNextCard = false;
    QStringList m_forNextCard;
    bool m_handlingTick = false;
};

} // namespace quotarium
