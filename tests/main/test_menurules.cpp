#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/MainCommands.h"
#include "ui/main/MainMenus.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

// A row may carry a rule that enables its item from the program's state; the rule is asked again when
// a menu is about to show and when the store's counts change. Rows without one stay enabled.
class TestMenuRules : public QObject {
    Q_OBJECT
private slots:
    void ruleFollowsStateWhenMenuShowsAndCountsChange();
};

void TestMenuRules::ruleFollowsStateWhenMenuShowsAndCountsChange() {
    QTemporaryDir dir;
    LayOutPortableFolder(dir.path(), QString());
    SaveSettings(dir.filePath(u"quotarium.ini"_qs), FirstStartSettings());
    CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs), {{u"first"_qs, u"A"_qs}}, {u"A"_qs});
    TfrmQuotariumMain::setBoxHandler([](auto, const QString&, const QString&) { return false; });
    TfrmQuotariumMain window(dir.path());
    QVERIFY(window.FormActivate());

    bool allowed = false;
    int runs = 0;
    MenuRow ruled;
    ruled.name = u"tstRuled"_qs;
    ruled.caption = u"ruled"_qs;
    ruled.run = [&runs](MenuTargets&) { ++runs; };
    ruled.enabledWhen = [&allowed](MenuTargets&) { return allowed; };
    MenuRow plain;
    plain.name = u"tstPlain"_qs;
    plain.caption = u"plain"_qs;
    plain.run = [](MenuTargets&) {};
    const QList<MenuTable> tables{{u"test"_qs, false, {ruled, plain}}};

    QMenuBar bar;
    MainMenus menus;
    menus.build(&bar, &bar, tables);
    MainCommands dialogs(window);
    menus.connectCommands({window.commands(), dialogs, window});
    QAction* ruledItem = ActionNamed(bar, u"tstRuled"_qs);
    QAction* plainItem = ActionNamed(bar, u"tstPlain"_qs);
    QMenu* menu = bar.actions().constFirst()->menu();

    QVERIFY(!ruledItem->isEnabled());
    QVERIFY(plainItem->isEnabled());
    ruledItem->trigger();
    QCOMPARE(runs, 0);

    // Asked again as the menu opens.
    allowed = true;
    QVERIFY(!ruledItem->isEnabled());
    emit menu->aboutToShow();
    QVERIFY(ruledItem->isEnabled());
    ruledItem->trigger();
    QCOMPARE(runs, 1);

    // Asked again when the counts change, with no menu open.
    allowed = false;
    QVERIFY(window.store().InsertCard({.citation = u"second"_qs, .source = u"A"_qs}));
    window.store().RefreshLists();
    QVERIFY(!ruledItem->isEnabled());
    QVERIFY(plainItem->isEnabled());
    TfrmQuotariumMain::setBoxHandler({});
}

QTEST_MAIN(TestMenuRules)
#include "test_menurules.moc"
