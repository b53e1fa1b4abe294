// Closing the window, "종료" and the backups while a restore, a text import or a source list rebuild
// is half done, through the real main window.
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/TextHelpers.h"
#include "backup/TaggedCardFile.h"
#include "commands/Commands.h"
#include "commands/OldDataImport.h"
#include "commands/SourceCommands.h"
#include "commands/TextImportCommand.h"
#include "commands/TextImportExchange.h"
#include "layout/PortableLayout.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;
using Kind = TfrmQuotariumMain::BoxKind;

const Cards SomeCards{{u"사랑은 오래 참고"_qs, u"A"_qs}, {u"it's"_qs, u"B"_qs}, {u"셋째"_qs, u"A"_qs}};
constexpr int FileCards = 10;

QString restoredCitation(int n) {
    return u"가져온 인용구 "_qs + QString::number(n);
}

// A portable folder with three cards, the automatic backup at exit on, and a tagged file of ten cards
// with a source each.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        settings.setAutoBackupOnExit(true);
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings);
        CreateTestDatabase(database(), SomeCards, {u"A"_qs, u"B"_qs});
        QByteArray bytes = TaggedFileBom().toByteArray();
        for (int n = 1; n <= FileCards; ++n)
            AppendTaggedRecord(bytes, restoredCitation(n), u"출처 "_qs + QString::number(n));
        QFile file(tagged());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString database() const { return dir.filePath(u"data/quotarium.db"_qs); }
    QString tagged() const { return dir.filePath(u"data/quotarium.tagdb"_qs); }
    QString dated() const { return dir.filePath(u"data/quotarium_"_qs + DateStamp() + u".tagdb"_qs); }
    // The cards of the dated backup; nothing when there is none.
    Cards backedUp() const {
        QFile file(dated());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        Cards cards;
        for (const QString& record : TaggedFileRecords(file.readAll())) {
            const Card card = TaggedRecordCard(record);
            cards.append({card.citation, card.source});
        }
        return cards;
    }
};

// The real window with the file dialog and the import dialog answered, a log of the status texts, and a
// hook into the next round of event handling of a run, where the user's close or Alt+S arrives.
class RunWindow : public TfrmQuotariumMain {
public:
    explicit RunWindow(const QString& folder);

    QString openName;
    QStringList importLines;
    QStringList statuses;
    std::function<void()> atNextEvents;
};

class RunScreen : public WindowScreen {
public:
    using WindowScreen::WindowScreen;

    QString askOpenFileName(const QString&, const QString&) override { return run().openName; }
    void runTextImport(TextImportExchange& exchange) override {
        exchange.lines = run().importLines;
        exchange.source = u"텍스트 출처"_qs;
        exchange.confirmed = true;
    }
    void showStatus(const QString& text) override {
        run().statuses << text;
        WindowScreen::showStatus(text);
    }
    void processEvents() override {
        if (const auto hook = std::exchange(run().atNextEvents, {}))
            hook();
        WindowScreen::processEvents();
    }

private:
    RunWindow& run() const { return static_cast<RunWindow&>(window()); }
};

RunWindow::RunWindow(const QString& folder)
    : TfrmQuotariumMain(folder,
                        [](TfrmQuotariumMain& window) { return std::make_unique<RunScreen>(window); }) {
}

QString stopQuestion(const QString& work) {
    return work + u"이 진행 중입니다. 중단하고 종료할까요?"_qs;
}
const QString RestoreWork = u"이전 버전 자료를 가져오는 작업"_qs;
const QString ImportWork = u"텍스트 파일의 인용구를 추가하는 작업"_qs;
} // namespace

class TestRunWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closingDuringARunAsks_data();
    void closingDuringARunAsks();
    void closingDuringAnImportStopsIt();
    void closingDuringARebuildWaitsForIt();
    void backupDuringARunWaitsForItsEnd_data();
    void backupDuringARunWaitsForItsEnd();

private:
    std::unique_ptr<RunWindow> open(const Folder& folder);
    QStringList texts(Kind kind) const;
    struct Box {
        Kind kind;
        QString text;
    };
    QList<Box> boxes_;
    QList<bool> answers_;
};

void TestRunWindow::init() {
    boxes_.clear();
    answers_.clear();
    TfrmQuotariumMain::setBoxHandler([this](Kind kind, const QString&, const QString& text) {
        boxes_.append({kind, text});
        return answers_.isEmpty() ? false : answers_.takeFirst();
    });
}

void TestRunWindow::cleanup() {
    TfrmQuotariumMain::setBoxHandler({});
}

std::unique_ptr<RunWindow> TestRunWindow::open(const Folder& folder) {
    auto window = std::make_unique<RunWindow>(folder.dir.path());
    window->openName = folder.tagged();
    window->show();
    window->FormActivate();
    QCoreApplication::processEvents();
    // Two cards a batch, so that the user's action arrives with the run half done.
    window->commands().oldData().setMaxBatchCards(2);
    window->commands().textImport().setMaxBatchCards(2);
    return window;
}

QStringList TestRunWindow::texts(Kind kind) const {
    QStringList out;
    for (const Box& box : boxes_)
        if (box.kind == kind)
            out << box.text;
    return out;
}

void TestRunWindow::closingDuringARunAsks_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("stop");
    QTest::newRow("closing the window, stopped") << false << true;
    QTest::newRow("closing the window, not stopped") << false << false;
    QTest::newRow("종료, stopped") << true << true;
    QTest::newRow("종료, not stopped") << true << false;
}

void TestRunWindow::closingDuringARunAsks() {
    // The user closes the window while a restore has stored two cards of ten.
    QFETCH(bool, byMenu);
    QFETCH(bool, stop);
    Folder folder;
    auto window = open(folder);
    RunWindow* w = window.get();
    window->atNextEvents = [w, byMenu] {
        QTimer::singleShot(0, w, [w, byMenu] {
            if (byMenu)
                ActionNamed(*w, u"mmTerminate"_qs)->trigger();
            else
                w->close();
        });
    };
    answers_ = {true, stop};
    ActionNamed(*window, u"mmLoadOldVersionData"_qs)->trigger();

    const QString asked = u"Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?"_qs;
    QCOMPARE(texts(Kind::Question), (QStringList{asked, stopQuestion(RestoreWork)}));
    const int restored = stop ? 2 : FileCards;
    // The run's own count comes at its end, stopped or not.
    QCOMPARE(texts(Kind::Message), QStringList{QString::number(restored) + u"개 인용구를 불러왔습니다."_qs});
    const Cards stored = ReadCards(folder.database());
    QCOMPARE(stored.size(), SomeCards.size() + restored);
    QCOMPARE(stored.last().first, restoredCitation(restored));
    if (!stop) {
        // The window stays, and nothing was backed up.
        QTest::qWait(20);
        QVERIFY(window->isVisible());
        QVERIFY(!QFile::exists(folder.dated()));
        QVERIFY(window->close());
    }
    // The exit backup holds every card of the database, and the exit goes through.
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(folder.backedUp(), ReadCards(folder.database()));
    QCOMPARE(texts(Kind::Message).size(), 1);
    QVERIFY(texts(Kind::PlatformError).isEmpty());
}

void TestRunWindow::closingDuringAnImportStopsIt() {
    Folder folder;
    auto window = open(folder);
    for (int n = 1; n <= FileCards; ++n)
        window->importLines << u"줄 "_qs + QString::number(n);
    RunWindow* w = window.get();
    window->atNextEvents = [w] { QTimer::singleShot(0, w, [w] { w->close(); }); };
    answers_ = {true};
    ActionNamed(*window, u"mmOpenCitationTextFile"_qs)->trigger();

    QCOMPARE(texts(Kind::Question), QStringList{stopQuestion(ImportWork)});
    QVERIFY(window->statuses.contains(u"2개 인용구를 추가했습니다."_qs));
    QCOMPARE(ReadCards(folder.database()).size(), SomeCards.size() + 2);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(folder.backedUp(), ReadCards(folder.database()));
}

void TestRunWindow::closingDuringARebuildWaitsForIt() {
    // A rebuild is not stopped half way: the window closes once the list is whole.
    Folder folder;
    auto window = open(folder);
    RunWindow* w = window.get();
    window->commands().sources().setEventIntervalMs(0);
    window->atNextEvents = [w] { QTimer::singleShot(0, w, [w] { w->close(); }); };
    answers_ = {true};
    ActionNamed(*window, u"mmRemakeSourceList"_qs)->trigger();

    // Nothing to answer: the user is told, and the rebuild goes on.
    QCOMPARE(texts(Kind::Question).size(), 1);
    const QString waiting = u"출처 목록을 다시 만드는 작업이 끝나면 종료합니다."_qs;
    const QString rebuilt = u"출처 목록을 지우고 다시 만들었습니다."_qs;
    QVERIFY(window->statuses.contains(waiting));
    QVERIFY(window->statuses.indexOf(waiting) < window->statuses.indexOf(rebuilt));
    QCOMPARE(ReadSourceList(folder.database()), (QStringList{u"A"_qs, u"B"_qs}));
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(folder.backedUp(), SomeCards);
}

void TestRunWindow::backupDuringARunWaitsForItsEnd_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("Alt+S") << QString();
    QTest::newRow("자료 저장하기 (list popup)") << u"pmSaveDataNow"_qs;
}

void TestRunWindow::backupDuringARunWaitsForItsEnd() {
    QFETCH(QString, item);
    Folder folder;
    auto window = open(folder);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    RunWindow* w = window.get();
    bool writtenMeanwhile = true;
    QString statusMeanwhile;
    window->atNextEvents = [&, w] {
        QTimer::singleShot(0, w, [&, w] {
            if (item.isEmpty())
                QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
            else
                ActionNamed(*w, item)->trigger();
            // Twice: one backup all the same.
            ActionNamed(*w, u"mmSaveAllDataNow"_qs)->trigger();
            writtenMeanwhile = QFile::exists(folder.dated());
            statusMeanwhile = w->statuses.last();
        });
    };
    answers_ = {true};
    ActionNamed(*window, u"mmLoadOldVersionData"_qs)->trigger();
    QVERIFY(!writtenMeanwhile);
    QCOMPARE(statusMeanwhile, RestoreWork + u"이 끝나면 Backup 합니다."_qs);

    // The count first, then the backup of every card, reported as usual.
    const QString report = u"자료를 "_qs + folder.dated() + u" 이름으로 Backup 했습니다."_qs;
    QTRY_COMPARE(texts(Kind::Message),
                 (QStringList{QString::number(FileCards) + u"개 인용구를 불러왔습니다."_qs, report}));
    QCOMPARE(ReadCards(folder.database()).size(), SomeCards.size() + FileCards);
    QCOMPARE(folder.backedUp(), ReadCards(folder.database()));
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestRunWindow)
#include "test_runwindow.moc"
