/*
 * Builds and runs the modal about box of the program, with a picture painted in code, the title
 * and version, and a scrolling version history. The constructor lays out everything at fixed
 * sizes, taking the picture from programPicture and the list rows from VersionHistory. showEvent
 * sets the version text again and centres the box before it appears. ShowAboutQuotarium creates
 * the dialog, runs it until it is closed and destroys it.
 */
#include "ui/dialogs/TfrmAboutQuotariumApp.h"

#include "app/Captions.h"
#include "app/Version.h"
#include "ui/widgets/DialogPlacement.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>

namespace quotarium {

namespace {

// One string becomes one row of the list box. Rows do not wrap, so a long entry is split by hand
// over two strings, and the QString() entries give blank rows between versions.
QStringList VersionHistory() {
    const QString rule = QStringLiteral("-----------------------------------------------------------------");
    return {
        QStringLiteral("V2.1 - Voice Command - 2018.1.10"),
        rule,
        QStringLiteral("+ 음성인식 사이트와 연동하기 위한 기능과 "),
        QStringLiteral("명령어 추가"),
        QStringLiteral("+ 티스토리용 HTML로 저장한 다음 메모장으로"),
        QStringLiteral("보기 옵션 추가"),
        QStringLiteral("* 편집창 기능 개선"),
        QStringLiteral("* 버그 수정"),
        QString(),
        QStringLiteral("V2.0 - More Than Typing - 2017.10.5"),
        rule,
        QStringLiteral("+ 인용구 입력/수정 창에 투명영역 추가"),
        QStringLiteral("+ 음성인식 사이트 바로가기 추가"),
        QStringLiteral("+ 연속으로 입력하기 mode 추가"),
        QStringLiteral("+ 일정한 시간마다 클립보드 내용 붙여넣기 추가"),
        QStringLiteral("+ 인용구 입력/수정 창에 진하게 표시 기능 추가"),
        QStringLiteral("+ 이전 버전 자료 가져오기 기능 추가"),
        QStringLiteral("* 데이터베이스 변경 (SQLite)"),
        QStringLiteral("* 자료 저장 기능을 Backup 기능으로 전환"),
        QStringLiteral("* 환경설정 수정"),
        QStringLiteral("* 기능 개선과 버그 잡음"),
        QString(),
        QStringLiteral("V1.0 - First release - 2017.5.20"),
        rule,
        QStringLiteral("+ 인용 카드 추가/수정"),
        QStringLiteral("+ 텍스트 파일에서 인용 카드 추가하기"),
        QStringLiteral("+ 목록/티스토리 인용 카드/이미지 파일로 저장하기"),
        QStringLiteral("+ 환경설정 / 출처 목록 설정"),
        QStringLiteral("+ 브라우저로 보기"),
    };
}

} // namespace

// The drawing is laid out on a 98 by 98 grid and scaled to the size asked for: at 196 each grid
// unit covers two pixels. The size must be positive, as an empty pixmap cannot be painted on.
QPixmap TfrmAboutQuotariumApp::programPicture(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content; clearing it to transparent lets the area around the
    // cards show whatever lies behind the picture.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divisor is a floating-point number on purpose: with whole numbers any size below 98
    // would scale to 0 and nothing would be drawn.
    painter.scale(size / 98.0, size / 98.0);

    // A second card peeking out behind the first: a stack of quotation cards.
    painter.setPen(QPen(QColor(0x8A, 0x6D, 0x3B), 1.5));
    painter.setBrush(QColor(0xE8, 0xD9, 0xB5));
    // The tilt must apply to the back card only, so the painter's state is saved here and restored
    // before the front card is drawn.
    painter.save();
    // Moving the origin to the middle of the grid first makes the card turn about its own centre;
    // a negative angle turns it anticlockwise.
    painter.translate(49, 49);
    painter.rotate(-8);
    painter.drawRoundedRect(QRectF(-38, -30, 76, 60), 6, 6);
    painter.restore();

    // The front card is drawn second so that it covers the back one; it keeps the same outline pen
    // and only takes a lighter fill.
    painter.setBrush(QColor(0xFF, 0xF8, 0xE1));
    painter.drawRoundedRect(QRectF(10, 22, 78, 60), 6, 6);

    // An opening quotation mark: two filled dots with tails.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x5C, 0x8A));
    // Both marks share one shape, set 16 units apart. For x = 22 the dot is centred at (27, 45)
    // with radius 6, and the tail rises from (21, 45) to (31, 30) and comes back down to (25, 45).
    for (qreal x : {22.0, 38.0}) {
        QPainterPath mark;
        mark.addEllipse(QPointF(x + 5, 45), 6, 6);
        mark.moveTo(x - 1, 45);
        mark.quadTo(x - 1, 33, x + 9, 30);
        mark.lineTo(x + 10, 33);
        mark.quadTo(x + 3, 36, x + 3, 45);
        mark.closeSubpath();
        // Dot and tail overlap; simplified() turns them into an outline without crossing edges
        // before it is filled.
        painter.drawPath(mark.simplified());
    }

    // Lines of text on the card.
    painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The two upper lines start at 58 to stay clear of the quotation marks, which end at 49; the
    // lower two begin further left, below the marks.
    painter.drawLine(QPointF(58, 38), QPointF(78, 38));
    painter.drawLine(QPointF(58, 48), QPointF(78, 48));
    painter.drawLine(QPointF(20, 62), QPointF(78, 62));
    painter.drawLine(QPointF(20, 71), QPointF(60, 71));
    return pixmap;
}

TfrmAboutQuotariumApp::TfrmAboutQuotariumApp(QWidget* parent)
    : QDialog(parent)
    , imgLogo(new QLabel(this))
    , lbTitle(new QLabel(QStringLiteral("Quotarium"), this))
    , lbVersion(new QLabel(this))
    , lbDesc(new QLabel(QStringLiteral("인용구/발췌 관리 프로그램입니다."), this))
    , ListBoxVersion(new QListWidget(this))
    , btnConfirm(new QPushButton(ConfirmCaption, this)) {
    setObjectName(QStringLiteral("frmAboutQuotariumApp"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("About"));
    // The height is the sum of its parts with a pixel to spare: margins 12 and 12, picture 98,
    // list 230, button 25 and two gaps of 12 make 401. The width of 334 less both margins leaves
    // the list's 310. A change to one of these sizes needs the others adjusted.
    setFixedSize(334, 402);

    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(98, 98);
    imgLogo->setPixmap(programPicture(98));

    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont titleFont = lbTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(19);
    lbTitle->setFont(titleFont);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    // Filled here too so the layout makes room for it before the first showing.
    lbVersion->setText(VersionText(ProgramFileVersion()));
    lbDesc->setObjectName(QStringLiteral("lbDesc"));

    ListBoxVersion->setObjectName(QStringLiteral("ListBoxVersion"));
    ListBoxVersion->setFixedSize(310, 230);
    ListBoxVersion->setUniformItemSizes(true);
    ListBoxVersion->addItems(VersionHistory());

    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setFixedSize(75, 25);
    btnConfirm->setDefault(true);
    connect(btnConfirm, &QPushButton::clicked, this, &QDialog::accept);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    // Title and version have different font sizes; aligning both to the bottom keeps them on about
    // the same line.
    titleRow->addWidget(lbTitle, 0, Qt::AlignBottom);
    titleRow->addSpacing(6);
    titleRow->addWidget(lbVersion, 0, Qt::AlignBottom);
    titleRow->addStretch();

    auto* heading = new QVBoxLayout;
    heading->addLayout(titleRow);
    heading->addWidget(lbDesc);
    heading->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(imgLogo);
    top->addLayout(heading);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addWidget(ListBoxVersion);
    layout->addWidget(btnConfirm, 0, Qt::AlignHCenter);
}

// The version is read again at each show event, whereas centring is left out for spontaneous ones,
// so a restored window keeps its place.
void TfrmAboutQuotariumApp::showEvent(QShowEvent* event) {
    lbVersion->setText(VersionText(ProgramFileVersion()));
    if (!event->spontaneous())
        CenterOnScreen(this);
    QDialog::showEvent(event);
}

void ShowAboutQuotarium(QWidget* parent) {
    // A dialog on the stack is destroyed on return and removes itself from its parent, so nothing
    // remains between calls.
    TfrmAboutQuotariumApp box(parent);
    box.exec();
}

} // namespace quotarium
