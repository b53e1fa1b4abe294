/*
 * Shows a quotation as a picture card with a live preview and lets the user adjust, save or copy
 * it. ShowCardImage lends the dialog an exchange and runs it; the show event has FormActivate copy
 * the exchange into the members and controls, and LayoutCardImage then draws the picture. Each
 * later change goes through a control or a small setter and ends in LayoutCardImage again, which
 * leaves its result in m_card. Saving and copying take that finished picture and draw nothing
 * themselves, so whatever changes a look value has to lay the card out afterwards.
 */
#include "ui/dialogs/TfrmSaveCitationImage.h"

#include "app/Captions.h"
#include "app/SettingsRecord.h"
#include "app/util/ShellHelpers.h"
#include "app/util/TextHelpers.h"
#include "commands/Screen.h"
#include "export/CardImageFile.h"
#include "export/ShareImageLayout.h"
#include "ui/dialogs/CardImagePreview.h"
#include "ui/dialogs/FontFamily.h"
#include "ui/widgets/DialogPlacement.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/UpDownArrows.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace quotarium {

const QString TfrmSaveCitationImage::WidthCaption = QStringLiteral("가로 크기");
const QString TfrmSaveCitationImage::FontColorCaption = QStringLiteral("글자 색");
const QString TfrmSaveCitationImage::BackColorCaption = QStringLiteral("바탕색");
const QString TfrmSaveCitationImage::FrameCaption = QStringLiteral("외곽선");
const QString TfrmSaveCitationImage::IndentCaption = QStringLiteral("들여 쓰기");

const QString TfrmSaveCitationImage::CopyImageCaption = QStringLiteral("이미지 복사");

// The combo's index goes straight to ShareImagePixels, so the order here has to match the sizes
// given there. Entry 0 is the one FormActivate selects for the plain card.
QStringList TfrmSaveCitationImage::SizeChoices() {
    return {QStringLiteral("기본 카드"), QStringLiteral("정사각형 1080×1080"),
            QStringLiteral("세로 1080×1350"), QStringLiteral("스토리 1080×1920")};
}

// The index in this list is what the exchange carries as frame and what CardFrameColorAt receives,
// so moving an entry changes the meaning of indexes handed over.
QStringList TfrmSaveCitationImage::FrameChoices() {
    return {QStringLiteral("없음"), QStringLiteral("글자색"), QStringLiteral("회색"),
            QStringLiteral("검은색"), QStringLiteral("흰색")};
}

// A small square filled with a colour and outlined in silver.
class ColorSquare : public QWidget {
public:
    explicit ColorSquare(QWidget* parent)
        : QWidget(parent) {}

    void setColor(const QColor& color) {
        m_color = color;
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        // A one-pixel outline reaches one pixel past the width and height of its rectangle. For a
        // 21×21 square the rectangle is therefore 20×20, which puts the right and bottom lines on
        // pixel 20, the last one inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color = Qt::white;
};

namespace {
constexpr int ClientWidth = 794;
// The card's area and its bottom panel; the share row lies under them.
constexpr int ClientHeight = 512;
// Taken off ClientHeight for the preview, which gets 512 - 72 = 440 pixels; the share row is added
// below, so the whole window is 512 + 36 = 548 high.
constexpr int BottomHeight = 72;
constexpr int ShareHeight = 36;
constexpr int WidthMinimum = 100;
constexpr int WidthMaximum = 800;
constexpr int WidthStep = 25;
constexpr int SizeMinimum = 8;
constexpr int SizeMaximum = 64;

// Hands the same pointer back, so a widget can be created, named and placed in one expression. The
// geometry is relative to the widget's parent: the controls on a panel count from that panel's
// corner, not from the window's.
template <typename W> W* Named(W* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A button caption shows "&" as it stands, not as a shortcut mark.
QString PlainCaption(const QString& text) {
    // replace() changes the string in place, hence the copy. A face named "A&B" becomes "A&&B",
    // which the button draws as "A&B".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

// The widgets belong to the dialog or to one of its panels and are deleted with it. Tahoma is only
// where the font dialog starts; the card's own face arrives with the exchange.
TfrmSaveCitationImage::TfrmSaveCitationImage(Screen& screen, const QString& imagesDir, QWidget* parent)
    : QDialog(parent)
    , m_screen(screen)
    , m_imagesDir(imagesDir)
    , m_fontDialogFont(QStringLiteral("Tahoma")) {
    setObjectName(QStringLiteral("frmSaveCitationImage"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("인용 카드 이미지 파일 만들기"));
    // Everything is placed by fixed coordinates with no layout manager, so the window must not be
    // resized.
    setFixedSize(ClientWidth, ClientHeight + ShareHeight);

    ui.preview = Named(new CardImagePreview(this), QStringLiteral("pnPreview"),
                       QRect(0, 0, ClientWidth, ClientHeight - BottomHeight));
    ui.pnBottom = Named(new QWidget(this), QStringLiteral("pnBottom"),
                        QRect(0, ClientHeight - BottomHeight, ClientWidth, BottomHeight));
    ui.pnBottom->setAutoFillBackground(true);
    QWidget* panel = ui.pnBottom;

    ui.Label1 = Named(new QLabel(WidthCaption, panel), QStringLiteral("Label1"), QRect(18, 14, 64, 16));
    ui.edWidth = Named(new QLineEdit(panel), QStringLiteral("edWidth"), QRect(84, 9, 46, 22));
    // LayoutCardImage takes the width from the arrows' position and not from this box, so the box
    // accepts no typing. The size box below works the same way.
    ui.edWidth->setReadOnly(true);
    ui.UpDownWidth = Named(new UpDownArrows(panel), QStringLiteral("UpDownWidth"), QRect(130, 9, 16, 22));
    ui.UpDownWidth->setRange(WidthMinimum, WidthMaximum);
    ui.UpDownWidth->setIncrement(WidthStep);
    ui.UpDownWidth->setBuddy(ui.edWidth);

    ui.sbtnFontname = Named(new QPushButton(panel), QStringLiteral("sbtnFontname"), QRect(15, 39, 151, 22));
    ui.edSize = Named(new QLineEdit(panel), QStringLiteral("edSize"), QRect(172, 39, 33, 22));
    ui.edSize->setReadOnly(true);
    ui.UpDownFontSize =
        Named(new UpDownArrows(panel), QStringLiteral("UpDownFontSize"), QRect(205, 39, 16, 22));
    ui.UpDownFontSize->setRange(SizeMinimum, SizeMaximum);
    ui.UpDownFontSize->setBuddy(ui.edSize);

    ui.sbtnFontColor = Named(new QPushButton(FontColorCaption, panel), QStringLiteral("sbtnFontColor"),
                             QRect(233, 11, 63, 22));
    ui.shpFontColor = Named(new ColorSquare(panel), QStringLiteral("shpFontColor"), QRect(301, 12, 21, 21));
    ui.sbtnBackColor = Named(new QPushButton(BackColorCaption, panel), QStringLiteral("sbtnBackColor"),
                             QRect(233, 39, 63, 22));
    ui.shpBackColor = Named(new ColorSquare(panel), QStringLiteral("shpBackColor"), QRect(301, 40, 21, 21));

    ui.Label4 = Named(new QLabel(FrameCaption, panel), QStringLiteral("Label4"), QRect(334, 15, 46, 16));
    ui.cbFrame = Named(new QComboBox(panel), QStringLiteral("cbFrame"), QRect(382, 12, 129, 22));
    ui.cbFrame->addItems(FrameChoices());
    ui.ckbIndent =
        Named(new QCheckBox(IndentCaption, panel), QStringLiteral("ckbIndent"), QRect(334, 42, 76, 17));
    ui.cbFontQuality = Named(new QComboBox(panel), QStringLiteral("cbFontQuality"), QRect(411, 40, 100, 22));
    // CardFontQualityAt receives the index of the chosen entry, so this order has to agree with
    // it.
    ui.cbFontQuality->addItems({QStringLiteral("Default"), QStringLiteral("ClearType"),
                                QStringLiteral("Antialiased"), QStringLiteral("Proof"),
                                QStringLiteral("Draft")});

    ui.sbtnOpenImageFolder =
        Named(new QToolButton(panel), QStringLiteral("sbtnOpenImageFolder"), QRect(523, 12, 51, 49));
    ui.sbtnOpenImageFolder->setAutoRaise(true);
    ui.sbtnOpenImageFolder->setIcon(ThemeIcon("folder-pictures"));
    ui.sbtnOpenImageFolder->setIconSize(QSize(32, 32));
    ui.sbtnOpenImageFolder->setToolTip(QStringLiteral("이미지 저장 폴더 열기"));

    ui.SpeedButton1 = Named(new QPushButton(QStringLiteral("이미지 저장"), panel),
                            QStringLiteral("SpeedButton1"), QRect(584, 11, 94, 50));
    QFont bold = ui.SpeedButton1->font();
    bold.setBold(true);
    ui.SpeedButton1->setFont(bold);
    ui.SpeedButton2 =
        Named(new QPushButton(CancelCaption, panel), QStringLiteral("SpeedButton2"), QRect(687, 11, 94, 50));
    ui.pnShare =
        Named(new QWidget(this), QStringLiteral("pnShare"), QRect(0, ClientHeight, ClientWidth, ShareHeight));
    ui.pnShare->setAutoFillBackground(true);
    QWidget* share = ui.pnShare;
    ui.lbShareSize = Named(new QLabel(QStringLiteral("크기"), share), QStringLiteral("lbShareSize"),
                           QRect(18, 10, 40, 16));
    ui.cbShareSize = Named(new QComboBox(share), QStringLiteral("cbShareSize"), QRect(60, 6, 170, 22));
    ui.cbShareSize->addItems(SizeChoices());
    ui.lbShareFont = Named(new QLabel(QStringLiteral("글꼴"), share), QStringLiteral("lbShareFont"),
                           QRect(246, 10, 40, 16));
    ui.cbShareFont = Named(new QComboBox(share), QStringLiteral("cbShareFont"), QRect(288, 6, 160, 22));
    // The caption is what the user sees, the family is the item's data. setFontName searches by
    // the data and shareFontChosen reads it back, so both need it filled.
    for (const ShareFont& font : InstalledShareFonts())
        ui.cbShareFont->addItem(font.caption, font.family);
    ui.lbImageFormat = Named(new QLabel(QStringLiteral("파일 형식"), share), QStringLiteral("lbImageFormat"),
                             QRect(464, 10, 60, 16));
    ui.cbImageFormat = Named(new QComboBox(share), QStringLiteral("cbImageFormat"), QRect(526, 6, 60, 22));
    // The order follows the values of CardImageFormat: FormActivate selects an entry by
    // int(CardImageFormat::Jpg), and saving compares the index with int(CardImageFormat::Png).
    ui.cbImageFormat->addItems({QStringLiteral("JPG"), QStringLiteral("PNG")});
    ui.sbtnCopyImage = Named(new QPushButton(CopyImageCaption, share), QStringLiteral("sbtnCopyImage"),
                             QRect(687, 5, 94, 26));

    // Push buttons in a QDialog are auto-default, so Enter could press one the user did not mean,
    // such as save or cancel. The search covers the panels' children too, and it has to run after
    // the last button is created.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(ui.UpDownWidth, &UpDownArrows::positionChanged, this, [this] { LayoutCardImage(); });
    connect(ui.UpDownFontSize, &UpDownArrows::positionChanged, this, [this] { LayoutCardImage(); });
    connect(ui.cbFrame, &QComboBox::currentIndexChanged, this, [this] { LayoutCardImage(); });
    connect(ui.cbFontQuality, &QComboBox::currentIndexChanged, this, [this] { LayoutCardImage(); });
    // clicked comes only from the user, not from setChecked, so FormActivate can set this box
    // without a signal blocker.
    connect(ui.ckbIndent, &QCheckBox::clicked, this, [this] { LayoutCardImage(); });
    connect(ui.sbtnFontname, &QPushButton::clicked, this, &TfrmSaveCitationImage::sbtnFontnameClick);
    connect(ui.sbtnFontColor, &QPushButton::clicked, this, &TfrmSaveCitationImage::sbtnFontColorClick);
    connect(ui.sbtnBackColor, &QPushButton::clicked, this, &TfrmSaveCitationImage::sbtnBackColorClick);
    connect(ui.sbtnOpenImageFolder, &QToolButton::clicked, this,
            &TfrmSaveCitationImage::sbtnOpenImageFolderClick);
    connect(ui.SpeedButton1, &QPushButton::clicked, this, &TfrmSaveCitationImage::SpeedButton1Click);
    connect(ui.SpeedButton2, &QPushButton::clicked, this, &TfrmSaveCitationImage::SpeedButton2Click);
    connect(ui.cbShareSize, &QComboBox::currentIndexChanged, this, [this] { LayoutCardImage(); });
    // activated, unlike currentIndexChanged, is not sent when code sets the index. setFontName
    // does set it, to -1 for a face that is not listed; with the other signal that would come back
    // here as index -1 and replace the font name with an empty one.
    connect(ui.cbShareFont, &QComboBox::activated, this, &TfrmSaveCitationImage::shareFontChosen);
    connect(ui.sbtnCopyImage, &QPushButton::clicked, this, &TfrmSaveCitationImage::sbtnCopyImageClick);

    // FormCreate: every showing replaces these.
    ui.UpDownFontSize->setPosition(8);
    ui.UpDownWidth->setPosition(500);
    // The frame box is already connected, and moving it from entry 0 to entry 2 would lay out a
    // card before any text has been handed over.
    const QSignalBlocker quiet(ui.cbFrame);
    ui.cbFrame->setCurrentIndex(2);
}

TfrmSaveCitationImage::~TfrmSaveCitationImage() = default;

// The dialog object is kept between showings, so the values of a card are loaded here and not in
// the constructor.
void TfrmSaveCitationImage::showEvent(QShowEvent* event) {
    // A window restored by the desktop is not a new showing.
    if (!event->spontaneous()) {
        CenterOnScreen(this);
        FormActivate();
    }
    QDialog::showEvent(event);
}

void TfrmSaveCitationImage::keyPressEvent(QKeyEvent* event) {
    // QDialog answers Escape with reject(), so the key has to end here; all other keys go on to
    // the base class.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Without an exchange the dialog keeps the values and picture it had. With one, everything needed
// is copied here, and the other methods work on the members and controls.
void TfrmSaveCitationImage::FormActivate() {
    if (!m_exchange)
        return;
    const CardImageExchange& e = *m_exchange;
    m_text = TrimControl(e.text);
    // A text handed over without its two parts is all quotation.
    m_citation = e.citation.isEmpty() && e.source.isEmpty() ? m_text : e.citation;
    // The quotation and source feed the share pictures only; m_text feeds the plain card and is
    // also what SaveCardImage gets, whichever picture is saved.
    m_source = e.source;
    {
        // The controls take their values quietly; one layout follows.
        const QSignalBlocker frame(ui.cbFrame);
        const QSignalBlocker quality(ui.cbFontQuality);
        const QSignalBlocker shareSize(ui.cbShareSize);
        // Every showing starts from the card of the program's own look, saved as JPG.
        ui.cbShareSize->setCurrentIndex(0);
        // Nothing is connected to this box, so it needs no blocker: its index is read when the
        // user saves.
        ui.cbImageFormat->setCurrentIndex(int(CardImageFormat::Jpg));
        ui.UpDownWidth->setPosition(e.width);
        // This setter and the two colour setters only store the value and show it on their
        // control; the picture follows with the layout at the end.
        setFontName(e.fontName);
        setFontColor(SettingsRecord::toQColor(e.fontColor));
        setBackColor(SettingsRecord::toQColor(e.backColor));
        ui.UpDownFontSize->setPosition(e.fontSize);
        // An index outside the list leaves no item chosen.
        ui.cbFrame->setCurrentIndex(e.frame >= 0 && e.frame < ui.cbFrame->count() ? e.frame : -1);
        ui.ckbIndent->setChecked(e.indent);
        ui.cbFontQuality->setCurrentIndex(
            e.fontQuality >= 0 && e.fontQuality < ui.cbFontQuality->count() ? e.fontQuality : -1);
    }
    LayoutCardImage();
}

// Reads the controls and members, draws one of two kinds of picture, and stores it in m_card as
// well as in the preview, so that what is seen and what is saved cannot differ. The size combo
// decides the kind: an empty pixel size means the plain card, any other size a share picture.
void TfrmSaveCitationImage::LayoutCardImage() {
    // Worked out anew each time, because the text and background colours go into it and may just
    // have changed. When no colour comes back for the index, the last frame colour stays in use;
    // the quality below is treated the same way.
    if (const std::optional<QColor> frame =
            CardFrameColorAt(ui.cbFrame->currentIndex(), m_fontColor, m_backColor))
        m_frameColor = *frame;
    if (const std::optional<CardFontQuality> quality = CardFontQualityAt(ui.cbFontQuality->currentIndex()))
        m_quality = *quality;

    const QSize shareSize = ShareImagePixels(ui.cbShareSize->currentIndex());
    // Done on each layout, so the controls follow the size choice without a handler of their own.
    enableCardControls(shareSize.isEmpty());
    if (!shareSize.isEmpty()) {
        // A share picture is larger than the area: the preview shows it whole, scaled down.
        const ShareLayout layout = LayOutShareImage(m_citation, m_source, m_fontName, shareSize);
        // The full-size picture is kept, so a save or copy is not affected by the scaling in the
        // preview. The geometry is left at its defaults, which means cardGeometry() describes the
        // plain card only.
        m_card = CardImage{RenderShareImage(layout, m_fontColor, m_backColor), CardGeometry{}};
        ui.preview->setCard(m_card.image, QPoint(), m_backColor);
        return;
    }

    CardImageLook look;
    look.text = CardImageText(m_text, ui.ckbIndent->isChecked());
    look.width = ui.UpDownWidth->position();
    look.font = CardImageFont(m_fontName, ui.UpDownFontSize->position(), m_quality);
    look.textColor = m_fontColor;
    look.backColor = m_backColor;
    look.frameColor = m_frameColor;
    m_card = RenderCardImage(look);

    // The text box sits in the middle of the area above the bottom panel; the card reaches 30 pixels
    // left of it and 20 above it.
    const CardGeometry& g = m_card.geometry;
    // For a text box of 500×200 the left edge is (794 - 500) / 2 = 147 and the top (512 - 72 -
    // 200) / 2 = 120, which puts the card's corner at 117, 100. A box larger than the area gives
    // negative values here, so the card stays centred and reaches past both edges.
    const int textLeft = (ClientWidth - g.textWidth) / 2;
    const int textTop = (ClientHeight - BottomHeight - g.textHeight) / 2;
    ui.preview->setCard(m_card.image,
                        QPoint(textLeft - CardGeometry::TextLeft, textTop - CardGeometry::TextTop),
                        m_backColor);
}

// Sets the face for both kinds of picture and keeps the button and the font list in step with it.
// It draws nothing; the callers lay the card out.
void TfrmSaveCitationImage::setFontName(const QString& name) {
    m_fontName = name;
    ui.sbtnFontname->setText(PlainCaption(name));
    // The Korean font list shows the face when it holds it.
    int listed = ui.cbShareFont->findData(name, Qt::UserRole, Qt::MatchFixedString);
    if (listed < 0)
        listed = ui.cbShareFont->findText(name);
    ui.cbShareFont->setCurrentIndex(listed);
}

void TfrmSaveCitationImage::shareFontChosen(int index) {
    setFontName(ui.cbShareFont->itemData(index).toString());
    LayoutCardImage();
}

// The face and colour buttons are left out because share pictures use them too. Disabled controls
// keep their values, so going back to the first size brings back the earlier card.
void TfrmSaveCitationImage::enableCardControls(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(ui.UpDownWidth), static_cast<QWidget*>(ui.edWidth),
                             static_cast<QWidget*>(ui.UpDownFontSize), static_cast<QWidget*>(ui.edSize),
                             static_cast<QWidget*>(ui.cbFrame), static_cast<QWidget*>(ui.ckbIndent),
                             static_cast<QWidget*>(ui.cbFontQuality)})
        control->setEnabled(enabled);
}

// Keeps the member and its square in step without drawing the card, which lets FormActivate set
// several values before a single layout.
void TfrmSaveCitationImage::setFontColor(const QColor& color) {
    m_fontColor = color;
    ui.shpFontColor->setColor(color);
}

void TfrmSaveCitationImage::setBackColor(const QColor& color) {
    m_backColor = color;
    ui.shpBackColor->setColor(color);
}

// Both colour buttons share the remembered colour: after red is accepted for the text, the
// background's dialog opens on red, whatever the background is. A cancel leaves the remembered
// colour and the caller's variable untouched.
bool TfrmSaveCitationImage::chooseColor(QColor& chosen) {
    QColorDialog dialog(m_colorDialogColor, this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_colorDialogColor = dialog.selectedColor();
    chosen = m_colorDialogColor;
    return true;
}

void TfrmSaveCitationImage::sbtnFontColorClick() {
    QColor color;
    if (!chooseColor(color))
        return;
    setFontColor(color);
    LayoutCardImage();
}

void TfrmSaveCitationImage::sbtnBackColorClick() {
    QColor color;
    if (!chooseColor(color))
        return;
    // The preview receives this colour along with the picture, so the layout that follows passes
    // on both.
    setBackColor(color);
    LayoutCardImage();
}

void TfrmSaveCitationImage::sbtnFontnameClick() {
    // Starts from the font last accepted in this dialog, not from the card's face; a face picked
    // in the share font list does not move it.
    QFontDialog dialog(m_fontDialogFont, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Only the face is taken; the size, style and effects chosen there are not used.
    if (dialog.exec() == QDialog::Accepted) {
        m_fontDialogFont = dialog.selectedFont();
        setFontName(FontFamilyName(m_fontDialogFont));
    }
    // Also runs after a cancel, when nothing has changed and the same card is drawn again.
    LayoutCardImage();
}

void TfrmSaveCitationImage::sbtnOpenImageFolderClick() {
    ShellOpenQuiet(m_imagesDir);
}

void TfrmSaveCitationImage::SpeedButton1Click() {
    // Any index other than PNG's, including no selection, saves as JPG.
    const auto format = ui.cbImageFormat->currentIndex() == int(CardImageFormat::Png) ? CardImageFormat::Png
                                                                                      : CardImageFormat::Jpg;
    const CardImageSaveResult saved = SaveCardImage(m_card.image, m_imagesDir, m_text, format);
    // A failed write shows its error and skips the notice. The dialog stays open either way, so
    // the user can try again or save another version.
    if (!saved.write.ok) {
        m_screen.showPlatformError(saved.write.errorText);
        return;
    }
    m_screen.showSelfClosingNotice();
}

void TfrmSaveCitationImage::sbtnCopyImageClick() {
    // Every look change has already been laid out, so the picture is current; the file format
    // chosen for saving plays no part here.
    m_screen.setClipboardImage(m_card.image);
}

void TfrmSaveCitationImage::SpeedButton2Click() {
    // Ends exec() in ShowCardImage, which ignores the result; the dialog object lives on for the
    // next showing.
    done(QDialog::Rejected);
}

void ShowCardImage(TfrmSaveCitationImage& dialog, const CardImageExchange& exchange) {
    // The exchange has to be set before exec(), because the show event reads it. It belongs to the
    // caller and may be gone after this call, so the pointer is cleared once the dialog closes.
    dialog.setExchange(&exchange);
    dialog.exec();
    dialog.setExchange(nullptr);
}

} // namespace quotarium
