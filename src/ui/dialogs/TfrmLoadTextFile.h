#pragma once

#include "commands/TextImportExchange.h"
#include "import/TextImportFile.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace quotarium {

// The text import dialog: gathers the lines of one or more text files in a list, lets the user trim
// the list and type the source, and hands both back through the exchange when the import starts.
class TfrmLoadTextFile : public QDialog {
    Q_OBJECT

public:
    using MessageFunction = std::function<void(const QString&)>;
    // Asks for the file to load; an empty path means cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    static const QString BaseCaption;
    static const QString NoSource;
    static const QString NoContent;

    explicit TfrmLoadTextFile(QWidget* parent = nullptr);

    void setExchange(TextImportExchange* exchange) { m_exchange = exchange; }
    TextImportExchange* exchange() const { return m_exchange; }

    // Tests replace the boxes and the open dialog; plain boxes and the standard open dialog by default.
    void setMessageFunction(MessageFunction show) { m_showMessage = std::move(show); }
    void setErrorFunction(MessageFunction show) { m_showError = std::move(show); }
    void setFileChooser(FileChooser choose) { m_chooseFile = std::move(choose); }

    // Each showing: the base caption and an empty list; the source box keeps its text.
    void FormActivate();
    // " 텍스트 파일에서 가져오기": asks for a file and loads it.
    void SpeedButton1Click();
    // Appends the quotations of a file to the list; false (with the error shown) when it cannot be read.
    bool loadFile(const QString& path);
    // The drop-down "인코딩:": reads the last loaded file again in the chosen encoding, its rows in
    // place of the ones it gave before.
    void cbEncodingActivated(int index);
    // "삭제", "목록 비우기", "- 로 시작하는 앞 부분 없애기".
    void N1Click();
    void N3Click();
    void N6Click();
    // "지금 추가하기" and "취소".
    void sbtnAddAllTextClick();
    void sbtnCancelClick();
    // The window manager's close cancels as "취소" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the encoding the last file was read in, or nothing when no file's rows are listed.
    void showEncoding(std::optional<TextEncoding> encoding);

    TextImportExchange* m_exchange = nullptr;
    MessageFunction m_showMessage;
    MessageFunction m_showError;
    FileChooser m_chooseFile;
    // The bytes of the last loaded file, and the first of its rows: loads append and rows are only
    // deleted, so its rows are the list's last ones.
    QByteArray m_lastFile;
    int m_lastFileFirstRow = 0;

    QLineEdit* edSource;
    QToolButton* SpeedButton1;
    QListWidget* ListBox1;
    QComboBox* cbEncoding;
    QPushButton* sbtnAddAllText;
    QPushButton* sbtnCancel;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N3;
    QMenu* N5;
    QAction* N6;
};

// Shows the dialog modally over parent and returns when it has closed.
void ShowTextImport(TfrmLoadTextFile& dialog, TextImportExchange& exchange);

} // namespace quotarium
