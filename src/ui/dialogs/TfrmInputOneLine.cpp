/*
 * Prompts for one line of text and passes both the request and the answer through a
 * LineInputExchange that the caller owns. ShowLineInput points a temporary dialog at the exchange
 * and blocks; showing the dialog fills the controls from it, and saving writes the trimmed line
 * back. Without an exchange the dialog still opens and closes, but keeps its built-in captions and
 * reports nothing.
 */
#include "ui/dialogs/TfrmInputOneLine.h"

#include "app/util/TextHelpers.h"
#include "ui/widgets/DialogPlacement.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/WholeCharacters.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quotarium {

TfrmInputOneLine::TfrmInputOneLine(QWidget* parent)
    : QDialog(parent)
    , edStrLine(new QLineEdit(this))
    , lbDesc(new QLabel(this))
    , sbtnSave(new QPushButton(this))
    , sbtnCancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmInputOneLine"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("Add / Edit Line"));
    setFixedSize(394, 124);

    edStrLine->setObjectName(QStringLiteral("edStrLine"));
    KeepWholeCharacters(edStrLine);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    // The commands put sources into the description.
    ShowAsPlainText(lbDesc);
    lbDesc->setText(QStringLiteral("위 출처에 해당하는 모든 자료를 ..."));
    sbtnSave->setObjectName(QStringLiteral("sbtnSave"));
    sbtnSave->setText(QStringLiteral("Add/Edit"));
    QFont bold = sbtnSave->font();
    bold.setBold(true);
    sbtnSave->setFont(bold);
    sbtnCancel->setObjectName(QStringLiteral("sbtnCancel"));
    sbtnCancel->setText(QStringLiteral("Cancel"));
    // Enter belongs to the edit alone; no button may grab it as the dialog's default.
    for (QPushButton* button : {sbtnSave, sbtnCancel}) {
        button->setAutoDefault(false);
        button->setMinimumSize(89, 26);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addStretch();
    buttons->addWidget(sbtnSave);
    buttons->addWidget(sbtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 13, 15, 12);
    layout->setSpacing(0);
    layout->addWidget(edStrLine);
    layout->addSpacing(16);
    layout->addWidget(lbDesc);
    layout->addStretch();
    layout->addLayout(buttons);

    // The edit holds the focus once shown, so its key events must be intercepted here for
    // eventFilter to see Enter and Esc first.
    edStrLine->installEventFilter(this);
    connect(sbtnSave, &QPushButton::clicked, this, &TfrmInputOneLine::sbtnSaveClick);
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmInputOneLine::reject);
}

void TfrmInputOneLine::showEvent(QShowEvent* event) {
    if (m_exchange) {
        setWindowTitle(m_exchange->caption);
        sbtnSave->setText(m_exchange->okCaption);
        sbtnCancel->setText(m_exchange->cancelCaption);
        lbDesc->setText(m_exchange->description);
        edStrLine->setText(m_exchange->text);
    }
    edStrLine->setFocus();
    // A spontaneous show comes from the window system, such as restoring a minimized window;
    // centring then would undo a move made by the user.
    if (!event->spontaneous())
        CenterOnScreen(this);
    QDialog::showEvent(event);
}

bool TfrmInputOneLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edStrLine && RouteEnterAndEscape(event, *this, [this] { sbtnSaveClick(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmInputOneLine::sbtnSaveClick() {
    const QString line = TrimControl(edStrLine->text());
    if (line.isEmpty())
        return;
    // The result has to be in the exchange before accept(), because closing lets exec() return to
    // the waiting caller.
    if (m_exchange) {
        m_exchange->text = line;
        m_exchange->confirmed = true;
    }
    accept();
}

void TfrmInputOneLine::reject() {
    // Resets a flag left true by an earlier use of the same exchange. The text stays as the caller
    // gave it.
    if (m_exchange)
        m_exchange->confirmed = false;
    QDialog::reject();
}

void ShowLineInput(QWidget* parent, LineInputExchange& exchange) {
    // The dialog lives only for this call, so the exchange pointer it holds cannot outlast the
    // caller's object.
    TfrmInputOneLine dialog(parent);
    dialog.setExchange(&exchange);
    dialog.exec();
}

} // namespace quotarium
