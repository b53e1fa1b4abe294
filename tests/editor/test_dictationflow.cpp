#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/WebPageLinks.h"
#include "layout/PortableLayout.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/dialogs/TfrmAboutProjectOstra.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/editor/DictationController.h"
#include "ui/main/DataGrid.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/widgets/UpDownArrows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// A portable folder with two cards.
struct Folder {
    // The folder is deleted together with this object, so a test declares its Folder before its
    // window: locals are destroyed in reverse order, and the window goes first.
    QTemporaryDir dir;
    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SaveSettings(dir.filePath(u"quotarium.ini"_s), FirstStartSettings());
        // The two cards take rows 0 and 1 of the grid, which is why the tests look for newly
        // dictated cards from row 2 on.
        CreateTestDatabase(dir.filePath(u"data/quotarium.db"_s),
                           {{u"첫 인용"_s, u"논어"_s}, {u"둘째"_s, u"맹자"_s}}, {u"논어"_s, u"맹자"_s});
    }
};

// Opens the main window on the folder. FormActivate() is called directly rather than left to the
// window system, and pending events are processed so that callers can start clicking at once. Only
// the path is handed over, so the folder has to outlive the returned window.
std::unique_ptr<TfrmQuotariumMain> openWindow(const Folder& folder) {
    auto window = std::make_unique<TfrmQuotariumMain>(folder.dir.path());
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    return window;
}

} // namespace

// Records the addresses handed to QDesktopServices in the order they arrive. It has to be a
// QObject with open() as a slot, because setUrlHandler() finds the method by its name at run time.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class TestDictationFlow : public QObject {
    Q_OBJECT

private:
    UrlCatcher m_urls;

private slots:
    void initTestCase() {
        // Covers the https scheme only; an address with another scheme would not reach m_urls and
        // would show up as a missing entry in the count.
        QDesktopServices::setUrlHandler(u"https"_s, &m_urls, "open");
        // Answers false to any message box at once, so that none waits for a person or becomes the
        // active modal widget in place of the editor.
        TfrmQuotariumMain::setBoxHandler(
            [](TfrmQuotariumMain::BoxKind, const QString&, const QString&) { return false; });
    }
    void cleanupTestCase() {
        // The handler refers to m_urls, a member of this object, so it is withdrawn before the
        // object goes away.
        QDesktopServices::unsetUrlHandler(u"https"_s);
        TfrmQuotariumMain::setBoxHandler({});
    }

    // Card after card by voice: with continuous input on, "저장해" saves the card, the editor comes
    // back for the next one with automatic paste still running, and "취소해" ends the cycle.
    void dictatingCardAfterCard() {
        Folder folder;
        auto window = openWindow(folder);
        QGuiApplication::clipboard()->clear();

        // Five phrases make three openings: text and save, text and save, then cancel alone. The
        // line break ending the first phrase matters: that card is expected with neither the break
        // nor an added point, while the second one gets its point.
        const QStringList spoken = {u"배우고 때로 익히면 또한 기쁘지 아니한가\r\n"_s, u"저장해"_s,
                                    u"벗이 먼 곳에서 찾아오면 즐겁다"_s, u"저장해"_s, u"취소해"_s};
        int said = 0;
        int openings = 0;
        QStringList seenAtOpening;
        bool wasOpen = false;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
            const bool open = editor && editor->isVisible();
            // True only on the tick where the editor has newly appeared, so an opening is counted
            // once however many ticks it stays up.
            if (open && !wasOpen) {
                ++openings;
                const auto& ui = editor->controls();
                if (openings == 1) {
                    // click() emits clicked() as a user's press does; setChecked() would not.
                    ui.ckbPasteEvery->click();
                    ui.ckbAddPointTail->setChecked(true);
                    ui.ckbAddSpaceTail->setChecked(true);
                    ui.ckbUseVoiceCommand->setChecked(true);
                    // One step down leaves the paste interval at 1000 ms, the middle number of the
                    // "1 1000 1" expected below.
                    ui.UpDown1->stepBy(-1);
                }
                // Taken at each opening although the options are set only in the first, so equal
                // entries show that timer, interval and voice commands carry over from card to
                // card.
                seenAtOpening << u"%1 %2 %3"_s.arg(ui.TimerPaste->isActive())
                                     .arg(ui.TimerPaste->interval())
                                     .arg(ui.ckbUseVoiceCommand->isChecked());
            }
            wasOpen = open;
            // The next phrase once the clipboard is empty again, as a speaker who waits for the last
            // one to arrive.
            if (open && said < spoken.size() && QGuiApplication::clipboard()->text().isEmpty())
                QGuiApplication::clipboard()->setText(spoken.at(said++));
        });
        driver.start();

        window->findChild<QCheckBox*>(u"ckbContinurousInput"_s)->click();
        window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_s)->click();
        // The last phrase counts as said as soon as it is on the clipboard, with the editor still
        // up, so !wasOpen is needed to wait until the cancel has closed it.
        QTRY_VERIFY_WITH_TIMEOUT(said == spoken.size() && !wasOpen && openings == 3, 20000);
        driver.stop();

        QCOMPARE(seenAtOpening, QStringList(3, u"1 1000 1"_s));
        auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_s);
        // Two cards from the folder plus two saved ones; the cancelled third opening adds none.
        QCOMPARE(cards->model()->rowCount(), 4);
        QCOMPARE(cards->model()->index(2, 1).data().toString(), u"배우고 때로 익히면 또한 기쁘지 아니한가"_s);
        QCOMPARE(cards->model()->index(3, 1).data().toString(), u"벗이 먼 곳에서 찾아오면 즐겁다."_s);
        // No phrase names a source, so the card must have got this one from the editor's source
        // setting and kept it through the second opening.
        QCOMPARE(cards->model()->index(3, 2).data().toString(), u"맹자"_s);
        // The closed editor still exists as a child of the window. Its paste timer must have
        // stopped, or it would go on taking whatever is copied.
        auto* editor = window->findChild<TfrmAddModifyCitation*>();
        QVERIFY(!editor->controls().TimerPaste->isActive());
    }

    // Phrases spoken right after "저장해" or "취소해" are not lost: with continuous input the editor
    // that comes back for the next card takes them; otherwise they stay on the clipboard.
    void phraseAfterVoiceCloseIsKept_data() {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<bool>("afterClosing"); // the third phrase comes once the editor has closed
        QTest::addColumn<QStringList>("newCards");
        QTest::addColumn<QString>("clipboardAfter");
        const QString third = u"넷째 카드의 첫 문장이다"_s;
        // Stored cards end in the point, without the space that the tail option adds; the editor's
        // own text, checked further down, still has that space.
        const QStringList twoCards = {u"셋째 카드다."_s, third + u'.'};
        QTest::newRow("save, same tick, continuous") << true << u"저장해"_s << false << twoCards << QString();
        QTest::newRow("save, closed, continuous") << true << u"저장해"_s << true << twoCards << QString();
        QTest::newRow("save, one card")
            << false << u"저장해"_s << false << QStringList{u"셋째 카드다."_s} << third;
        // Cancel ends the cycle even with continuous input on, so no editor comes back and the
        // third phrase has to remain on the clipboard.
        QTest::newRow("cancel, continuous") << true << u"취소해"_s << false << QStringList() << third;
    }
    void phraseAfterVoiceCloseIsKept() {
        QFETCH(bool, continuous);
        QFETCH(QString, closing);
        QFETCH(bool, afterClosing);
        QFETCH(QStringList, newCards);
        QFETCH(QString, clipboardAfter);
        Folder folder;
        auto window = openWindow(folder);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();

        // The paste timer is set to a minute and ticked by hand, so the phrases of one opening all come
        // between two ticks, as they do when they are spoken a quarter of a second apart.
        int openings = 0;
        bool wasOpen = false;
        QString nextCardAtFirstTick;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
            const bool open = editor && editor->isVisible();
            // The handler acts only on a fresh opening and plays that opening's whole script in
            // one call.
            const bool opened = open && !wasOpen;
            wasOpen = open;
            if (!opened)
                return;
            ++openings;
            const auto& ui = editor->controls();
            if (openings == 1) {
                ui.ckbPasteEvery->click();
                ui.ckbAddPointTail->setChecked(true);
                ui.ckbAddSpaceTail->setChecked(true);
                ui.ckbUseVoiceCommand->setChecked(true);
                ui.UpDown1->stepBy(60);
                // Each setText() replaces the one before, so the earlier phrases can reach the
                // card only if the editor collects them as the clipboard changes, not when it
                // ticks.
                clipboard->setText(u"셋째 카드다"_s);
                clipboard->setText(closing);
                if (!afterClosing)
                    clipboard->setText(u"넷째 카드의 첫 문장이다"_s);
                editor->dictation().TimerPasteTimer();
                if (afterClosing) {
                    // In a lambda QVERIFY returns from the lambda only: the failure is recorded,
                    // but the test body carries on to its own wait.
                    QVERIFY(!editor->isVisible());
                    clipboard->setText(u"넷째 카드의 첫 문장이다"_s);
                }
                // The tick may just have closed the editor. Reading the state again lets the next
                // opening count as new even if it comes before the driver fires again.
                wasOpen = editor->isVisible();
            } else if (openings == 2) {
                // No option is set in this opening, so the point and space in the captured text
                // come from the first one. The text is read before the save command closes the
                // editor.
                editor->dictation().TimerPasteTimer();
                nextCardAtFirstTick = ui.memoCitation->text();
                clipboard->setText(u"저장해"_s);
                editor->dictation().TimerPasteTimer();
                wasOpen = editor->isVisible();
            } else {
                clipboard->setText(u"취소해"_s);
                editor->dictation().TimerPasteTimer();
                wasOpen = editor->isVisible();
            }
        });
        driver.start();

        if (continuous)
            window->findChild<QCheckBox*>(u"ckbContinurousInput"_s)->click();
        window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_s)->click();
        // Two new cards take three openings, the third being the one that cancels; the other rows
        // end after the first.
        const int expectedOpenings = newCards.size() == 2 ? 3 : 1;
        QTRY_VERIFY_WITH_TIMEOUT(openings == expectedOpenings && !wasOpen, 20000);
        driver.stop();

        if (newCards.size() == 2)
            QCOMPARE(nextCardAtFirstTick, u"넷째 카드의 첫 문장이다. "_s);
        auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_s);
        QStringList added;
        for (int row = 2; row < cards->model()->rowCount(); ++row)
            added << cards->model()->index(row, 1).data().toString();
        QCOMPARE(added, newCards);
        QCOMPARE(clipboard->text(), clipboardAfter);
    }

    // Continuous input switched off after a spoken save: no editor comes back, the phrase after the
    // save stays on the clipboard, and a later opening for a new card does not take it or whatever
    // was copied meanwhile.
    void keptPhraseLetGoWhenContinuousInputEnds() {
        Folder folder;
        auto window = openWindow(folder);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        auto* continuous = window->findChild<QCheckBox*>(u"ckbContinurousInput"_s);
        auto* addButton = window->findChild<QToolButton*>(u"sbtnAddCitationWithSourceSelected"_s);

        int openings = 0;
        bool wasOpen = false;
        QString clipboardAfterSave;
        // Differs from the empty text expected at the end, so the comparison cannot pass if the
        // second opening never ran.
        QString secondCardAtFirstTick = u"(not opened)"_s;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TfrmAddModifyCitation*>(QApplication::activeModalWidget());
            const bool open = editor && editor->isVisible();
            const bool opened = open && !wasOpen;
            wasOpen = open;
            if (!opened)
                return;
            ++openings;
            const auto& ui = editor->controls();
            if (openings == 1) {
                ui.ckbPasteEvery->click();
                ui.ckbUseVoiceCommand->setChecked(true);
                ui.UpDown1->stepBy(60);
                clipboard->setText(u"셋째 카드다"_s);
                clipboard->setText(u"저장해"_s);
                clipboard->setText(u"넷째 카드의 첫 문장이다"_s);
                editor->dictation().TimerPasteTimer();
                // Switches continuous input off inside the same handler call as the save, before
                // control returns to the event loop. The body clicks it on before the first
                // opening and on again before the second.
                continuous->click();
                // Has to be read before the next line puts unrelated text on the clipboard.
                clipboardAfterSave = clipboard->text();
                clipboard->setText(u"다른 데서 복사한 글"_s);
            } else {
                // This tick must bring in neither the kept phrase nor the unrelated text, both of
                // which came before this opening.
                editor->dictation().TimerPasteTimer();
                secondCardAtFirstTick = ui.memoCitation->text();
                clipboard->setText(u"취소해"_s);
                editor->dictation().TimerPasteTimer();
            }
            wasOpen = editor->isVisible();
        });
        driver.start();

        continuous->click();
        addButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(openings == 1 && !wasOpen, 20000);
        QCOMPARE(clipboardAfterSave, u"넷째 카드의 첫 문장이다"_s);
        continuous->click();
        addButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(openings == 2 && !wasOpen, 20000);
        driver.stop();
        QCOMPARE(secondCardAtFirstTick, QString());
        auto* cards = window->findChild<DataGrid*>(u"DBGridContents"_s);
        // Two cards from the folder and the one saved by voice; the second opening was cancelled.
        QCOMPARE(cards->model()->rowCount(), 3);
    }

    void siteMenuOpensNinePages() {
        Folder folder;
        auto window = openWindow(folder);
        QMenu* sites = nullptr;
        for (QAction* top : window->menuBar()->actions()) {
            if (top->text() == u"사이트"_s)
                sites = top->menu();
        }
        // Stops here if no top-level menu bears that title, before the null pointer is used.
        QVERIFY(sites);
        QStringList names;
        for (QAction* item : sites->actions())
            names << (item->isSeparator() ? u"-"_s : item->objectName());
        QCOMPARE(names, QStringList({u"N24"_s, u"mmPeltasTistory"_s, u"L2"_s, u"-"_s, u"mmSpeechtexter"_s,
                                     u"mmVoicenotbook"_s, u"mmSpeechnotes"_s, u"mmSpeechlogger"_s,
                                     u"mmDictation"_s, u"mmGoogleVoiceRecognition"_s}));

        ActionNamed(*window, u"mmAlwaysOntop"_s)->trigger();
        QVERIFY(window->windowScreen().isAlwaysOnTop());
        // The catcher is shared by the whole test object, so earlier addresses are dropped before
        // counting.
        m_urls.opened.clear();
        for (QAction* item : sites->actions()) {
            if (!item->isSeparator())
                item->trigger();
        }
        QVERIFY(window->windowScreen().isAlwaysOnTop()); // opening a page leaves stay-on-top alone
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        const QString site = TfrmAboutProjectOstra::siteAddress();
        QCOMPARE(m_urls.opened.size(), 9);
        QCOMPARE(m_urls.opened.at(0), site);
        QVERIFY(m_urls.opened.at(1).startsWith(site));
        QCOMPARE(QUrl(m_urls.opened.at(2)).path(), u"/ostra"_s);
        QVERIFY(m_urls.opened.at(2).startsWith(site));
        // The speech pages: the same addresses as the editor's list, in its order.
        auto* editor = new TfrmAddModifyCitation(window.get());
        QComboBox* list = editor->controls().cbVoiceRecogSites;
        // Three pages come before the separator, which opens nothing, so the speech pages begin at
        // index 3: list item 0 matches address 3 and item 5 matches address 8.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(m_urls.opened.at(3 + i), list->itemText(i));
        // Two addresses are also checked literally, since the loop above would still pass if menu
        // and list shared the same wrong one.
        QCOMPARE(m_urls.opened.at(6), u"https://speechlogger.appspot.com/en/"_s);
        QCOMPARE(m_urls.opened.at(8), u"https://www.google.com/intl/en/chrome/demos/speech.html"_s);
        for (const QString& address : std::as_const(m_urls.opened))
            QVERIFY2(QUrl(address, QUrl::StrictMode).isValid() && address.startsWith(u"https://"_s),
                     qPrintable(address));
        window->windowScreen().leaveAlwaysOnTop();
    }
};

// The Q_OBJECT classes are defined in this source file, so the moc output has to be included after
// them for their slots and meta-objects to be built.
QTEST_MAIN(TestDictationFlow)
#include "test_dictationflow.moc"
