/*
 * Builds and runs the card editing window around an exchange record that the caller lends it.
 * Construction makes the controls, lays them out and sets the tab order, in that sequence because
 * the later steps use the pointers from the first. Each showing by the program loads the record
 * into the boxes, and confirming or cancelling writes the outcome to the same record before the
 * window closes. Keys, buttons and Qt's own accept and reject meet in two handlers, so the paste
 * timer is stopped on each of these ways out. Font, colour and check box choices live in the
 * widgets and carry over to the next opening.
 */
#include "ui/editor/CardEditorDialog.h"

#include "app/util/TextHelpers.h"
#include "ui/editor/CitationEdit.h"
#include "ui/editor/DictationController.h"
#include "ui/widgets/HatchedShape.h"
#include "ui/widgets/ReadableColours.h"
#include "ui/widgets/UpDownArrows.h"
#include "ui/widgets/WholeCharacters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quotarium {

namespace {

constexpr int clientWidth = 594;
constexpr int minimumClientHeight = 502;
// Bounds typing in the source box; FormActivate puts longer stored sources in through
// SetTextUncut.
constexpr int sourceMaxLength = 60;
constexpr int citationMaxLength = 2048;
constexpr int defaultCitationPointSize = 12;
// The two font size bounds go to the arrows alone. The font dialog and the size in the exchange
// set the font directly and can lie outside them.
constexpr int fontSizeMinimum = 9;
constexpr int fontSizeMaximum = 68;
// On a scale of 0 to 255: setTranslucent divides by 255, so 50 gives an opacity of about 0.2.
constexpr int translucentAlpha = 50;

// The colour swatches.
const QColor swatchBlack(0x00, 0x00, 0x00);
const QColor swatchSteelBlue(0x0F, 0x64, 0xAA);
const QColor swatchBlue(0x00, 0x00, 0xFF);

// Both members point at string literals, which live as long as the program, so the table owns
// nothing. The name becomes the button's object name.
struct SymbolButton {
    const char16_t* name;
    const char16_t* text;
};

// Left to right; each inserts its own caption.
constexpr SymbolButton symbolButtons[] = {
    {u"sbtnSpace", u" "},     {u"SpeedButton2", u"."},  {u"SpeedButton3", u","},  {u"SpeedButton17", u"!"},
    {u"SpeedButton18", u"?"}, {u"SpeedButton4", u":"},  {u"SpeedButton5", u";"},  {u"SpeedButton6", u"("},
    {u"SpeedButton7", u")"},  {u"SpeedButton8", u"["},  {u"SpeedButton9", u"]"},  {u"SpeedButton10", u"{"},
    {u"SpeedButton11", u"}"}, {u"SpeedButton12", u"+"}, {u"SpeedButton13", u"-"}, {u"SpeedButton14", u"*"},
    {u"SpeedButton15", u"/"}, {u"SpeedButton16", u"@"}, {u"SpeedButton1", u"#"},  {u"SpeedButton19", u"·"},
};

// Hands back the same pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QFrame* separatorLine(QWidget* parent, const QString& name) {
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A flat button that leaves the keyboard focus where it is.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A widget's font can't be changed in place: it is copied, altered and set again, which keeps the
// face and size. The other font and palette changes here follow the same pattern.
void setBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Set without a colour group, so the caption keeps this colour whether the window is active,
// inactive or disabled.
void setCaptionColour(QToolButton* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

} // namespace

// The window flags ask for a title bar with a caption but no close button, which leaves confirm
// and cancel as the visible ways out.
TfrmAddModifyCitation::TfrmAddModifyCitation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(u"frmAddModifyCitation"_s);
    buildControls();
    buildLayout();
    buildTabOrder();

    // Made after the controls, because the controller is given the finished dialog to work on.
    // Both hooks look up m_dictation when they run, not when they are set.
    m_dictation = new DictationController(*this);
    stopPasteTimerHook = [this] { m_dictation->stopPasteTimer(); };
    applyAutoPasteHook = [this] { m_dictation->applyAutoPasteAtOpening(); };

    // Fixed width, growing in height only.
    setMinimumSize(clientWidth, minimumClientHeight);
    // A maximum equal to the minimum width is what fixes the width; no maximum height is set, so
    // the window can still be made taller.
    setMaximumWidth(clientWidth);
    resize(clientWidth, minimumClientHeight);

    // The font dialog first opens on the application's face at 8 points, independent of the
    // quotation's own font; sbtnFontClick later replaces this with the last choice.
    m_fontDialogFont = QApplication::font();
    m_fontDialogFont.setPointSize(8);
}

TfrmAddModifyCitation::~TfrmAddModifyCitation() = default;

// Creates the widgets as children of the dialog, so Qt deletes them with it. Starting values are
// set before the signals are connected at the end, so setting them runs none of this class's
// handlers.
void TfrmAddModifyCitation::buildControls() {
    ui.Label1 = named(new QLabel(u"온라인 음성인식 사이트"_s, this), u"Label1"_s);
    ui.cbVoiceRecogSites = named(new QComboBox(this), u"cbVoiceRecogSites"_s);
    ui.cbVoiceRecogSites->setMaxVisibleItems(12);

    // Has no caption because the row reads as one phrase: the check box, the number of seconds,
    // then the text of lbEvery.
    ui.ckbPasteEvery = named(new QCheckBox(this), u"ckbPasteEvery"_s);
    ui.edEverySeconds = named(new QLineEdit(this), u"edEverySeconds"_s);
    // Read-only, so the seconds can't be typed and no check of typed text is needed; the arrows
    // beside it carry the range of 1 to 60.
    ui.edEverySeconds->setReadOnly(true);
    ui.edEverySeconds->setFixedSize(30, 22);
    ui.UpDown1 = named(new UpDownArrows(this), u"UpDown1"_s);
    ui.UpDown1->setFixedSize(16, 22);
    ui.UpDown1->setRange(1, 60);
    ui.UpDown1->setBuddy(ui.edEverySeconds);
    ui.UpDown1->setPosition(2);
    ui.lbEvery = named(new QLabel(u"초마다 자동으로"_s, this), u"lbEvery"_s);
    ui.cbPasteType = named(new QComboBox(this), u"cbPasteType"_s);
    ui.cbPasteType->addItems({u"커서 위치에"_s, u"입력한 문장을 지우고"_s});
    ui.cbPasteType->setCurrentIndex(0);
    ui.cbPasteType->setFixedWidth(143);
    ui.sbtnPasteFromClipboard = named(new QToolButton(this), u"sbtnPasteFromClipboard"_s);
    ui.sbtnPasteFromClipboard->setText(u"붙여넣기"_s);
    ui.sbtnPasteFromClipboard->setToolTip(u"클립보드 내용을 지금 붙여넣기"_s);
    ui.sbtnPasteFromClipboard->setFocusPolicy(Qt::NoFocus);
    ui.sbtnPasteFromClipboard->setFixedSize(92, 23);
    ui.ckbAddPointTail = named(new QCheckBox(u"문장이 끝나면 마침표 추가"_s, this), u"ckbAddPointTail"_s);
    ui.ckbAddSpaceTail = named(new QCheckBox(u"뒤에 공백 추가"_s, this), u"ckbAddSpaceTail"_s);
    ui.ckbUseVoiceCommand = named(new QCheckBox(u"음성 명령 사용"_s, this), u"ckbUseVoiceCommand"_s);

    ui.edSource = named(new QLineEdit(this), u"edSource"_s);
    LimitTyping(ui.edSource, sourceMaxLength);

    ui.sbtnFont = speedButton(this, u"sbtnFont"_s, u"Font"_s);
    ui.sbtnFont->setFixedSize(53, 22);
    ui.edFontsize = named(new QLineEdit(this), u"edFontsize"_s);
    ui.edFontsize->setReadOnly(true);
    ui.edFontsize->setFixedSize(31, 22);
    ui.UpDownFontsize = named(new UpDownArrows(this), u"UpDownFontsize"_s);
    ui.UpDownFontsize->setFixedSize(16, 22);
    ui.UpDownFontsize->setRange(fontSizeMinimum, fontSizeMaximum);
    ui.UpDownFontsize->setBuddy(ui.edFontsize);
    // Matches the 12 points given to memoCitation below, so the number and the text agree at the
    // start. The change signal isn't connected yet.
    ui.UpDownFontsize->setPosition(defaultCitationPointSize);
    ui.ckbBold = named(new QCheckBox(u"진하게"_s, this), u"ckbBold"_s);

    // Colour swatches: each caption is a full block drawn in the colour it applies.
    const QString block = u"█"_s;
    ui.SpeedButton20 = speedButton(this, u"SpeedButton20"_s, block);
    ui.SpeedButton21 = speedButton(this, u"SpeedButton21"_s, block);
    ui.SpeedButton22 = speedButton(this, u"SpeedButton22"_s, block);
    // Runs before edSource's companion memoCitation exists. That works because no text colour has
    // been chosen yet, so showColours returns after the captions and doesn't touch the boxes.
    showColours();
    for (QToolButton* swatch : {ui.SpeedButton20, ui.SpeedButton21, ui.SpeedButton22})
        swatch->setFixedSize(23, 23);

    for (const SymbolButton& symbol : symbolButtons) {
        QToolButton* button =
            speedButton(this, QString::fromUtf16(symbol.name), QString::fromUtf16(symbol.text));
        button->setFixedSize(27, 26);
        ui.symbolButtons.append(button);
    }
    // Skips the first button, whose caption is a blank and would look the same in bold.
    for (QToolButton* button : ui.symbolButtons.mid(1))
        setBold(button);
    // A blank caption says nothing about the button, so the tooltip names it.
    ui.symbolButtons.first()->setToolTip(u"공백"_s);

    ui.memoCitation = named(new CitationEdit(this), u"memoCitation"_s);
    // Limits what the user types or pastes into the box. Text set by the program may be longer and
    // is kept whole, but the user can't lengthen it further.
    ui.memoCitation->setMaxLength(citationMaxLength);
    QFont citationFont = QApplication::font();
    citationFont.setPointSize(defaultCitationPointSize);
    ui.memoCitation->setFont(citationFont);

    ui.shpTransparency = named(new HatchedShape(this), u"shpTransparency"_s);
    ui.shpTransparency->setFixedSize(131, 27);

    ui.btnAddModify = named(new QPushButton(u"저장 (F4)"_s, this), u"btnAddModify"_s);
    setBold(ui.btnAddModify);
    ui.btnCancel = named(new QPushButton(u"취소 (ESC)"_s, this), u"btnCancel"_s);
    for (QPushButton* button : {ui.btnAddModify, ui.btnCancel}) {
        // Enter is never a shortcut for either button; only the focused button reacts to it.
        button->setAutoDefault(false);
        button->setFixedWidth(166);
        button->setMinimumHeight(27);
    }

    ui.TimerPaste = new QTimer(this);
    ui.TimerPaste->setObjectName(u"TimerPaste"_s);

    ui.lbSimilarCard = named(new QLabel(this), u"lbSimilarCard"_s);
    // Card texts come from the user: never read as markup.
    ui.lbSimilarCard->setTextFormat(Qt::PlainText);
    ui.lbSimilarCard->setWordWrap(true);
    // Reserves two lines even while the label is empty, so a hint of one or two lines doesn't
    // shift the controls around it. With a line spacing of 16 pixels the label is at least 32
    // high.
    ui.lbSimilarCard->setMinimumHeight(2 * ui.lbSimilarCard->fontMetrics().lineSpacing());
    ui.lbSimilarCard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showSimilarCardColour();
    ui.TimerSimilarCard = new QTimer(this);
    ui.TimerSimilarCard->setObjectName(u"TimerSimilarCard"_s);
    // Starting a running timer begins its wait again, so a burst of typing leads to one look-up.
    // Changes at 0, 100 and 200 ms give a single timeout at about 500 ms.
    ui.TimerSimilarCard->setSingleShot(true);
    ui.TimerSimilarCard->setInterval(SimilarCardPauseMs);
    connect(ui.TimerSimilarCard, &QTimer::timeout, this, &TfrmAddModifyCitation::showSimilarCard);
    // Each change waits for the next pause, so typing never waits for the look-up.
    connect(ui.memoCitation, &QPlainTextEdit::textChanged, this, [this] {
        // Without an exchange that offers a check, or while the dialog is hidden, a text change
        // starts no look-up.
        if (m_exchange && m_exchange->similarCards && isVisible())
            ui.TimerSimilarCard->start();
    });

    connect(ui.edSource, &QLineEdit::returnPressed, this, [this] { ui.memoCitation->setFocus(); });
    connect(ui.sbtnFont, &QToolButton::clicked, this, &TfrmAddModifyCitation::sbtnFontClick);
    connect(ui.UpDownFontsize, &UpDownArrows::positionChanged, this,
            &TfrmAddModifyCitation::UpDownFontsizeChanging);
    // Connected to toggled rather than clicked, so that the setChecked call in sbtnFontClick
    // applies the bold rule too.
    connect(ui.ckbBold, &QCheckBox::toggled, this, &TfrmAddModifyCitation::ckbBoldClick);
    // The swatches pass their fixed colours, not the shades on screen. The choice can then be
    // worked out afresh when the palette changes.
    connect(ui.SpeedButton20, &QToolButton::clicked, this, [this] { setTextColour(swatchBlack); });
    connect(ui.SpeedButton21, &QToolButton::clicked, this, [this] { setTextColour(swatchSteelBlue); });
    connect(ui.SpeedButton22, &QToolButton::clicked, this, [this] { setTextColour(swatchBlue); });
    for (QToolButton* button : std::as_const(ui.symbolButtons))
        connect(button, &QToolButton::clicked, this, [this, button] { InsertAtCursor(button->text()); });
    connect(ui.shpTransparency, &HatchedShape::pointerEntered, this, [this] { setTranslucent(true); });
    connect(ui.shpTransparency, &HatchedShape::pointerLeft, this, [this] { setTranslucent(false); });
    connect(ui.btnAddModify, &QPushButton::clicked, this, &TfrmAddModifyCitation::btnAddModifyClick);
    connect(ui.btnCancel, &QPushButton::clicked, this, &TfrmAddModifyCitation::btnCancelClick);
}

// Needs the widgets from buildControls. The upper part is a grid of four columns, with the label
// in column 0 and the dictation controls in columns 1 to 3.
void TfrmAddModifyCitation::buildLayout() {
    auto* dictation = new QGridLayout;
    dictation->setHorizontalSpacing(12);
    dictation->setVerticalSpacing(8);
    dictation->setColumnMinimumWidth(0, 129);
    dictation->addWidget(ui.Label1, 0, 0);
    dictation->addWidget(ui.cbVoiceRecogSites, 0, 1, 1, 3);
    // Packs four controls into one grid cell. Spacing is zero so the arrows touch their number
    // box; the gaps that are wanted are added by hand.
    auto* interval = new QHBoxLayout;
    interval->setSpacing(0);
    interval->addWidget(ui.ckbPasteEvery);
    interval->addSpacing(6);
    interval->addWidget(ui.edEverySeconds);
    interval->addWidget(ui.UpDown1);
    interval->addSpacing(8);
    interval->addWidget(ui.lbEvery);
    interval->addStretch();
    dictation->addLayout(interval, 1, 1);
    dictation->addWidget(ui.cbPasteType, 1, 2);
    dictation->addWidget(ui.sbtnPasteFromClipboard, 1, 3);
    dictation->addWidget(ui.ckbAddPointTail, 2, 1);
    dictation->addWidget(ui.ckbAddSpaceTail, 2, 2, 1, 2);
    dictation->addWidget(ui.ckbUseVoiceCommand, 3, 1, 1, 3);
    dictation->setColumnStretch(1, 1);

    auto* fontRow = new QHBoxLayout;
    fontRow->setSpacing(0);
    // The leading stretch takes the spare width and pushes the font controls to the right edge.
    fontRow->addStretch();
    fontRow->addWidget(ui.sbtnFont);
    fontRow->addSpacing(10);
    fontRow->addWidget(ui.edFontsize);
    fontRow->addWidget(ui.UpDownFontsize);
    fontRow->addSpacing(11);
    fontRow->addWidget(ui.ckbBold);
    fontRow->addSpacing(10);
    for (QToolButton* swatch : {ui.SpeedButton20, ui.SpeedButton21, ui.SpeedButton22}) {
        // Adds to the 10 pixels put in before the loop: the first swatch stands 16 pixels from the
        // bold box, the next two 6 pixels from their neighbour.
        fontRow->addSpacing(6);
        fontRow->addWidget(swatch);
    }

    auto* symbolRow = new QHBoxLayout;
    symbolRow->setSpacing(1);
    for (QToolButton* button : std::as_const(ui.symbolButtons))
        symbolRow->addWidget(button);
    symbolRow->addStretch();

    auto* bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(10);
    bottomRow->addWidget(ui.shpTransparency);
    bottomRow->addStretch();
    bottomRow->addWidget(ui.btnAddModify);
    bottomRow->addWidget(ui.btnCancel);

    // Passing the dialog makes this its top-level layout; the rows added below become parts of it
    // and go with it.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(13, 10, 14, 11);
    page->setSpacing(8);
    page->addLayout(dictation);
    page->addWidget(separatorLine(this, u"Bevel2"_s));
    page->addWidget(ui.edSource);
    page->addLayout(fontRow);
    page->addLayout(symbolRow);
    // The single stretch factor in the column, so a taller window gives its extra height to the
    // quotation.
    page->addWidget(ui.memoCitation, 1);
    page->addWidget(ui.lbSimilarCard);
    page->addWidget(separatorLine(this, u"Bevel1"_s));
    page->addLayout(bottomRow);
}

// Chains each control to the one before it, so the list order is the Tab order. The tool buttons
// are left out because they take no keyboard focus. The font size box and its arrows come after
// Cancel, although they stand higher in the window.
void TfrmAddModifyCitation::buildTabOrder() {
    const QList<QWidget*> order = {
        ui.cbVoiceRecogSites, ui.ckbPasteEvery,   ui.edEverySeconds,     ui.UpDown1,    ui.cbPasteType,
        ui.ckbAddPointTail,   ui.ckbAddSpaceTail, ui.ckbUseVoiceCommand, ui.edSource,   ui.memoCitation,
        ui.ckbBold,           ui.btnAddModify,    ui.btnCancel,          ui.edFontsize, ui.UpDownFontsize};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Loading the exchange on those would overwrite what the user has typed, so they go
// straight to the base class.
void TfrmAddModifyCitation::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        FormActivate();
        // Key preview: F4 and Esc reach the dialog before whichever control has the focus.
        qApp->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

// The counterpart of showEvent. A window hidden by the window system is still in use, so its key
// filter and timer stay as they are.
void TfrmAddModifyCitation::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        // The filter sits on the application and sees events for other windows as well, so it is
        // installed only for as long as the dialog is shown.
        qApp->removeEventFilter(this);
        // The exchange record and its check go with the closed dialog.
        ui.TimerSimilarCard->stop();
        // A dialog closed by key while the pointer rested on the hatched area must not reopen
        // translucent.
        setTranslucent(false);
    }
    QDialog::hideEvent(event);
}

// Prepares one opening: it drops what the last one left, fills the boxes by mode, applies the font
// and starts the hint timer. The automatic-paste hook comes last, so it finds the texts and the
// focus in place. Without an exchange the boxes keep their contents.
void TfrmAddModifyCitation::FormActivate() {
    runStopPasteTimerHook();
    // Add mode never sets this again, so btnAddModifyClick can't compare a new card with the texts
    // of one modified earlier.
    m_opened.reset();
    ui.TimerSimilarCard->stop();
    ui.lbSimilarCard->clear();

    if (m_exchange && m_exchange->mode == EditorExchange::Add) {
        setWindowTitle(u"새 인용 카드"_s);
        ui.btnAddModify->setText(m_exchange->continuousInput ? u"추가하고 연속 입력 (F4)"_s
                                                             : u"지금 추가 (F4)"_s);
        // The typing limit must not cut a longer source handed over by the caller.
        SetTextUncut(ui.edSource, m_exchange->card.source);
        // A new card starts empty; a card that could not be stored comes back with its quotation.
        ui.memoCitation->setPlainText(m_exchange->givenBack ? m_exchange->card.citation : QString());
        // setPlainText leaves the caret at the start; a quotation given back is continued from its
        // end.
        ui.memoCitation->moveCursor(QTextCursor::End);
        // A source that is blank after trimming has to be filled in first. With one already there,
        // as when a caller passes it along, typing can begin in the quotation.
        if (TrimControl(m_exchange->card.source).isEmpty())
            ui.edSource->setFocus();
        else
            ui.memoCitation->setFocus();
    } else if (m_exchange && m_exchange->mode == EditorExchange::Modify) {
        setWindowTitle(u"인용 카드 수정"_s);
        ui.btnAddModify->setText(m_exchange->continuousInput ? u"수정하고 연속 입력 (F4)"_s : u"수정 (F4)"_s);
        SetTextUncut(ui.edSource, m_exchange->card.source);
        ui.memoCitation->setPlainText(m_exchange->card.citation);
        ui.memoCitation->setFocus();
        // The boxes show a text as they hold it (a CR LF as one line break): what the user leaves as
        // it was shown is given back as the card held it.
        m_opened = Opened{m_exchange->card.source, ui.edSource->text(), m_exchange->card.citation,
                          ui.memoCitation->text()};
    }

    if (m_exchange) {
        // A settings file that was never saved holds no face and size 0: show the desktop's own
        // face at a readable size instead.
        QFont font = ui.memoCitation->font();
        font.setFamily(m_exchange->editFontName.isEmpty() ? QApplication::font().family()
                                                          : m_exchange->editFontName);
        // A size of 0 or less falls back to 12 points, because QFont doesn't accept such point
        // sizes.
        font.setPointSize(m_exchange->editFontSize > 0 ? m_exchange->editFontSize : defaultCitationPointSize);
        ui.memoCitation->setFont(font);
    }
    // The box keeps its state between openings, so no toggled signal would come to apply it; the
    // rule is run directly.
    ckbBoldClick();

    // A quotation handed over (modify mode, a card given back) gets its hint after the same pause.
    if (m_exchange && m_exchange->similarCards && !ui.memoCitation->text().isEmpty())
        ui.TimerSimilarCard->start();

    if (applyAutoPasteHook)
        applyAutoPasteHook();
}

// Runs when the timer fires. A blank quotation clears the hint without asking the check; otherwise
// the check gets the text untrimmed, and an empty answer leaves the label empty.
void TfrmAddModifyCitation::showSimilarCard() {
    if (!m_exchange || !m_exchange->similarCards)
        return;
    const QString citation = ui.memoCitation->text();
    ui.lbSimilarCard->setText(TrimControl(citation).isEmpty() ? QString()
                                                              : m_exchange->similarCards(citation));
}

void TfrmAddModifyCitation::showSimilarCardColour() {
    // A warm colour that reads on the dialog's background, light or dark.
    QPalette palette = ui.lbSimilarCard->palette();
    // The local variable hides the member function of the same name, hence this->palette() for the
    // dialog's own background.
    const QColor colour =
        ReadableOn(QColor(0xB3, 0x4D, 0x00), this->palette().color(QPalette::Active, QPalette::Window));
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    ui.lbSimilarCard->setPalette(palette);
}

// Each way of confirming ends here. The paste timer is stopped first, then the result is written,
// and the dialog closes last, so the caller finds the record complete when exec returns.
void TfrmAddModifyCitation::btnAddModifyClick() {
    runStopPasteTimerHook();
    if (m_exchange) {
        m_exchange->saved = true;
        // Source and quotation are judged separately. A quotation held as "a\r\nb" is shown as
        // "a\nb"; if only the source is edited, the quotation still goes back with its "\r\n". In
        // add mode m_opened is empty, so both texts are trimmed.
        const QString source = ui.edSource->text();
        const QString citation = ui.memoCitation->text();
        // A card saved as it was opened is stored byte for byte; only what the user changed is trimmed.
        m_exchange->card.source =
            m_opened && source == m_opened->shownSource ? m_opened->source : TrimControl(source);
        m_exchange->card.citation =
            m_opened && citation == m_opened->shownCitation ? m_opened->citation : TrimControl(citation);
    }
    // Must name the base class: this class's accept() calls this method, and calling it here would
    // recurse without end.
    QDialog::accept();
}

// Marks the exchange as not saved and leaves its card texts untouched. As in confirming, the base
// class's reject is named to avoid recursion.
void TfrmAddModifyCitation::btnCancelClick() {
    runStopPasteTimerHook();
    if (m_exchange)
        m_exchange->saved = false;
    QDialog::reject();
}

void TfrmAddModifyCitation::accept() {
    btnAddModifyClick();
}

// QDialog turns a close request for a visible dialog into reject(), so closing the window also
// stops the paste timer and clears the saved mark.
void TfrmAddModifyCitation::reject() {
    btnCancelClick();
}

// Calling an empty std::function throws, so the hook is tested first.
void TfrmAddModifyCitation::runStopPasteTimerHook() {
    if (stopPasteTimerHook)
        stopPasteTimerHook();
}

// Sees events before their receivers do. Returning true ends the delivery, so a control with the
// focus doesn't get F4 or Esc as well; other events pass through unchanged.
bool TfrmAddModifyCitation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        // Qt also delivers a key to the native window object, which isn't a widget. The cast gives
        // null there, so the key is handled once, at the widget.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys meant for this window; popups and the font dialog handle their own.
        if (widget && widget->window() == this) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F4) {
                btnAddModifyClick();
                return true;
            }
            if (key == Qt::Key_Escape) {
                btnCancelClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives keys that the focused control didn't use, such as the Enter that CitationEdit ignores.
// Enter is kept from QDialog's own handling, which would look for a default button to press.
void TfrmAddModifyCitation::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter presses only a focused push button and does nothing elsewhere.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        btnCancelClick();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmAddModifyCitation::InsertAtCursor(const QString& text) {
    // A line break is one "\n" in the box; "\r\n" would otherwise become two.
    QString piece = text;
    // Pairs must be replaced before single "\r" characters. "a\r\nb\rc" becomes "a\nb\nc"; in the
    // other order the pair would turn into two breaks.
    piece.replace(u"\r\n"_s, u"\n"_s);
    piece.replace(u'\r', u'\n');
    // textCursor() gives a copy. Inserting through it changes the document, but the visible caret
    // follows only once the cursor is set back.
    QTextCursor cursor = ui.memoCitation->textCursor();
    cursor.insertText(piece);
    ui.memoCitation->setTextCursor(cursor);
}

// Sets the style of the whole box: bold or normal by the check box, with italic, underline and
// strikeout cleared. Face and size stay.
void TfrmAddModifyCitation::ckbBoldClick() {
    QFont font = ui.memoCitation->font();
    font.setWeight(ui.ckbBold->isChecked() ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    ui.memoCitation->setFont(font);
}

void TfrmAddModifyCitation::sbtnFontClick() {
    QFontDialog dialog(m_fontDialogFont, this);
    dialog.setObjectName(u"FontDialog1"_s);
    // Qt's own dialog is built from widgets, which the loop below can search and hide; a native
    // one would offer no group boxes to find.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Face, style and size only: the effects (underline, strikeout) are never taken over.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        // The effects group is recognised by the check boxes inside it, not by its title, which
        // may be translated.
        if (group->findChild<QCheckBox*>())
            group->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QFont chosen = dialog.selectedFont();
    // Remembers the full choice, including a style the quotation doesn't take over, so the dialog
    // opens on it next time.
    m_fontDialogFont = chosen;
    QFont font = ui.memoCitation->font();
    font.setFamily(chosen.family());
    // A font sized in pixels reports -1 here, and the present size is then kept. The fractional
    // form preserves sizes such as 10.5.
    if (chosen.pointSizeF() > 0)
        font.setPointSizeF(chosen.pointSizeF());
    ui.memoCitation->setFont(font);
    // Bold counts only without other styles: "Bold" and heavier weights check the box, while "Bold
    // Italic" unchecks it and so gives normal weight.
    const bool boldAlone =
        chosen.weight() >= QFont::Bold && !chosen.italic() && !chosen.underline() && !chosen.strikeOut();
    // Toggling the box runs the bold rule; an unchanged box leaves the style as it is.
    ui.ckbBold->setChecked(boldAlone);
}

void TfrmAddModifyCitation::UpDownFontsizeChanging(int size) {
    QFont font = ui.memoCitation->font();
    font.setPointSize(size);
    ui.memoCitation->setFont(font);
}

// Stores the swatch as chosen and leaves the shade for the current palette to showColours.
void TfrmAddModifyCitation::setTextColour(const QColor& colour) {
    m_textColour = colour;
    showColours();
}

QColor TfrmAddModifyCitation::shownColour(const QColor& swatch) const {
    // A light palette shows the swatches' own colours. On a dark one black stands for the palette's
    // text colour, and the blues are lightened as far as the text background needs.
    const QPalette& p = palette();
    if (IsLightPalette(p))
        return swatch;
    const QColor background = p.color(QPalette::Active, QPalette::Base);
    // With the black swatch on a dark palette whose text is white, white is the colour handed to
    // ReadableOn; a blue swatch is handed over as it is.
    return ReadableOn(swatch == swatchBlack ? p.color(QPalette::Active, QPalette::Text) : swatch, background);
}

void TfrmAddModifyCitation::showColours() {
    // The first swatch stands for the default text colour, so its caption takes the window's text
    // colour under light and dark palettes alike.
    setCaptionColour(ui.SpeedButton20, palette().color(QPalette::WindowText));
    setCaptionColour(ui.SpeedButton21, shownColour(swatchSteelBlue));
    setCaptionColour(ui.SpeedButton22, shownColour(swatchBlue));
    if (!m_textColour)
        return;
    const QColor colour = shownColour(*m_textColour);
    // The casts give the list one element type, as the two boxes are of different classes. Setting
    // the active and inactive groups keeps the colour when another window is in front and leaves
    // the disabled look alone.
    for (QWidget* box : {static_cast<QWidget*>(ui.edSource), static_cast<QWidget*>(ui.memoCitation)}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Active, QPalette::Text, colour);
        palette.setColor(QPalette::Inactive, QPalette::Text, colour);
        box->setPalette(palette);
    }
}

void TfrmAddModifyCitation::changeEvent(QEvent* event) {
    // A theme changed while the program runs: the swatches follow it.
    if (event->type() == QEvent::PaletteChange && ui.SpeedButton22) {
        // The pointers are tested because a palette change can arrive while buildControls is still
        // running. The calls set palettes on child widgets, and the resulting events go to those
        // children, so this handler isn't entered again.
        showColours();
        if (ui.lbSimilarCard)
            showSimilarCardColour();
    }
    QDialog::changeEvent(event);
}

void TfrmAddModifyCitation::setTranslucent(bool translucent) {
    setWindowOpacity(translucent ? translucentAlpha / 255.0 : 1.0);
}

// The exchange must be set before exec, since showing the dialog loads it, and must stay alive
// until exec returns.
void ShowCardEditor(TfrmAddModifyCitation& dialog, EditorExchange& exchange) {
    dialog.setExchange(&exchange);
    dialog.exec();
    // The dialog outlives the call while the record belongs to the caller, so the pointer is
    // dropped; the other methods test it for null.
    dialog.setExchange(nullptr);
}

} // namespace quotarium
