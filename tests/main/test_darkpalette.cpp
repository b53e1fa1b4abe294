/*
 * Checks that text stays readable in the lists, the status panel and the search box, first by
 * asking the colour functions directly and then by measuring the pixels of a drawn window. The two
 * dark palettes feed both kinds of check, and MinimumContrast is the common limit. For drawn
 * areas, drawnText() compares a pixel free of text with the most contrasting pixel inside. The
 * palette belongs to the whole application, so cleanup() resets it after each test; the light
 * palette test relies on that.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "support/TestDatabase.h"
#include "ui/main/DataGrid.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/widgets/ReadableColours.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// A dark theme as Adwaita's dark variant gives it.
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xEE, 0xEE, 0xEC);
    // The disabled group keeps its default colours; the tests read the active one.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
        p.setColor(group, QPalette::AlternateBase, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, window);
        p.setColor(group, QPalette::ToolTipText, text);
    }
    return p;
}

// A dark palette with a pale selection colour and a dim text colour, so that the palette's own
// pairs do not read well together.
QPalette darkPaletteWithPaleSelection() {
    // White on this pale blue reaches a ratio of about 1.8 to 1 by the WCAG formula, so the list
    // has to change one of the two colours to be readable.
    QPalette p = darkPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, QColor(0x70, 0x70, 0x70));
        p.setColor(group, QPalette::Highlight, QColor(0xA0, 0xC0, 0xFF));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// Three cards and three sources. The window test uses their rows: the last card is the selected
// one, and among the sources the first.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SaveSettings(dir.filePath(u"quotarium.ini"_s), FirstStartSettings());
        CreateTestDatabase(dir.filePath(u"data/quotarium.db"_s),
                           {{u"배우고 때로 익히면 또한 기쁘지 아니한가"_s, u"논어"_s},
                            {u"천 리 길도 한 걸음부터"_s, u"노자"_s},
                            {u"Mmm WWW ||| 읽히는가"_s, u"맹자"_s}},
                           {u"논어"_s, u"노자"_s, u"맹자"_s});
    }
};

// The background of a drawn widget area (taken at its right edge, where no text reaches) and the
// most contrasting pixel inside it: the text as drawn.
struct DrawnText {
    QColor background;
    // 1.0 is the ratio of a colour with itself, the lowest there is, so an area without text keeps
    // this value and fails the limit.
    double contrast = 1.0;
};

// The outermost pixels are left out so that a frame or grid line does not count as text. For an
// area from x = 0 to 99 the background is taken at x = 98, halfway down, and the columns 1 to 97
// are searched. The text must leave the right edge free, or its own colour would be taken for the
// background.
DrawnText drawnText(const QImage& image, const QRect& area) {
    DrawnText drawn;
    drawn.background = image.pixelColor(area.right() - 1, area.center().y());
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        for (int x = area.left() + 1; x < area.right() - 1; ++x)
            drawn.contrast =
                std::max(drawn.contrast, ContrastRatio(image.pixelColor(x, y), drawn.background));
    }
    return drawn;
}

// visualRect() counts from the viewport's corner, so the viewport is grabbed and not the whole
// grid with its headers.
DrawnText drawnCell(DataGrid* grid, int row, int column) {
    return drawnText(grid->viewport()->grab().toImage(), grid->visualRect(grid->model()->index(row, column)));
}

QString describe(const DrawnText& drawn) {
    return u"background %1, contrast %2"_s.arg(drawn.background.name()).arg(drawn.contrast);
}

} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT

private slots:
    // Without this a dark palette would stay set for the tests that follow, and the light palette
    // test would fail at its first check.
    void cleanup() { QApplication::setPalette(QPalette()); }

    // Under a dark palette every cell of both lists reads: the text stands out from its background.
    void listCellsReadUnderDarkPalettes_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("Adwaita dark") << darkPalette();
        QTest::newRow("pale selection, dim text") << darkPaletteWithPaleSelection();
        QPalette brightSelection = darkPalette();
        // Changes the active group alone, which is the group the selected card's text is compared
        // with below.
        brightSelection.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
        QTest::newRow("bright selection") << brightSelection;
    }
    void listCellsReadUnderDarkPalettes() {
        QFETCH(QPalette, palette);
        // Makes sure the row really tests the dark rules and not the fixed light colours.
        QVERIFY(!IsLightPalette(palette));
        // Two lists, selected or not, during a search or not: 8 combinations a palette.
        for (const auto kind : {DataGrid::Kind::Cards, DataGrid::Kind::Sources}) {
            for (const bool selected : {false, true}) {
                for (const bool search : {false, true}) {
                    const auto colors = DataGrid::cellColors(kind, selected, search, palette);
                    const double contrast = ContrastRatio(colors.text, colors.background);
                    QVERIFY2(contrast >= MinimumContrast,
                             qPrintable(u"%1 %2 %3: %4 on %5 = %6"_s.arg(int(kind))
                                            .arg(selected)
                                            .arg(search)
                                            .arg(colors.text.name(), colors.background.name())
                                            .arg(contrast)));
                }
            }
            // The marked rows stay told apart from the others.
            QVERIFY(DataGrid::cellColors(kind, true, false, palette).background !=
                    DataGrid::cellColors(kind, false, false, palette).background);
        }
        // The selected card keeps the theme's selection text; its background gives way where needed.
        QCOMPARE(DataGrid::cellColors(DataGrid::Kind::Cards, true, false, palette).text,
                 palette.color(QPalette::Active, QPalette::HighlightedText));
        // Cards found by a search must also differ from cards in the plain list.
        QVERIFY(DataGrid::cellColors(DataGrid::Kind::Cards, false, true, palette).background !=
                DataGrid::cellColors(DataGrid::Kind::Cards, false, false, palette).background);
    }

    // The lists, the status panel and the focused search box as the window draws them under a dark
    // palette.
    void windowReadsUnderDarkPalette() {
        // Set before the window is created, so that its widgets are built under the dark palette.
        QApplication::setPalette(darkPalette());
        Folder folder;
        TfrmQuotariumMain window(folder.dir.path());
        window.resize(1000, 500);
        window.show();
        QVERIFY(window.FormActivate());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* cards = window.findChild<DataGrid*>(u"DBGridContents"_s);
        auto* sources = window.findChild<DataGrid*>(u"DBGridSources"_s);
        // The checks below use the card rows 0 to 2.
        QCOMPARE(cards->model()->rowCount(), 3);

        // A failed QVERIFY2 returns from the lambda alone: the test is marked as failed, but the
        // remaining areas are still measured and reported.
        const auto check = [](const DrawnText& drawn, const char* what) {
            QVERIFY2(drawn.contrast >= MinimumContrast,
                     qPrintable(QString::fromLatin1(what) + u": "_s + describe(drawn)));
        };
        for (const bool search : {false, true}) {
            // Switches the search colours without running a search, so the same three cards stay
            // in place for both rounds.
            window.windowScreen().setSearchActive(search);
            check(drawnCell(cards, 0, 1), "card");
            check(drawnCell(cards, 1, 2), "card's source");
            check(drawnCell(cards, 2, 1), "selected card");
        }
        window.windowScreen().setSearchActive(false);
        check(drawnCell(sources, 0, 1), "selected source");
        check(drawnCell(sources, 1, 1), "source");

        window.ShowStatus(u"Mmm WWW 출처를 복사했습니다. : 논어"_s);
        auto* status = window.findChild<QLabel*>(u"StatusPanel1"_s);
        const QImage statusImage = status->grab().toImage();
        // Measures the whole label, so the text has to be shorter than the panel for the right
        // edge to show the background.
        check(drawnText(statusImage, statusImage.rect()), "status panel");

        auto* search = window.findChild<QLineEdit*>(u"edSearch"_s);
        search->setText(u"Mmm WWW 걸음"_s);
        search->setFocus();
        // Focus may arrive after a few events, and the colour checked next is the one the box has
        // while focused.
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(search->palette().color(QPalette::Base), SoftHighlight(darkPalette()));
        QVERIFY(ContrastRatio(search->palette().color(QPalette::Text),
                              search->palette().color(QPalette::Base)) >= MinimumContrast);
    }

    // Under the default light palette the lists keep their own colours.
    void lightPaletteKeepsTheListColours() {
        const QPalette light = QApplication::palette();
        // Holds because cleanup() has put the default palette back and that default is a light
        // one.
        QVERIFY(IsLightPalette(light));
        // The plain background is the palette's own Base; the two blues are fixed colours of the
        // lists.
        const QColor window = light.color(QPalette::Active, QPalette::Base);
        const QColor lightBlue(0xDF, 0xEF, 0xFF);
        const QColor selectedCard(0x5A, 0x7B, 0xAE);
        struct Case {
            DataGrid::Kind kind;
            bool selected;
            bool search;
            QColor background;
            QColor text;
        };
        // For cards the selection wins over the search colour. A selected source has the light
        // blue that marks a found card in the other list, and sources ignore the search.
        const Case cases[] = {
            {DataGrid::Kind::Cards, true, false, selectedCard, Qt::white},
            {DataGrid::Kind::Cards, true, true, selectedCard, Qt::white},
            {DataGrid::Kind::Cards, false, false, window, Qt::black},
            {DataGrid::Kind::Cards, false, true, lightBlue, Qt::black},
            {DataGrid::Kind::Sources, true, false, lightBlue, Qt::black},
            {DataGrid::Kind::Sources, false, true, window, Qt::black},
        };
        for (const Case& c : cases) {
            const auto colors = DataGrid::cellColors(c.kind, c.selected, c.search, light);
            QCOMPARE(colors.background, c.background);
            QCOMPARE(colors.text, c.text);
        }
        // The focused search box takes its background from the same function, so it matches the
        // found cards.
        QCOMPARE(SoftHighlight(light), lightBlue);
    }

    // The colour rules themselves.
    void readableColours_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::newRow("black on near-black") << QColor(Qt::black) << QColor(0x2D, 0x2D, 0x2D);
        QTest::newRow("blue on near-black") << QColor(0x00, 0x00, 0xFF) << QColor(0x2D, 0x2D, 0x2D);
        QTest::newRow("steel blue on near-black") << QColor(0x0F, 0x64, 0xAA) << QColor(0x2D, 0x2D, 0x2D);
        QTest::newRow("yellow on white") << QColor(0xFF, 0xFF, 0x00) << QColor(Qt::white);
        // The two greys almost coincide, and the background is near the middle, where neither
        // direction offers much contrast to spare.
        QTest::newRow("grey on mid-grey") << QColor(0x80, 0x80, 0x80) << QColor(0x76, 0x76, 0x76);
        QTest::newRow("already readable") << QColor(0xEE, 0xEE, 0xEC) << QColor(0x2D, 0x2D, 0x2D);
    }
    void readableColours() {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        const QColor readable = ReadableOn(colour, background);
        // Names the resulting colour and its background on failure, since the input colour alone
        // would not show what the function chose.
        QVERIFY2(ContrastRatio(readable, background) >= MinimumContrast,
                 qPrintable(readable.name() + u" on "_s + background.name()));
        // A colour that reads already is kept; one that does not keeps its side of the background.
        if (ContrastRatio(colour, background) >= MinimumContrast)
            QCOMPARE(readable, colour);
        else
            QVERIFY(readable != QColor(Qt::white) && readable != QColor(Qt::black));
        // The two ends of the scale. With black at luminance 0 and white at 1, the ratio is (1 +
        // 0.05) / (0 + 0.05) = 21.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        // drawnText() starts from this value as the contrast of an area without text.
        QCOMPARE(ContrastRatio(background, background), 1.0);
    }
};

QTEST_MAIN(TestDarkPalette)
#include "test_darkpalette.moc"
