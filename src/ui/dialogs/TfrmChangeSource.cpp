/*
 * Asks for the replacement of one source text and reports the answer through a
 * SourceChangeExchange that the caller owns. The exchange has to be set before the dialog is
 * shown, because showEvent fills both boxes from its oldSource. Saving, by button or by key
 * through eventFilter, runs sbtnSaveClick, which checks the text and writes newSource and
 * accepted. Cancelling runs reject, which clears accepted. No card or list is changed here; the
 * caller finds the outcome in the exchange after ShowSourceChange returns.
 */
#include "ui/dialogs/TfrmChangeSource.h"

#include "app/Captions.h"
#include "app/util/TextHelpers.h"
#include "ui/widgets/DialogPlacement.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/WholeCharacters.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quotarium {

namespace {

constexpr int kSourceMaxLength = 60;

} // namespace

TfrmChangeSource::TfrmChangeSource(QWidget* parent)
    : QDialog(parent)
    , edSourceOld(new QLineEdit(this))
    , lbDesc(new QLabel(this))
    , edSourceNew(new QLineEdit(this))
    , sbtnSave(new QPushButton(QStringLiteral("변경하기"), this))
    , sbtnCancel(new QPushButton(CancelCaption, this)) {
    setObjectName(QStringLiteral("frmChangeSource"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("출처 일괄 변경하기"));
    setFixedSize(394, 182);

    // Capturing this makes the message box a child of the dialog, so it appears above it; the
    // function is replaceable through setMessageFunction.
    m_showMessage = [this](const QString& text) {
        ShowMessageBox(this, QMessageBox::NoIcon, QStringLiteral("Quotarium"), text);
    };

    edSourceOld->setObjectName(QStringLiteral("edSourceOld"));
    edSourceOld->setReadOnly(true);
    edSourceOld->setMaxLength(kSourceMaxLength);
    edSourceNew->setObjectName(QStringLiteral("edSourceNew"));
    edSourceNew->setMaxLength(kSourceMaxLength);
    KeepWholeCharacters(edSourceNew);

    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setWordWrap(true);
    lbDesc->setText(QStringLiteral("위의 출처가 있는 모든 인용 카드를 아래의 출처로 바꿉니다. <출처 목록>에 "
                                   "입력된 출처도 동시에 바뀝니다."));
    // The text holds "<출처 목록>", which must not be read as markup.
    ShowAsPlainText(lbDesc);

    auto* Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    sbtnSave->setObjectName(QStringLiteral("sbtnSave"));
    QFont bold = sbtnSave->font();
    bold.setBold(true);
    sbtnSave->setFont(bold);
    sbtnCancel->setObjectName(QStringLiteral("sbtnCancel"));
    // Enter belongs to the edits; no button may grab it as the dialog's default.
    for (QPushButton* button : {sbtnSave, sbtnCancel}) {
        button->setFlat(true);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
        // one of them besides what eventFilter does.
        button->setAutoDefault(false);
        button->setMinimumSize(89, 26);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 17, 0);
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(sbtnSave);
    buttons->addWidget(sbtnCancel);

    auto* fields = new QVBoxLayout;
    // The same side margins as the button row keep both lined up, while the outer layout has none,
    // so the divider runs across the full width.
    fields->setContentsMargins(14, 0, 17, 0);
    fields->setSpacing(0);
    fields->addWidget(edSourceOld);
    fields->addSpacing(12);
    fields->addWidget(lbDesc);
    fields->addSpacing(12);
    fields->addWidget(edSourceNew);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 13, 0, 12);
    layout->setSpacing(0);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(Bevel1);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    edSourceOld->installEventFilter(this);
    edSourceNew->installEventFilter(this);
    connect(sbtnSave, &QPushButton::clicked, this, &TfrmChangeSource::sbtnSaveClick);
    connect(sbtnCancel, &QPushButton::clicked, this, &TfrmChangeSource::reject);
}

void TfrmChangeSource::showEvent(QShowEvent* event) {
    // Without an exchange both boxes simply start empty.
    const QString oldSource = m_exchange ? m_exchange->oldSource : QString();
    // The limit only holds back typing: a longer source must still show whole and stay unchanged
    // unless the user edits it.
    const int maxLength = qMax(kSourceMaxLength, static_cast<int>(oldSource.size()));
    // The limits must be raised before setText, which cuts text to the current limit. A source of
    // 75 characters sets both to 75; one of 10 leaves them at 60.
    edSourceOld->setMaxLength(maxLength);
    edSourceNew->setMaxLength(maxLength);
    edSourceOld->setText(oldSource);
    // The new source starts as a copy of the old one, so the user can correct a part of it instead
    // of typing it all.
    edSourceNew->setText(oldSource);
    edSourceOld->setFocus();
    if (!event->spontaneous())
        CenterOnScreen(this);
    QDialog::showEvent(event);
}

bool TfrmChangeSource::eventFilter(QObject* watched, QEvent* event) {
    // When RouteEnterAndEscape returns true the key has been dealt with and goes no further; other
    // events take the normal way. The key path calls sbtnSaveClick too, so it meets the same
    // refusals as the button.
    if ((watched == edSourceOld || watched == edSourceNew) &&
        RouteEnterAndEscape(event, *this, [this] { sbtnSaveClick(); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmChangeSource::sbtnSaveClick() {
    const QString oldSource = m_exchange ? m_exchange->oldSource : QString();
    // Only the new text is trimmed, and it is compared below with the old source exactly as
    // stored.
    const QString newSource = TrimControl(edSourceNew->text());
    if (newSource.isEmpty()) {
        m_showMessage(QStringLiteral("새로운 출처를 입력하세요!"));
        return;
    }
    if (newSource == oldSource) {
        m_showMessage(QStringLiteral("출처가 서로 같습니다!"));
        return;
    }
    // Reached only after both checks, so a refused text leaves the exchange as it was. With no
    // exchange set the dialog still closes as accepted.
    if (m_exchange) {
        m_exchange->newSource = newSource;
        m_exchange->accepted = true;
    }
    accept();
}

// Overriding reject() catches each way of cancelling in one place. newSource is not touched, so
// the caller has to look at accepted before using it.
void TfrmChangeSource::reject() {
    if (m_exchange)
        m_exchange->accepted = false;
    QDialog::reject();
}

void ShowSourceChange(QWidget* parent, SourceChangeExchange& exchange) {
    TfrmChangeSource dialog(parent);
    // Must come before exec(), whose show event reads the exchange. Only the pointer is kept, and
    // the dialog is gone before the caller's reference can end.
    dialog.setExchange(&exchange);
    dialog.exec();
}

} // namespace quotarium
