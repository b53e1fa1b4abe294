/*
 * Shows the program's settings for editing and copies them back into a SettingsRecord when the
 * user saves. FormActivate loads the record into the controls as the dialog is shown, so the
 * record has to be set first, as ShowSettings does. While the dialog is open the controls alone
 * hold the changes; btnSaveClick checks the two typed sizes and only then writes to the record,
 * and cancelling writes nothing. StepKeys and TypedSizeArrows replace the arrows' own stepping,
 * while pickFont and pickColor serve several buttons each through replaceable picker functions.
 */
#include "ui/dialogs/TfrmConfig.h"

#include "app/Captions.h"
#include "app/util/TextHelpers.h"
#include "ui/dialogs/FontFamily.h"
#include "ui/dialogs/TfrmSaveCitationImage.h"
#include "ui/widgets/DialogPlacement.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/UpDownArrows.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace quotarium {

namespace {

constexpr int FontSizeMin = 2;
constexpr int FontSizeMax = 30;
// The width range is a whole number of steps: 100 plus 28 steps of 25 is exactly 800, so stepping
// from one end reaches the other.
constexpr int ImageWidthMin = 100;
constexpr int ImageWidthMax = 800;
constexpr int ImageWidthStep = 25;
constexpr int ImageFontSizeMin = 8;
constexpr int ImageFontSizeMax = 64;

// A button caption is the font name itself; "&" would otherwise be read as a shortcut mark.
void setCaption(QPushButton* button, const QString& name) {
    // Works on a copy, as replace() changes the string in place. A font called "A&B" is stored in
    // the button as "A&&B" and displayed as "A&B".
    QString text = name;
    button->setText(text.replace(u'&', QStringLiteral("&&")));
}

// Undoes setCaption, turning "A&&B" back into "A&B". Font names must be read through this, because
// the raw button text would save the doubled mark.
QString caption(const QPushButton* button) {
    QString text = button->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, bool bold = false) {
    auto* l = new QLabel(text, parent);
    // The font has to be set before adjustSize(), which measures the text; bold text is wider and
    // would otherwise be cut off.
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->adjustSize();
    l->move(x, y);
    return l;
}

// Entry numbers of the drop-down lists: a value with no entry shows no choice.
int entryFor(qint32 value, int entries) {
    // With two entries, 1 gives 1, while 2 or -1 gives -1, the index at which a QComboBox shows
    // nothing selected.
    return value >= 0 && value < entries ? int(value) : -1;
}

// The arrows of a box that moves in steps of more than one, by mouse and by keyboard alike.
class StepKeys : public QObject {
public:
    // Becomes a child of the arrows and is deleted with them, so callers need not keep the
    // pointer. The arrows must already have their buddy, since the filter is installed on it.
    StepKeys(UpDownArrows* arrows, int step)
        : QObject(arrows)
        , arrows_(arrows)
        , step_(step) {
        // Removes the arrows' own reaction to clicks, so a click does not step twice. This must
        // stay ahead of the connects below: they also name the arrows as receiver and would be
        // dropped along with the old ones.
        for (QToolButton* button : {arrows->upButton(), arrows->downButton()})
            QObject::disconnect(button, &QToolButton::clicked, arrows, nullptr);
        connect(arrows->upButton(), &QToolButton::clicked, arrows, [arrows, step] { arrows->stepBy(step); });
        connect(arrows->downButton(), &QToolButton::clicked, arrows,
                [arrows, step] { arrows->stepBy(-step); });
        arrows->setFocusPolicy(Qt::NoFocus);
        // Installed after the arrows' own filter on the box, so it sees the keys first.
        arrows->buddy()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                arrows_->stepBy(key == Qt::Key_Up ? step_ : -step_);
                // Taking the key here keeps it from the filter installed earlier, which would step
                // a second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    UpDownArrows* arrows_;
    int step_;
};

// The arrows beside a font size box that also takes typed numbers: each step starts from the number
// in the box, brought within the range, and writes the new number back.
class TypedSizeArrows : public QObject {
public:
    // Used with arrows that get no buddy in this dialog: the box belongs to the user's typing, and
    // step() alone carries numbers between the two.
    TypedSizeArrows(UpDownArrows* arrows, QLineEdit* box)
        : QObject(arrows)
        , arrows_(arrows)
        , box_(box) {
        for (QToolButton* button : {arrows->upButton(), arrows->downButton()})
            QObject::disconnect(button, &QToolButton::clicked, arrows, nullptr);
        connect(arrows->upButton(), &QToolButton::clicked, this, [this] { step(1); });
        connect(arrows->downButton(), &QToolButton::clicked, this, [this] { step(-1); });
        arrows->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // Returning true stops the line edit from seeing the key as well; other keys pass
                // through, so typing still works.
                step(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // With 12 in the box, a step up sets the position to 12, then 13, and writes "13". With 100 in
    // a box whose range ends at 30, the position becomes 30 first, so a step down gives 29. Text
    // that is no whole number is ignored, and the step starts from the arrows' last position.
    void step(int by) {
        if (const auto typed = TfrmConfig::ParseWholeNumber(box_->text()))
            arrows_->setPosition(*typed);
        arrows_->setPosition(arrows_->position() + by);
        box_->setText(QString::number(arrows_->position()));
    }

    UpDownArrows* arrows_;
    QLineEdit* box_;
};

} // namespace

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(21, 21);
}

// update() only schedules the repaint; paintEvent then picks up the stored colour.
void ColorSwatch::setColor(const QColor& color) {
    m_color = color;
    update();
}

// The outline is drawn one pixel smaller than the widget, because drawRect reaches one pixel
// beyond the given width and height; at the full 21 its right and bottom edges would be clipped.
void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TfrmConfig::TfrmConfig(QWidget* parent)
    : QDialog(parent)
    , m_lastFont(QStringLiteral("Tahoma"), 8)
    , ckbMaximizeAtStart(new QCheckBox(QStringLiteral("전체 화면으로 시작"), this))
    , ckbTail(new QCheckBox(QStringLiteral("HTML 형식으로 저장할 때 꼬리말 붙이기"), this))
    , sbtnFontnameBrowser(new QPushButton(this))
    , edFontsizeBrowser(new QLineEdit(this))
    , UpDownFontsizeBrowser(new UpDownArrows(this))
    , sbtnFontnameCitationEdit(new QPushButton(this))
    , edFontsizeEdit(new QLineEdit(this))
    , UpDownFontsizeCitationEdit(new UpDownArrows(this))
    , ckbShowSourceInContents(new QCheckBox(QStringLiteral("인용구 목록에 출처 표시하기"), this))
    , cbAfterTistoryHTMLSave(new QComboBox(this))
    , edWidth(new QLineEdit(this))
    , UpDownWidth(new UpDownArrows(this))
    , sbtnFontname(new QPushButton(QStringLiteral("Tahoma"), this))
    , edSize(new QLineEdit(this))
    , UpDownFontSize(new UpDownArrows(this))
    , sbtnFontColor(new QPushButton(TfrmSaveCitationImage::FontColorCaption, this))
    , shpFontColor(new ColorSwatch(this))
    , cbFrame(new QComboBox(this))
    , sbtnBackColor(new QPushButton(TfrmSaveCitationImage::BackColorCaption, this))
    , shpBackColor(new ColorSwatch(this))
    , ckbIndent(new QCheckBox(TfrmSaveCitationImage::IndentCaption, this))
    , cbFontQuality(new QComboBox(this))
    , ckbAutoBackupWhenExit(new QCheckBox(QStringLiteral("프로그램 닫을 때 자동 Backup"), this))
    , btnSave(new QPushButton(QStringLiteral("저장"), this))
    , btnCancel(new QPushButton(CancelCaption, this)) {
    setObjectName(QStringLiteral("frmConfig"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("환경설정"));
    // Controls without a font of their own inherit this one. It is set before placeControls()
    // measures labels and check boxes, whose natural size depends on it.
    QFont dialogFont = font();
    dialogFont.setPixelSize(12);
    setFont(dialogFont);
    setFixedSize(554, 412);

    // On cancel QFontDialog hands back the starting font, so only ok tells a cancel from choosing
    // that same font again; a cancel becomes an empty optional.
    m_pickFont = [](QWidget* parent, const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    // QColorDialog reports a cancel as an invalid colour, which is turned into an empty optional
    // to match the font picker.
    m_pickColor = [](QWidget* parent, const QColor& start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    m_showError = [this](const QString& text) {
        ShowMessageBox(this, QMessageBox::Critical, QStringLiteral("Quotarium"), text);
    };

    const auto name = [](QWidget* widget, const char* objectName) {
        widget->setObjectName(QString::fromLatin1(objectName));
    };
    name(ckbMaximizeAtStart, "ckbMaximizeAtStart");
    name(ckbTail, "ckbTail");
    name(sbtnFontnameBrowser, "sbtnFontnameBrowser");
    name(edFontsizeBrowser, "edFontsizeBrowser");
    name(UpDownFontsizeBrowser, "UpDownFontsizeBrowser");
    name(sbtnFontnameCitationEdit, "sbtnFontnameCitationEdit");
    name(edFontsizeEdit, "edFontsizeEdit");
    name(UpDownFontsizeCitationEdit, "UpDownFontsizeCitationEdit");
    name(ckbShowSourceInContents, "ckbShowSourceInContents");
    name(cbAfterTistoryHTMLSave, "cbAfterTistoryHTMLSave");
    name(edWidth, "edWidth");
    name(UpDownWidth, "UpDownWidth");
    name(sbtnFontname, "sbtnFontname");
    name(edSize, "edSize");
    name(UpDownFontSize, "UpDownFontSize");
    name(sbtnFontColor, "sbtnFontColor");
    name(shpFontColor, "shpFontColor");
    name(cbFrame, "cbFrame");
    name(sbtnBackColor, "sbtnBackColor");
    name(shpBackColor, "shpBackColor");
    name(ckbIndent, "ckbIndent");
    name(cbFontQuality, "cbFontQuality");
    name(ckbAutoBackupWhenExit, "ckbAutoBackupWhenExit");
    name(btnSave, "btnSave");
    name(btnCancel, "btnCancel");

    // The position of an entry is what gets saved, here as well as in the two lists below.
    // Reordering or inserting entries would change the meaning of settings already stored.
    cbAfterTistoryHTMLSave->addItems({QStringLiteral("티스토리용 HTML로 저장한 뒤 클립보드로 복사"),
                                      QStringLiteral("티스토리용 HTML로 저장한 뒤 메모장으로 열기")});
    cbFrame->addItems(TfrmSaveCitationImage::FrameChoices());
    cbFontQuality->addItems({QStringLiteral("Default"), QStringLiteral("ClearType"),
                             QStringLiteral("Antialiased"), QStringLiteral("Proof"),
                             QStringLiteral("Draft")});

    // The font size boxes take typed numbers too, kept as typed; their arrows step within 2 to 30.
    for (const FontRow& row :
         {FontRow{sbtnFontnameBrowser, edFontsizeBrowser, UpDownFontsizeBrowser},
          FontRow{sbtnFontnameCitationEdit, edFontsizeEdit, UpDownFontsizeCitationEdit}}) {
        row.arrows->setRange(FontSizeMin, FontSizeMax);
        // Not stored anywhere, since the helper belongs to the arrows it is given.
        new TypedSizeArrows(row.arrows, row.sizeBox);
        // The row is captured by value: it is a small set of pointers, and the list it comes from
        // is gone after the loop, long before a click.
        connect(row.button, &QPushButton::clicked, this, [this, row] { pickFont(row); });
    }
    // The image boxes change only with their arrows.
    edWidth->setReadOnly(true);
    edSize->setReadOnly(true);
    // The buddy comes first because StepKeys installs its key filter on it.
    UpDownWidth->setBuddy(edWidth);
    UpDownWidth->setRange(ImageWidthMin, ImageWidthMax);
    new StepKeys(UpDownWidth, ImageWidthStep);
    UpDownFontSize->setBuddy(edSize);
    UpDownFontSize->setRange(ImageFontSizeMin, ImageFontSizeMax);
    // The image font shares pickFont with the other two rows, but its arrows hold the chosen size
    // between 8 and 64.
    connect(sbtnFontname, &QPushButton::clicked, this, [this] {
        pickFont(FontRow{sbtnFontname, edSize, UpDownFontSize});
    });
    connect(sbtnFontColor, &QPushButton::clicked, this, [this] { pickColor(shpFontColor); });
    connect(sbtnBackColor, &QPushButton::clicked, this, [this] { pickColor(shpBackColor); });

    QFont bold = btnSave->font();
    bold.setBold(true);
    btnSave->setFont(bold);
    // No key confirms or cancels the dialog: no button is a default one.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TfrmConfig::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmConfig::btnCancelClick);

    // Comes last, when the texts and fonts that decide the controls' natural sizes are in place.
    placeControls();
}

void TfrmConfig::placeControls() {
    const auto place = [](QWidget* widget, int x, int y, int w = 0, int h = 0) {
        // Without a width and height a control takes its natural size. With a width alone, as in
        // the call for cbFrame, it is made 137 wide but keeps its natural height. With both, the
        // rectangle is used as given.
        if (w == 0 || h == 0) {
            widget->adjustSize();
            widget->move(x, y);
            if (w)
                widget->resize(w, widget->height());
        } else {
            widget->setGeometry(x, y, w, h);
        }
    };
    label(this, QStringLiteral("기본 설정"), 15, 15, true);
    place(ckbMaximizeAtStart, 15, 45);
    place(ckbTail, 15, 76);
    label(this, QStringLiteral("브라우저로 보기 글꼴"), 15, 110);
    place(sbtnFontnameBrowser, 146, 106, 151, 22);
    place(edFontsizeBrowser, 309, 106, 29, 22);
    // The arrows touch their box, 309 + 29 = 338, so the pair looks like one control. The other
    // pairs follow the same rule, so a box that changes its width needs its arrows moved too.
    place(UpDownFontsizeBrowser, 338, 106, 16, 22);
    label(this, QStringLiteral("인용구 편집 글꼴"), 15, 141);
    place(sbtnFontnameCitationEdit, 146, 137, 151, 22);
    place(edFontsizeEdit, 309, 137, 29, 22);
    place(UpDownFontsizeCitationEdit, 338, 137, 16, 22);
    place(ckbShowSourceInContents, 15, 172);
    place(cbAfterTistoryHTMLSave, 15, 205, 339);

    label(this, QStringLiteral("이미지 저장 설정"), 15, 262, true);
    label(this, TfrmSaveCitationImage::WidthCaption, 15, 293);
    place(edWidth, 84, 290, 46, 22);
    place(UpDownWidth, 130, 290, 16, 22);
    place(sbtnFontColor, 236, 292, 66, 22);
    place(shpFontColor, 308, 293, 21, 21);
    label(this, TfrmSaveCitationImage::FrameCaption, 352, 297);
    // The right edge lies at 398 + 137 = 535, shared by cbFontQuality at 435 + 100 and btnCancel
    // at 409 + 126.
    place(cbFrame, 398, 294, 137);
    place(sbtnFontname, 15, 320, 151, 22);
    place(edSize, 172, 320, 33, 22);
    place(UpDownFontSize, 205, 320, 16, 22);
    place(sbtnBackColor, 236, 320, 66, 22);
    place(shpBackColor, 308, 320, 21, 21);
    place(ckbIndent, 353, 325);
    place(cbFontQuality, 435, 322, 100);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("Bevel1"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    // As wide as the dialog's fixed 554 pixels, so it separates the settings from the bottom row
    // from edge to edge.
    divider->setGeometry(0, 357, 554, 2);
    place(ckbAutoBackupWhenExit, 18, 377);
    place(btnSave, 272, 372, 126, 26);
    place(btnCancel, 409, 372, 126, 26);
}

// Gives the number, or nothing if the text is not a plain whole number. " 12 " gives 12; "+12",
// "1.5" and an empty text give nothing.
std::optional<qint32> TfrmConfig::ParseWholeNumber(const QString& text) {
    // A size is digits: toInt() alone would also take a sign.
    const QString digits = text.trimmed();
    // Comparing with '0' to '9' is stricter than QChar::isDigit(), which also accepts digits of
    // other scripts.
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(),
                                                            [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Stays false when toInt() is not called, and toInt() clears it for a number too large for 32
    // bits, such as 3000000000. Both cases end as an empty result.
    bool ok = false;
    const qint32 value = allDigits ? digits.toInt(&ok, 10) : 0;
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

void TfrmConfig::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Loading only on the program's own showing matters: a spontaneous event, such as
        // restoring the window, would otherwise overwrite unsaved changes with the record.
        FormActivate();
        CenterOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TfrmConfig::keyPressEvent(QKeyEvent* event) {
    // Esc does not cancel this dialog; only "취소" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Copies the record into the controls. Without a record they keep what they already show.
void TfrmConfig::FormActivate() {
    if (!m_record)
        return;
    const SettingsRecord& r = *m_record;
    ckbMaximizeAtStart->setChecked(r.maximizeAtStart());
    ckbTail->setChecked(r.appendFooter());
    setCaption(sbtnFontnameBrowser, r.browserFontName());
    // A stored size is shown as it is; only the arrows keep to their range.
    edFontsizeBrowser->setText(QString::number(r.browserFontSize()));
    // A stored 40 therefore stays 40 if the user saves without touching the box, even though the
    // arrows end at 30.
    UpDownFontsizeBrowser->setPosition(r.browserFontSize());
    setCaption(sbtnFontnameCitationEdit, r.citationEditFontName());
    edFontsizeEdit->setText(QString::number(r.citationEditFontSize()));
    UpDownFontsizeCitationEdit->setPosition(r.citationEditFontSize());
    ckbShowSourceInContents->setChecked(r.showSourceInContents());
    // This setting counts from 1: stored 1 selects entry 0, stored 2 selects entry 1, and 0 or 3
    // selects none. The 2 must match the number of entries added in the constructor.
    cbAfterTistoryHTMLSave->setCurrentIndex(entryFor(r.afterTistoryHtmlSave() - 1, 2));
    // Only the position is set for the image width and font size; their boxes are the arrows'
    // buddies and get no text of their own here.
    UpDownWidth->setPosition(r.imageWidth());
    setCaption(sbtnFontname, r.imageFontName());
    UpDownFontSize->setPosition(r.imageFontSize());
    shpFontColor->setColor(SettingsRecord::toQColor(r.imageFontColor()));
    shpBackColor->setColor(SettingsRecord::toQColor(r.imageBackColor()));
    cbFrame->setCurrentIndex(entryFor(r.imageFrame(), cbFrame->count()));
    ckbIndent->setChecked(r.imageIndent());
    cbFontQuality->setCurrentIndex(entryFor(r.imageFontQuality(), cbFontQuality->count()));
    ckbAutoBackupWhenExit->setChecked(r.autoBackupOnExit());
}

void TfrmConfig::btnSaveClick() {
    // Both typed sizes are checked before anything is copied, so a bad one leaves the record whole.
    const std::optional<qint32> browserSize = ParseWholeNumber(edFontsizeBrowser->text());
    const std::optional<qint32> editSize = ParseWholeNumber(edFontsizeEdit->text());
    // The browser size is tested first, so with two bad entries the message names that one. The
    // box at fault gets the focus and the dialog stays open for a correction.
    for (const auto& [size, box] :
         {std::pair{browserSize, edFontsizeBrowser}, std::pair{editSize, edFontsizeEdit}}) {
        if (!size) {
            m_showError(QStringLiteral("'%1' is not a valid integer value").arg(box->text()));
            box->setFocus();
            return;
        }
    }
    if (m_record) {
        SettingsRecord& r = *m_record;
        r.setMaximizeAtStart(ckbMaximizeAtStart->isChecked());
        r.setAppendFooter(ckbTail->isChecked());
        r.setBrowserFontName(TrimControl(caption(sbtnFontnameBrowser)));
        // Both optionals are known to hold a number here, because the loop above returns on an
        // empty one. The number is stored as typed, without the arrows' limits.
        r.setBrowserFontSize(*browserSize);
        r.setCitationEditFontName(TrimControl(caption(sbtnFontnameCitationEdit)));
        r.setCitationEditFontSize(*editSize);
        r.setShowSourceInContents(ckbShowSourceInContents->isChecked());
        // The reverse of the shift in FormActivate: entry 0 is saved as 1. With nothing selected
        // the index is -1 and 0 is saved, which shows as no selection next time.
        r.setAfterTistoryHtmlSave(cbAfterTistoryHTMLSave->currentIndex() + 1);
        // Read from the arrows rather than the box: the box is read-only, so the position is the
        // value and needs no parsing.
        r.setImageWidth(UpDownWidth->position());
        r.setImageFontName(caption(sbtnFontname));
        r.setImageFontSize(UpDownFontSize->position());
        r.setImageFontColor(SettingsRecord::fromQColor(shpFontColor->color()));
        r.setImageBackColor(SettingsRecord::fromQColor(shpBackColor->color()));
        r.setImageFrame(cbFrame->currentIndex());
        r.setImageIndent(ckbIndent->isChecked());
        r.setImageFontQuality(cbFontQuality->currentIndex());
        r.setAutoBackupOnExit(ckbAutoBackupWhenExit->isChecked());
    }
    accept();
}

// Nothing has to be undone, as the record is written only in btnSaveClick.
void TfrmConfig::btnCancelClick() {
    reject();
}

// Opens the picker with the font chosen last in any of the rows, at first Tahoma 8, and not with
// the font of this row. A cancel changes neither the row nor the remembered font.
void TfrmConfig::pickFont(const FontRow& row) {
    const std::optional<QFont> chosen = m_pickFont(this, m_lastFont);
    if (!chosen)
        return;
    m_lastFont = *chosen;
    setCaption(row.button, FontFamilyName(*chosen));
    // Sizes are whole points; a font given in pixels has no point size and leaves the box alone.
    const int points = qRound(chosen->pointSizeF());
    // A size of 10.5 points is rounded to 11. For a font sized in pixels Qt reports -1, which
    // fails this test.
    if (points > 0) {
        row.arrows->setPosition(points);
        // Reading the number back from the arrows applies their range: 72 points chosen for a row
        // limited to 2 to 30 appears as 30.
        row.sizeBox->setText(QString::number(row.arrows->position()));
    }
}

// Both colour buttons share m_lastColor, so the picker starts from the colour chosen last with
// either of them. The swatch itself holds the value that btnSaveClick stores.
void TfrmConfig::pickColor(ColorSwatch* swatch) {
    const std::optional<QColor> chosen = m_pickColor(this, m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    swatch->setColor(*chosen);
}

// The record is set before exec() because the show event loads it. The dialog belongs to the
// caller and keeps the pointer afterwards, so a later showing needs a record that still exists.
// Reusing the same dialog also keeps the last picked font and colour.
void ShowSettings(TfrmConfig& dialog, SettingsRecord& record) {
    dialog.setRecord(&record);
    dialog.exec();
}

} // namespace quotarium
