/*
 * Checks the two about boxes and the text made from the program's version number. The version
 * tests feed strings to VersionText and make sure that the program's own version has the form it
 * expects. The dialog tests build a box on the stack, look up its widgets by object name, and
 * compare texts, fonts and sizes or send it mouse, key and hover events. For the site label, a
 * replaceable opener catches the address that a click would open.
 */
#include "app/Version.h"
#include "ui/dialogs/TfrmAboutProjectOstra.h"
#include "ui/dialogs/TfrmAboutQuotariumApp.h"

#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace quotarium;

namespace {

// Reads the colour a label draws its text with, from its palette. The hover test depends on the
// box changing that palette entry.
QColor SiteColor(QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void versionText_data() {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("text");
        // The first two parts make the version and the last one the build; what lies between is
        // dropped, here the 0.
        QTest::newRow("this release") << QStringLiteral("2.1.0.82") << QStringLiteral("V2.1 build 82");
        // An empty version still gives the fixed words, including the space at the end.
        QTest::newRow("no version") << QString() << QStringLiteral("V build ");
        QTest::newRow("several digits")
            << QStringLiteral("10.12.3.4567") << QStringLiteral("V10.12 build 4567");
        QTest::newRow("three parts") << QStringLiteral("2.1.7") << QStringLiteral("V2.1 build 7");
        QTest::newRow("five parts: last one is the build")
            << QStringLiteral("1.2.3.4.5") << QStringLiteral("V1.2 build 5");
        // The build needs at least three parts. With two, the last is already the minor number and
        // must not be shown twice.
        QTest::newRow("two parts carry no build") << QStringLiteral("2.1") << QStringLiteral("V2.1 build ");
        QTest::newRow("one part carries no build") << QStringLiteral("2") << QStringLiteral("V2 build ");
        // The dot at the end makes an empty fourth part. The build is then empty too and does not
        // fall back to the 0 before it.
        QTest::newRow("empty build part") << QStringLiteral("2.1.0.") << QStringLiteral("V2.1 build ");
    }

    void versionText() {
        QFETCH(QString, fileVersion);
        QFETCH(QString, text);
        QCOMPARE(VersionText(fileVersion), text);
    }

    void programCarriesAFourPartVersion() {
        const QString version = ProgramFileVersion();
        // Anchored at both ends, so exactly four numeric parts pass. The version is printed if the
        // check fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch(),
                 qPrintable(version));
    }

    void aboutBoxLayout() {
        TfrmAboutQuotariumApp box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        // Equal minimum and maximum sizes mean that the box cannot be resized.
        QCOMPARE(box.minimumSize(), QSize(334, 402));
        QCOMPARE(box.maximumSize(), QSize(334, 402));
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));

        // findChild gives null for an unknown name, so an object name changed in the dialog has to
        // be changed here as well.
        auto* title = box.findChild<QLabel*>(QStringLiteral("lbTitle"));
        QCOMPARE(title->text(), QStringLiteral("Quotarium"));
        QVERIFY(title->font().bold());
        // A size in pixels, unlike one in points, does not depend on the screen's resolution.
        QCOMPARE(title->font().pixelSize(), 19);
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lbDesc"))->text(),
                 QStringLiteral("인용구/발췌 관리 프로그램입니다."));
        QCOMPARE(box.findChild<QPushButton*>(QStringLiteral("btnConfirm"))->text(), QStringLiteral("확인"));

        const QPixmap picture = box.findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap();
        QCOMPARE(picture.size(), QSize(98, 98));
        const QImage image = picture.toImage();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // transparent background
        // A point near the middle of the 98 by 98 picture has to be opaque, so a fully transparent
        // picture does not pass.
        QCOMPARE(qAlpha(image.pixel(49, 60)), 255);
    }

    void aboutBoxShowsVersionOnShow() {
        TfrmAboutQuotariumApp box;
        box.show();
        // Read only after show(), the moment from which the label must carry the version.
        const QString shown = box.findChild<QLabel*>(QStringLiteral("lbVersion"))->text();
        QCOMPARE(shown, VersionText(ProgramFileVersion()));
        QVERIFY(shown.startsWith(u'V') && shown.contains(QStringLiteral(" build ")));
        // An empty version would pass the check above, since "V build " also starts with V and
        // contains " build ". This one rules it out.
        QVERIFY(shown != QStringLiteral("V build "));
    }

    void versionHistory() {
        TfrmAboutQuotariumApp box;
        auto* list = box.findChild<QListWidget*>(QStringLiteral("ListBoxVersion"));
        // Three releases fill the 29 lines: 0 to 8, 9 to 21 and 22 to 28. Each starts with a
        // heading and a rule, and an empty line closes the first two. The other lines checked are
        // samples, so an inserted line shifts the indexes below it.
        QCOMPARE(list->count(), 29);
        const QString rule(65, u'-');
        QCOMPARE(list->item(0)->text(), QStringLiteral("V2.1 - Voice Command - 2018.1.10"));
        QCOMPARE(list->item(1)->text(), rule);
        QCOMPARE(list->item(2)->text(), QStringLiteral("+ 음성인식 사이트와 연동하기 위한 기능과 "));
        QCOMPARE(list->item(8)->text(), QString());
        QCOMPARE(list->item(9)->text(), QStringLiteral("V2.0 - More Than Typing - 2017.10.5"));
        QCOMPARE(list->item(10)->text(), rule);
        QCOMPARE(list->item(17)->text(), QStringLiteral("* 데이터베이스 변경 (SQLite)"));
        QCOMPARE(list->item(21)->text(), QString());
        QCOMPARE(list->item(22)->text(), QStringLiteral("V1.0 - First release - 2017.5.20"));
        QCOMPARE(list->item(23)->text(), rule);
        QCOMPARE(list->item(28)->text(), QStringLiteral("+ 브라우저로 보기"));
    }

    void aboutBoxCloses_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("확인") << false;
        QTest::newRow("Esc") << true;
    }

    void aboutBoxCloses() {
        QFETCH(bool, byEsc);
        TfrmAboutQuotariumApp box;
        box.show();
        auto* list = box.findChild<QListWidget*>(QStringLiteral("ListBoxVersion"));
        // Esc is sent to the list, not to the box, so the key has to find its way from a child
        // widget up to the dialog.
        if (byEsc)
            QTest::keyClick(list, Qt::Key_Escape);
        else
            QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
        // The box lives on the stack, so closing may hide it but must not delete it.
        QVERIFY(!box.isVisible());
    }

    void ostraLayout() {
        TfrmAboutProjectOstra box;
        QCOMPARE(box.windowTitle(), QStringLiteral("Project Ostra Version Information"));
        QCOMPARE(box.minimumSize(), QSize(674, 432));
        QCOMPARE(box.maximumSize(), QSize(674, 432));
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));

        auto* name = box.findChild<QLabel*>(QStringLiteral("lbProjectname"));
        QCOMPARE(name->text(), QStringLiteral("Project Ostra"));
        QVERIFY(name->font().bold());
        QCOMPARE(name->font().pixelSize(), 21);
        auto* version = box.findChild<QLabel*>(QStringLiteral("lbVersion"));
        QCOMPARE(version->text(), QStringLiteral("Version 2"));
        QVERIFY(version->font().bold());
        QCOMPARE(version->font().pixelSize(), 15);

        const QPixmap banner = box.findChild<QLabel*>(QStringLiteral("imgBanner"))->pixmap();
        // The banner is as wide as the box, 674 pixels.
        QCOMPARE(banner.size(), QSize(674, 140));

        auto* memo = box.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->isReadOnly());
        // The scroll bar is there even if the text would fit.
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // A range, so the wording can change a little without breaking the test, while an empty or
        // much longer text still fails.
        QVERIFY(memo->document()->blockCount() >= 6 && memo->document()->blockCount() <= 10);
        QCOMPARE(box.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("확인"));
    }

    void siteLabelLooksLikeALink() {
        TfrmAboutProjectOstra box;
        box.show();
        auto* site = box.findChild<QLabel*>(QStringLiteral("lbProjectSite"));
        QCOMPARE(site->text(), QStringLiteral("https://ostra.example.org/"));
        // Ties the text on the label to the address the class gives out, so that the two cannot
        // drift apart.
        QCOMPARE(site->text(), TfrmAboutProjectOstra::siteAddress());
        QVERIFY(site->font().underline());
        QCOMPARE(site->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(SiteColor(site), QColor(Qt::black));

        // Made by hand and delivered directly, so the real mouse pointer plays no part. sendEvent
        // returns after the label has handled it, and the colour can be read at once.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(site, &enter);
        QCOMPARE(SiteColor(site), QColor(Qt::blue));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(site, &leave);
        QCOMPARE(SiteColor(site), QColor(Qt::black));
    }

    void siteClickOpensTheFamilyPage() {
        TfrmAboutProjectOstra box;
        QStringList opened;
        // Must be in place before the first click. Each address then lands in the list, where the
        // tests below can count it.
        box.setSiteOpener([&](const QString& target) { opened << target; });
        box.show();
        auto* site = box.findChild<QLabel*>(QStringLiteral("lbProjectSite"));

        // The right button goes first, while the list is still empty, so that an address it opened
        // would be noticed.
        QTest::mouseClick(site, Qt::RightButton);
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(site, Qt::LeftButton);
        QCOMPARE(opened, QStringList{QStringLiteral("https://ostra.example.org/")});
        // Other labels are not links.
        QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("lbProjectname")), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // Opening the site leaves the box on the screen.
        QVERIFY(box.isVisible());
    }

    void ostraClosesWithOk() {
        TfrmAboutProjectOstra box;
        box.show();
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QVERIFY(!box.isVisible());
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
