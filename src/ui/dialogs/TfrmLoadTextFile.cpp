/*
 * Gathers lines from one or more text files in a list, lets the user trim that list, and hands it
 * over together with a source. Loading appends a file's lines and keeps its raw bytes and first
 * row, so that choosing another encoding can decode the same bytes again and replace just those
 * rows. The bytes, the first row and the state of the encoding box must therefore stay in step
 * through every change to the list. The caller's TextImportExchange receives the final result, and
 * its confirmed flag tells whether to use it.
 */
#include "ui/dialogs/TfrmLoadTextFile.h"

#include "app/Captions.h"
#include "app/util/TextHelpers.h"
#include "import/TextImportFile.h"
#include "ui/widgets/DialogPlacement.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/WholeCharacters.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace quotarium {

const QString TfrmLoadTextFile::BaseCaption = QStringLiteral("텍스트 파일에서 가져오기");
const QString TfrmLoadTextFile::NoSource = QStringLiteral("출처가 없습니다!");
const QString TfrmLoadTextFile::NoContent = QStringLiteral("내용이 없습니다!");

namespace {

constexpr int SourceMaxLength = 60;

// The encodings a file can be read in again, in the drop-down's order.
struct EncodingItem {
    TextEncoding encoding;
    const char16_t* caption;
};
// The encoding is stored as each item's data and looked up by value, so reordering these entries
// needs no change elsewhere.
constexpr EncodingItem EncodingItems[] = {
    {TextEncoding::Utf8, u"UTF-8"},
    {TextEncoding::Utf16, u"UTF-16"},
    {TextEncoding::Cp949, u"한국어 (CP949)"},
    {TextEncoding::Windows1252, u"서유럽 (Windows-1252)"},
};

// The parent owns the new frame, so callers may ignore the returned pointer.
QFrame* bevel(QWidget* parent, const char* name, QFrame::Shape shape, const QRect& geometry) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(geometry);
    return line;
}

} // namespace

TfrmLoadTextFile::TfrmLoadTextFile(QWidget* parent)
    : QDialog(parent)
    , edSource(new QLineEdit(this))
    , SpeedButton1(new QToolButton(this))
    , ListBox1(new QListWidget(this))
    , cbEncoding(new QComboBox(this))
    , sbtnAddAllText(new QPushButton(QStringLiteral("지금 추가하기"), this))
    , sbtnCancel(new QPushButton(CancelCaption, this))
    , PopupMenu1(new QMenu(this)) {
    setObjectName(QStringLiteral("frmLoadTextFile"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("텍스트 파일 열기"));
    QFont dialogFont = font();
    dialogFont.setPixelSize(12);
    setFont(dialogFont);
    setFixedSize(754, 432);

    // The outer lambda fixes the icon and returns the function that shows the box. The icon is
    // captured by value because the outer call has ended by the time a message appears.
    const auto plainBox = [this](QMessageBox::Icon icon) {
        return [this, icon](const QString& text) {
            ShowMessageBox(this, icon, QStringLiteral("Quotarium"), text);
        };
    };
    m_showMessage = plainBox(QMessageBox::NoIcon);
    m_showError = plainBox(QMessageBox::Critical);
    m_chooseFile = [](QWidget* parent) {
        // One filter that matches every file, with or without a dot in its name.
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("*.* (*)"));
    };

    auto* Label1 = new QLabel(QStringLiteral("출처"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->adjustSize();
    Label1->move(14, 19);
    edSource->setObjectName(QStringLiteral("edSource"));
    edSource->setMaxLength(SourceMaxLength);
    KeepWholeCharacters(edSource);
    edSource->setGeometry(54, 16, 451, 22);
    Label1->setBuddy(edSource);
    bevel(this, "Bevel1", QFrame::VLine, QRect(517, 12, 3, 36));

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QLatin1Char(' ') + BaseCaption);
    SpeedButton1->setIcon(ThemeIcon("document-open"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(534, 12, 204, 34);

    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(14, 58, 727, 300);
    // Every row is one line of the same height, which keeps a list of many thousand rows quick.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    bevel(this, "Bevel2", QFrame::HLine, QRect(0, 372, 754, 2));

    auto* lbEncoding = new QLabel(QStringLiteral("인코딩:"), this);
    lbEncoding->setObjectName(QStringLiteral("lbEncoding"));
    lbEncoding->adjustSize();
    lbEncoding->move(14, 394);
    cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
    cbEncoding->setGeometry(66, 391, 190, 22);
    for (const EncodingItem& item : EncodingItems)
        cbEncoding->addItem(QString::fromUtf16(item.caption), int(item.encoding));
    lbEncoding->setBuddy(cbEncoding);
    // Adding the first item to an empty combo box selects it; this call blanks and disables the
    // box again until a file is loaded.
    showEncoding(std::nullopt);

    QFont bold = sbtnAddAllText->font();
    bold.setBold(true);
    sbtnAddAllText->setFont(bold);
    sbtnAddAllText->setObjectName(QStringLiteral("sbtnAddAllText"));
    sbtnAddAllText->setGeometry(488, 388, 120, 29);
    sbtnCancel->setObjectName(QStringLiteral("sbtnCancel"));
    sbtnCancel->setGeometry(621, 388, 120, 29);
    // With no focus and no default button, Enter in the source box cannot start the import.
    for (QPushButton* button : {sbtnAddAllText, sbtnCancel}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(ThemeIcon("edit-delete"), QStringLiteral("삭제"));
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(ThemeIcon("edit-clear"), QStringLiteral("목록 비우기"));
    N3->setObjectName(QStringLiteral("N3"));
    PopupMenu1->addSeparator();
    N5 = PopupMenu1->addMenu(QStringLiteral("기능"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = N5->addAction(QStringLiteral("- 로 시작하는 앞 부분 없애기"));
    N6->setObjectName(QStringLiteral("N6"));

    setTabOrder(ListBox1, edSource);
    setTabOrder(edSource, cbEncoding);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmLoadTextFile::SpeedButton1Click);
    // The position arrives in viewport coordinates, so the viewport has to do the mapping to the
    // screen.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos)); });
    // The activated signal fires only on a user's choice. The setCurrentIndex call in showEncoding
    // therefore never triggers another decode.
    connect(cbEncoding, &QComboBox::activated, this, &TfrmLoadTextFile::cbEncodingActivated);
    connect(N1, &QAction::triggered, this, &TfrmLoadTextFile::N1Click);
    connect(N3, &QAction::triggered, this, &TfrmLoadTextFile::N3Click);
    connect(N6, &QAction::triggered, this, &TfrmLoadTextFile::N6Click);
    connect(sbtnAddAllText, &QPushButton::clicked, this, &TfrmLoadTextFile::sbtnAddAllTextClick);
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmLoadTextFile::sbtnCancelClick);
}

void TfrmLoadTextFile::showEvent(QShowEvent* event) {
    // Restoring a minimized window also sends a show event, a spontaneous one; resetting then
    // would wipe the gathered list.
    if (!event->spontaneous()) {
        FormActivate();
        CenterOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TfrmLoadTextFile::keyPressEvent(QKeyEvent* event) {
    // Only "취소" leaves without importing; Esc does nothing here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLoadTextFile::FormActivate() {
    setWindowTitle(BaseCaption);
    ListBox1->clear();
    showEncoding(std::nullopt);
}

// An empty encoding means there is no file to decode again. Disabling the box also keeps an
// outdated m_lastFileFirstRow from being used before the next load sets it.
void TfrmLoadTextFile::showEncoding(std::optional<TextEncoding> encoding) {
    if (!encoding)
        m_lastFile.clear();
    cbEncoding->setEnabled(encoding.has_value());
    cbEncoding->setCurrentIndex(encoding ? cbEncoding->findData(int(*encoding)) : -1);
}

void TfrmLoadTextFile::SpeedButton1Click() {
    const QString path = m_chooseFile(this);
    if (!path.isEmpty())
        loadFile(path);
}

bool TfrmLoadTextFile::loadFile(const QString& path) {
    const TextImportFileResult read = ReadTextImportFile(path);
    // A failed read returns before anything changes, so the list, the title and the previously
    // loaded file stay as they were.
    if (!read.ok) {
        m_showError(read.errorText);
        return false;
    }
    if (m_exchange)
        m_exchange->lines = read.lines;
    setWindowTitle(BaseCaption + QStringLiteral(" - ") +
                   QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // Must be read before the rows are added. With 3 rows present and a file of 5 lines, it
    // becomes 3 and the file occupies rows 3 to 7.
    m_lastFileFirstRow = ListBox1->count();
    ListBox1->addItems(read.lines);
    m_lastFile = read.bytes;
    showEncoding(read.encoding);
    edSource->clear();
    return true;
}

void TfrmLoadTextFile::cbEncodingActivated(int index) {
    if (index < 0)
        return;
    const auto encoding = TextEncoding(cbEncoding->itemData(index).toInt());
    // Decodes the kept bytes, not the file on disk, which may have changed since. The rows are
    // rebuilt from them, so edits made to this file's rows are not carried over.
    const QStringList lines = SplitImportLines(DecodeImportTextAs(m_lastFile, encoding));
    if (m_exchange)
        m_exchange->lines = lines;
    // The last file always reaches to the end of the list: with first row 3 and 8 rows, rows 3 to
    // 7 go and earlier files stay. The new decoding may give a different number of lines.
    ListBox1->model()->removeRows(m_lastFileFirstRow, ListBox1->count() - m_lastFileFirstRow);
    ListBox1->addItems(lines);
}

void TfrmLoadTextFile::N1Click() {
    QListWidgetItem* item = ListBox1->currentItem();
    // An item can be current without being selected, for example after a Ctrl+click; nothing is
    // deleted then.
    if (!item || !item->isSelected())
        return;
    // Removing a row above the last file moves that file up by one: first row 3 becomes 2 when row
    // 1 goes, but stays 3 when row 3 itself goes.
    if (ListBox1->row(item) < m_lastFileFirstRow)
        --m_lastFileFirstRow;
    // Deleting the item also takes it out of the list widget.
    delete item;
}

void TfrmLoadTextFile::N3Click() {
    edSource->clear();
    ListBox1->clear();
    setWindowTitle(BaseCaption);
    // Drops the kept bytes too, so the encoding box cannot bring the cleared rows back.
    showEncoding(std::nullopt);
}

void TfrmLoadTextFile::N6Click() {
    // Works on every row, whatever is selected. Texts change in place, so the row count and
    // m_lastFileFirstRow stay valid.
    for (int row = 0; row < ListBox1->count(); ++row) {
        QListWidgetItem* item = ListBox1->item(row);
        item->setText(StripListDash(item->text()));
    }
}

void TfrmLoadTextFile::sbtnAddAllTextClick() {
    // A pasted text may hold U+0000, which no card keeps.
    const QString source = TrimControl(QString(edSource->text()).remove(QChar(u'\0')));
    // The source is checked first; when both source and lines are missing, only the source message
    // appears.
    if (source.isEmpty()) {
        m_showMessage(NoSource);
        return;
    }
    if (ListBox1->count() == 0) {
        m_showMessage(NoContent);
        return;
    }
    if (m_exchange) {
        m_exchange->source = source;
        QStringList lines;
        lines.reserve(ListBox1->count());
        for (int row = 0; row < ListBox1->count(); ++row)
            lines << ListBox1->item(row)->text();
        // Replaces the lines stored by the last load or decode, which covered one file, with the
        // whole list as edited.
        m_exchange->lines = lines;
        m_exchange->confirmed = true;
    }
    accept();
}

void TfrmLoadTextFile::sbtnCancelClick() {
    reject();
}

// The window's close button ends here as well. The exchange may still hold lines from a loaded
// file, so the caller must go by confirmed.
void TfrmLoadTextFile::reject() {
    if (m_exchange)
        m_exchange->confirmed = false;
    QDialog::reject();
}

void ShowTextImport(TfrmLoadTextFile& dialog, TextImportExchange& exchange) {
    dialog.setExchange(&exchange);
    dialog.exec();
    // The dialog outlives this call, while the exchange may not; clearing the pointer prevents a
    // later showing from writing to a dead object.
    dialog.setExchange(nullptr);
}

} // namespace quotarium
