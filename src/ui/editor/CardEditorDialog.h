#pragma once

#include "commands/Exchanges.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace quotarium {

class CitationEdit;
class DictationController;
class HatchedShape;
class UpDownArrows;

// The card editor: one source line and one quotation, shown modally by the card commands. The caller
// fills an EditorExchange, points the dialog at it and shows it; confirm or cancel writes the result
// back. The dialog is made once and keeps its control states between openings.
class TfrmAddModifyCitation : public QDialog {
    Q_OBJECT

public:
    // The controls, named as the program calls them; the dictation code works on the upper ones.
    struct Controls {
        QLabel* Label1 = nullptr;
        QComboBox* cbVoiceRecogSites = nullptr;
        QCheckBox* ckbPasteEvery = nullptr;
        QLineEdit* edEverySeconds = nullptr;
        UpDownArrows* UpDown1 = nullptr;
        QLabel* lbEvery = nullptr;
        QComboBox* cbPasteType = nullptr;
        QToolButton* sbtnPasteFromClipboard = nullptr;
        QCheckBox* ckbAddPointTail = nullptr;
        QCheckBox* ckbAddSpaceTail = nullptr;
        QCheckBox* ckbUseVoiceCommand = nullptr;
        QLineEdit* edSource = nullptr;
        QToolButton* sbtnFont = nullptr;
        QLineEdit* edFontsize = nullptr;
        UpDownArrows* UpDownFontsize = nullptr;
        QCheckBox* ckbBold = nullptr;
        QToolButton* SpeedButton20 = nullptr;
        QToolButton* SpeedButton21 = nullptr;
        QToolButton* SpeedButton22 = nullptr;
        QList<QToolButton*> symbolButtons; // left to right, sbtnSpace first
        CitationEdit* memoCitation = nullptr;
        HatchedShape* shpTransparency = nullptr;
        QPushButton* btnAddModify = nullptr;
        QPushButton* btnCancel = nullptr;
        QTimer* TimerPaste = nullptr;
        // Under the quotation: the stored card that the typed quotation repeats, asked for once the
        // typing pauses.
        QLabel* lbSimilarCard = nullptr;
        QTimer* TimerSimilarCard = nullptr;
    };

    // How long typing must pause before the editor asks for a similar card.
    static constexpr int SimilarCardPauseMs = 300;

    explicit TfrmAddModifyCitation(QWidget* parent = nullptr);
    ~TfrmAddModifyCitation() override;

    void setExchange(EditorExchange* exchange) { m_exchange = exchange; }
    EditorExchange* exchange() const { return m_exchange; }

    const Controls& controls() const { return ui; }

    // Puts text into the quotation at the caret, replacing the selection, and leaves the caret right
    // after it. Not bound by the typing limit; leaves the keyboard focus alone.
    void InsertAtCursor(const QString& text);

    // Confirm (button, F4, the save voice command) and cancel (button, Esc, the cancel voice
    // command, the window manager's close). Both close the dialog.
    void btnAddModifyClick();
    void btnCancelClick();
    void accept() override;
    void reject() override;

    // Filled by the dictation code: stop the paste timer (at every opening, on confirm and on
    // cancel), and apply the automatic-paste state (the last step of every opening).
    std::function<void()> stopPasteTimerHook;
    std::function<void()> applyAutoPasteHook;

    // The behaviour of the dictation controls; it fills the two hooks above.
    DictationController& dictation() const { return *m_dictation; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildLayout();
    void buildTabOrder();
    void FormActivate();
    void ckbBoldClick();
    void sbtnFontClick();
    void UpDownFontsizeChanging(int size);
    void setTextColour(const QColor& colour);
    // The colour a swatch gives under the current palette.
    QColor shownColour(const QColor& swatch) const;
    // The swatches' captions, and the chosen text colour in both boxes.
    void showColours();
    void setTranslucent(bool translucent);
    void runStopPasteTimerHook();
    // Asks the exchange's check about the quotation as it stands and shows its answer.
    void showSimilarCard();
    void showSimilarCardColour();

    Controls ui;
    EditorExchange* m_exchange = nullptr;
    DictationController* m_dictation = nullptr;
    // What the font dialog shows when it opens: the last font chosen in it.
    QFont m_fontDialogFont;
    // The swatch chosen last; none: the boxes keep the palette's text colour.
    std::optional<QColor> m_textColour;
    // The card opened for modifying: its texts and the boxes' texts that show them.
    struct Opened {
        QString source;
        QString shownSource;
        QString citation;
        QString shownCitation;
    };
    std::optional<Opened> m_opened;
};

// Shows the kept editor modally with `exchange` and returns when it has closed, the exchange holding
// what the user confirmed.
void ShowCardEditor(TfrmAddModifyCitation& dialog, EditorExchange& exchange);

} // namespace quotarium
