/*
 * Builds and runs the modal about box of a program family, with a banner painted in code, a few
 * labels, a read-only history and a link. The constructor creates the widgets, paints the banner
 * once and registers the dialog as event filter on the link label. From then on eventFilter makes
 * that label act as a hyperlink: hovering recolours it through setSiteColor, and a left click
 * hands siteAddress() to m_openSite. showEvent centres the box, and ShowAboutProjectOstra wraps
 * creation, the modal run and destruction in one call.
 */
#include "ui/dialogs/TfrmAboutProjectOstra.h"

#include "app/Captions.h"
#include "app/WebPageLinks.h"
#include "app/util/ShellHelpers.h"
#include "ui/widgets/DialogPlacement.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace quotarium {

namespace {

constexpr int kBannerWidth = 674;
constexpr int kBannerHeight = 140;

QString FamilyHistory() {
    // The neighbouring literals join into one string, so every line but the last must carry its
    // own line break.
    return QStringLiteral("Project Ostra Version 2 - 2017.10\n"
                          "  + 음성인식 받아쓰기를 함께 쓰는 입력 방식\n"
                          "  + SQLite 데이터베이스로 자료 저장 통일\n"
                          "  * 모든 프로그램의 백업 형식을 태그 파일로 통일\n"
                          "\n"
                          "Project Ostra Version 1 - 2017.5\n"
                          "  + 첫 프로그램 Quotarium 공개\n"
                          "  + 자료를 HTML과 텍스트로 내보내는 공통 기능\n"
                          "  + 프로젝트 소개 페이지 개설");
}

} // namespace

// Both the label text and the click handler take the address from here, so what is shown and what
// is opened stay the same.
QString TfrmAboutProjectOstra::siteAddress() {
    return ProjectSiteAddress();
}

QPixmap TfrmAboutProjectOstra::bannerPicture() {
    QPixmap pixmap(kBannerWidth, kBannerHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sea(0, 0, kBannerWidth, kBannerHeight);
    sea.setColorAt(0.0, QColor(0x0F, 0x3B, 0x5F));
    sea.setColorAt(1.0, QColor(0x2A, 0x7F, 0x9E));
    // A new QPixmap starts with undefined pixels, so this fill has to cover the whole banner
    // before anything else is drawn.
    painter.fillRect(pixmap.rect(), sea);

    // Swells of light across the banner.
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
    // Four waves at y = 30, 58, 86 and 114. No brush is set yet, so each path is only stroked;
    // drawn after the shell's brush, the waves would be filled.
    for (int row = 0; row < 4; ++row) {
        QPainterPath wave;
        const qreal y = 30 + row * 28;
        wave.moveTo(0, y);
        // Each pass adds one 80 pixel swell that starts where the last one ended. The last starts
        // at 640 and ends at 720, past the 674 pixel edge, so no gap shows on the right.
        for (int x = 0; x < kBannerWidth; x += 80)
            wave.cubicTo(x + 20, y - 10, x + 60, y + 10, x + 80, y);
        painter.drawPath(wave);
    }

    // An oyster shell holding a pearl: the family's mark.
    painter.translate(560, 72);
    painter.setPen(QPen(QColor(0xF5, 0xE6, 0xC8), 2));
    painter.setBrush(QColor(0xC9, 0xB2, 0x8A));
    QPainterPath shell;
    shell.moveTo(-52, 8);
    shell.cubicTo(-48, -44, 48, -44, 52, 8);
    shell.cubicTo(30, 30, -30, 30, -52, 8);
    painter.drawPath(shell);
    painter.setPen(QPen(QColor(0x8A, 0x73, 0x50), 1.5));
    // Seven ridges fan out from (0, 14). The tips follow the curved top of the shell: ridge 0 ends
    // at (0, -26), ridges -3 and 3 end at (-42, -14) and (42, -14).
    for (int ridge = -3; ridge <= 3; ++ridge)
        painter.drawLine(QPointF(0, 14), QPointF(ridge * 14, -26 + qAbs(ridge) * 4));
    // The gradient's centre lies up and to the left of the pearl's own centre (0, 4), which puts
    // the highlight off centre and makes the disc look round.
    QRadialGradient pearl(QPointF(-4, 0), 14);
    pearl.setColorAt(0.0, Qt::white);
    pearl.setColorAt(1.0, QColor(0xD8, 0xD8, 0xE8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(pearl);
    painter.drawEllipse(QPointF(0, 4), 11, 11);
    // Back to banner coordinates; otherwise the text rectangles below would be shifted by (560,
    // 72).
    painter.resetTransform();

    QFont font = painter.font();
    font.setBold(true);
    // Sizes are in pixels, not points, so the text fits its fixed rectangle whatever the screen's
    // DPI.
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(28, 30, 440, 50), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Project Ostra"));
    font.setBold(false);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0xD6, 0xEA, 0xF2));
    painter.drawText(QRect(30, 80, 440, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("small programs for gathering thoughts"));
    return pixmap;
}

TfrmAboutProjectOstra::TfrmAboutProjectOstra(QWidget* parent)
    : QDialog(parent)
    , m_openSite([](const QString& target) { ShellOpen(target); })
    , imgBanner(new QLabel(this))
    , lbProjectname(new QLabel(QStringLiteral("Project Ostra"), this))
    , lbVersion(new QLabel(QStringLiteral("Version 2"), this))
    , lbDesc(new QLabel(QStringLiteral("생각을 모으는 작은 프로그램 모음"), this))
    , lbProjectSite(new QLabel(siteAddress(), this))
    , Memo1(new QPlainTextEdit(this))
    , btnOK(new QPushButton(ConfirmCaption, this)) {
    setObjectName(QStringLiteral("frmAboutProjectOstra"));
    UseTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("Project Ostra Version Information"));
    // The fixed sizes depend on each other: 674 less the side margins 16 and 12, the gap of 15 and
    // the history's 407 leaves 224 for the left column, exactly the width of btnOK.
    setFixedSize(674, 432);

    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setFixedSize(kBannerWidth, kBannerHeight);
    imgBanner->setPixmap(bannerPicture());

    auto* bannerLine = new QFrame(this);
    bannerLine->setObjectName(QStringLiteral("bvlBanner"));
    bannerLine->setFixedHeight(2);
    // A child widget does not paint its own background by default; without this the line would
    // stay invisible, as no frame shape is set either.
    bannerLine->setAutoFillBackground(true);
    QPalette linePalette = bannerLine->palette();
    linePalette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    bannerLine->setPalette(linePalette);

    lbProjectname->setObjectName(QStringLiteral("lbProjectname"));
    QFont nameFont = lbProjectname->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(21);
    lbProjectname->setFont(nameFont);

    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    QFont versionFont = lbVersion->font();
    versionFont.setBold(true);
    versionFont.setPixelSize(15);
    lbVersion->setFont(versionFont);

    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setWordWrap(true);

    lbProjectSite->setObjectName(QStringLiteral("lbProjectSite"));
    QFont siteFont = lbProjectSite->font();
    siteFont.setUnderline(true);
    lbProjectSite->setFont(siteFont);
    lbProjectSite->setCursor(Qt::PointingHandCursor);
    setSiteColor(Qt::black);
    // Without the filter the label would neither change colour nor react to clicks.
    lbProjectSite->installEventFilter(this);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text edit wraps at its own width by default, so no horizontal bar is needed to reach the
    // end of a line.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFixedSize(407, 263);
    Memo1->setPlainText(FamilyHistory());

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFixedSize(224, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(lbProjectname);
    left->addWidget(lbVersion);
    left->addWidget(lbDesc);
    // The spare height is split 1 to 2 around the site label, while btnOK is pushed to the bottom
    // of the column.
    left->addStretch(1);
    left->addWidget(lbProjectSite);
    left->addStretch(2);
    left->addWidget(btnOK);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 12, 12, 14);
    body->setSpacing(15);
    body->addLayout(left, 1);
    body->addWidget(Memo1, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgBanner);
    layout->addWidget(bannerLine);
    layout->addLayout(body);
}

// Changes a copy of the label's palette and sets it back; WindowText is the role a QLabel draws
// its text with.
void TfrmAboutProjectOstra::setSiteColor(const QColor& color) {
    QPalette palette = lbProjectSite->palette();
    palette.setColor(QPalette::WindowText, color);
    lbProjectSite->setPalette(palette);
}

bool TfrmAboutProjectOstra::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbProjectSite) {
        switch (event->type()) {
        case QEvent::Enter:
            setSiteColor(Qt::blue);
            break;
        case QEvent::Leave:
            setSiteColor(Qt::black);
            break;
        // The label keeps receiving the mouse after a press on it, even when the pointer leaves.
        // Testing the release position lets the user drag away to call the click off. An empty
        // m_openSite is skipped because calling an empty std::function throws.
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                lbProjectSite->rect().contains(mouse->position().toPoint()) && m_openSite)
                m_openSite(siteAddress());
            break;
        }
        default:
            break;
        }
    }
    // The events are only observed here; they go on to the base class, so the label's normal
    // handling still takes place.
    return QDialog::eventFilter(watched, event);
}

void TfrmAboutProjectOstra::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; the box then stays where the user put it.
    if (!event->spontaneous())
        CenterOnScreen(this);
    QDialog::showEvent(event);
}

void ShowAboutProjectOstra(QWidget* parent) {
    // The box lives on the stack and takes its child widgets with it when exec() returns, so each
    // call starts with a fresh dialog.
    TfrmAboutProjectOstra box(parent);
    box.exec();
}

} // namespace quotarium
