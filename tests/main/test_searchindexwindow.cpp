#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/TestDatabase.h"
#include "ui/main/DataGrid.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

// The window over a file without the search index: it opens at once, the index is built in the
// background with its progress in the status bar, and searches are answered meanwhile.
class TestSearchIndexWindow : public QObject {
    Q_OBJECT
private slots:
    void buildShowsInTheStatusBarWhileSearchesGoOn();
};

void TestSearchIndexWindow::buildShowsInTheStatusBarWhileSearchesGoOn() {
    QTemporaryDir dir;
    LayOutPortableFolder(dir.path(), QString());
    SaveSettings(dir.filePath(u"quotarium.ini"_qs), FirstStartSettings());
    QList<std::pair<QString, QString>> cards;
    for (int i = 0; i < int(SearchIndexKeeper::CatchUpLimit) * 10; ++i)
        cards.append({i % 4 ? u"평범한 인용구"_qs : u"사랑은 오래 참고"_qs, u"A"_qs});
    QFile::remove(dir.filePath(u"data/quotarium.db"_qs));
    QVERIFY(CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs), cards, {u"A"_qs}));

    QStringList boxes;
    TfrmQuotariumMain::setBoxHandler(
        [&boxes](TfrmQuotariumMain::BoxKind, const QString&, const QString& text) {
            boxes << text;
            return false;
        });
    auto window = std::make_unique<TfrmQuotariumMain>(dir.path());
    auto* status = window->findChild<QLabel*>(u"StatusSearchIndex"_qs);
    QVERIFY(status);
    // What the status bar shows at each word of the index's progress.
    QList<std::pair<bool, QString>> shown;
    connect(&window->store().searchIndex(), &SearchIndexKeeper::statusChanged, this, [&shown, status] {
        shown.append({status->isVisibleTo(status->window()), status->text()});
    });
    window->show();
    window->FormActivate();
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY(shown.first().first);
    QVERIFY(shown.first().second.startsWith(u"검색 색인을 만드는 중입니다: "_qs));
    QVERIFY(window->store().searchIndex().isBuilding());

    // Meanwhile the window answers a search by reading the cards.
    auto* list = window->findChild<DataGrid*>(u"DBGridContents"_qs);
    auto* search = window->findChild<QAbstractButton*>(u"sbtnDoSearch"_qs);
    window->windowScreen().setSearchText(u"사랑"_qs);
    search->click();
    QCOMPARE(list->model()->rowCount(), cards.size() / 4);

    QTRY_VERIFY_WITH_TIMEOUT(!window->store().searchIndex().isBuilding(), 120000);
    QVERIFY(!status->isVisible());
    QCOMPARE(shown.last().first, false);
    window->windowScreen().setSearchText(u"ㅅㄹ"_qs);
    search->click();
    QCOMPARE(list->model()->rowCount(), cards.size() / 4);
    QVERIFY(boxes.isEmpty());
    window.reset();
    TfrmQuotariumMain::setBoxHandler({});
}

QTEST_MAIN(TestSearchIndexWindow)
#include "test_searchindexwindow.moc"
