#pragma once

#include "app/SettingsRecord.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace quotarium {

class UpDownArrows;

// A filled square with a silver outline that shows one colour of the card image.
class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::black;
};

// The settings dialog: every field of the settings record in a control. Each showing loads the
// controls from the record; "저장" copies them back, "취소" leaves the record alone.
class TfrmConfig : public QDialog {
    Q_OBJECT

public:
    // The standard font and colour dialogs; tests replace them. An empty result means cancelled.
    using FontPicker = std::function<std::optional<QFont>(QWidget* parent, const QFont& start)>;
    using ColorPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& start)>;
    using MessageFunction = std::function<void(const QString&)>;

    explicit TfrmConfig(QWidget* parent = nullptr);

    void setRecord(SettingsRecord* record) { m_record = record; }
    SettingsRecord* record() const { return m_record; }

    void setFontPicker(FontPicker pick) { m_pickFont = std::move(pick); }
    void setColorPicker(ColorPicker pick) { m_pickColor = std::move(pick); }
    // The conversion error of a font size box goes through this; the platform's error box by default.
    void setErrorFunction(MessageFunction show) { m_showError = std::move(show); }

    // Sets every control from the record (each showing does this).
    void FormActivate();
    // Copies every control into the record and closes; a font size box that holds no whole number
    // stops it before anything is copied.
    void btnSaveClick();
    void btnCancelClick();

    // The face and size the font dialog starts with next time, and the colour of the colour dialog.
    QFont lastFont() const { return m_lastFont; }
    QColor lastColor() const { return m_lastColor; }

    // The text of a font size box read as a whole number: decimal digits, with spaces around them
    // allowed, that fit 32 bits. A sign makes it no number.
    static std::optional<qint32> ParseWholeNumber(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct FontRow {
        QPushButton* button;
        QLineEdit* sizeBox;
        UpDownArrows* arrows;
    };
    void pickFont(const FontRow& row);
    void pickColor(ColorSwatch* swatch);
    void placeControls();

    SettingsRecord* m_record = nullptr;
    FontPicker m_pickFont;
    ColorPicker m_pickColor;
    MessageFunction m_showError;
    QFont m_lastFont;
    QColor m_lastColor = Qt::black;

    QCheckBox* ckbMaximizeAtStart;
    QCheckBox* ckbTail;
    QPushButton* sbtnFontnameBrowser;
    QLineEdit* edFontsizeBrowser;
    UpDownArrows* UpDownFontsizeBrowser;
    QPushButton* sbtnFontnameCitationEdit;
    QLineEdit* edFontsizeEdit;
    UpDownArrows* UpDownFontsizeCitationEdit;
    QCheckBox* ckbShowSourceInContents;
    QComboBox* cbAfterTistoryHTMLSave;
    QLineEdit* edWidth;
    UpDownArrows* UpDownWidth;
    QPushButton* sbtnFontname;
    QLineEdit* edSize;
    UpDownArrows* UpDownFontSize;
    QPushButton* sbtnFontColor;
    ColorSwatch* shpFontColor;
    QComboBox* cbFrame;
    QPushButton* sbtnBackColor;
    ColorSwatch* shpBackColor;
    QCheckBox* ckbIndent;
    QComboBox* cbFontQuality;
    QCheckBox* ckbAutoBackupWhenExit;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};

// Shows the kept dialog modally over `record` and returns when it has closed, the record holding what
// the user saved.
void ShowSettings(TfrmConfig& dialog, SettingsRecord& record);

} // namespace quotarium
