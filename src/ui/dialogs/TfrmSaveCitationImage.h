#pragma once

#include "commands/CardImageExchange.h"
#include "export/CardImageLayout.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quotarium {

class CardImagePreview;
class ColorSquare;
class Screen;
class UpDownArrows;

// "인용 카드 이미지 파일 만들기": the card image with a live preview and its controls. The main window
// fills a CardImageExchange and shows the dialog; every change of a control lays the card out again,
// "이미지 저장" writes the very picture the preview shows, and only "취소" closes the dialog.
class TfrmSaveCitationImage : public QDialog {
    Q_OBJECT

public:
    // The captions of the card's look, which the settings dialog shows for its defaults as well.
    static const QString WidthCaption;
    static const QString FontColorCaption;
    static const QString BackColorCaption;
    static const QString FrameCaption;
    static const QString IndentCaption;
    // The frame choices, in the order of SettingsRecord's frame values.
    static QStringList FrameChoices();
    // The picture sizes: the card of the program's own look first, then the share sizes.
    static QStringList SizeChoices();
    static const QString CopyImageCaption;

    struct Controls {
        CardImagePreview* preview = nullptr;
        QWidget* pnBottom = nullptr;
        QLabel* Label1 = nullptr;
        QLineEdit* edWidth = nullptr;
        UpDownArrows* UpDownWidth = nullptr;
        QPushButton* sbtnFontname = nullptr;
        QLineEdit* edSize = nullptr;
        UpDownArrows* UpDownFontSize = nullptr;
        QPushButton* sbtnFontColor = nullptr;
        ColorSquare* shpFontColor = nullptr;
        QPushButton* sbtnBackColor = nullptr;
        ColorSquare* shpBackColor = nullptr;
        QLabel* Label4 = nullptr;
        QComboBox* cbFrame = nullptr;
        QCheckBox* ckbIndent = nullptr;
        QComboBox* cbFontQuality = nullptr;
        QToolButton* sbtnOpenImageFolder = nullptr;
        QPushButton* SpeedButton1 = nullptr;
        QPushButton* SpeedButton2 = nullptr;
        // The row of the share pictures under the bottom panel.
        QWidget* pnShare = nullptr;
        QLabel* lbShareSize = nullptr;
        QComboBox* cbShareSize = nullptr;
        QLabel* lbShareFont = nullptr;
        QComboBox* cbShareFont = nullptr;
        QLabel* lbImageFormat = nullptr;
        QComboBox* cbImageFormat = nullptr;
        QPushButton* sbtnCopyImage = nullptr;
    };

    // Save failures and the notice after a save go through the screen.
    TfrmSaveCitationImage(Screen& screen, const QString& imagesDir, QWidget* parent = nullptr);
    ~TfrmSaveCitationImage() override;

    void setExchange(const CardImageExchange* exchange) { m_exchange = exchange; }
    const Controls& controls() const { return ui; }

    // The card as laid out last: what the preview shows and what a save encodes.
    const QImage& cardImage() const { return m_card.image; }
    const CardGeometry& cardGeometry() const { return m_card.geometry; }
    QColor fontColor() const { return m_fontColor; }
    QColor backColor() const { return m_backColor; }
    QColor frameColor() const { return m_frameColor; }
    CardFontQuality fontQuality() const { return m_quality; }
    QString fontName() const { return m_fontName; }

    void LayoutCardImage();
    void sbtnFontnameClick();
    void sbtnFontColorClick();
    void sbtnBackColorClick();
    void sbtnOpenImageFolderClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // "이미지 복사": the picture the preview shows, on the clipboard.
    void sbtnCopyImageClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Only "취소" closes the dialog: Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormActivate();
    void setFontName(const QString& name);
    void shareFontChosen(int index);
    // The card's own controls count only for the card of the program's own look.
    void enableCardControls(bool enabled);
    void setFontColor(const QColor& color);
    void setBackColor(const QColor& color);
    // Runs the colour dialog from the colour last chosen in it; false when the user cancelled.
    bool chooseColor(QColor& chosen);

    Screen& m_screen;
    QString m_imagesDir;
    const CardImageExchange* m_exchange = nullptr;
    Controls ui;

    QString m_text; // the handed-over text, trimmed
    QString m_citation;
    QString m_source;
    QString m_fontName;
    QColor m_fontColor = Qt::black;
    QColor m_backColor = Qt::white;
    QColor m_frameColor = Qt::black;
    CardFontQuality m_quality = CardFontQuality::ClearType;
    CardImage m_card;
    QColor m_colorDialogColor = Qt::black;
    QFont m_fontDialogFont;
};

// Shows the kept dialog modally for the card of `exchange` and returns when it has closed.
void ShowCardImage(TfrmSaveCitationImage& dialog, const CardImageExchange& exchange);

} // namespace quotarium
