#include "commands/TrashCommands.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "ui/dialogs/TfrmTrash.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <ctime>

using namespace quotarium;

namespace {
// Three cards in the trash: 1 and 3 deleted one by one, then 2 with the emptying.
struct Fixture : StoreFixture {
    FakeScreen screen;
    std::unique_ptr<TrashCommands> trash;
    std::unique_ptr<TfrmTrash> dialog;

    Fixture() {
        if (!open(
                {{u"사과 한 알"_qs, u"A"_qs}, {u"line\nbreak"_qs, u"B"_qs}, {u"바나나"_qs, u"<b>C</b>"_qs}}))
            return;
        // All in the same second.
        store->history().setClock([] { return qint64(1'700'000'000); });
        if (!store->DeleteCard(u"1"_qs) || !store->DeleteCard(u"3"_qs) || !store->EmptyCards())
            return;
        trash = std::make_unique<TrashCommands>(*store, screen);
        dialog = std::make_unique<TfrmTrash>(*trash);
        dialog->show();
    }
    QTreeWidget* list() const { return dialog->findChild<QTreeWidget*>(u"lvTrash"_qs); }
    QPushButton* button(const QString& name) const { return dialog->findChild<QPushButton*>(name); }
    QStringList shownKeys() const {
        QStringList keys;
        for (int row = 0; row < list()->topLevelItemCount(); ++row)
            keys << list()->topLevelItem(row)->text(0);
        return keys;
    }
};
} // namespace

class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsNewestFirstOnOneLine();
    void deletionTimeReadsTheSameInAnyLanguage();
    void searchNarrowsTheList();
    void buttonsNeedASelection();
    void deletesForGoodAfterYes();
    void emptiesTheTrash();
};

void TestTrash::initTestCase() {
    // Seoul's clock, whatever the machine's: the times shown below are local times.
    qputenv("TZ", "KST-9");
    ::tzset();
}

void TestTrash::listsNewestFirstOnOneLine() {
    Fixture f;
    QVERIFY(f.dialog);
    QCOMPARE(f.dialog->windowTitle(), u"휴지통"_qs);
    // Deleted within the same second: the higher number first.
    QCOMPARE(f.shownKeys(), (QStringList{u"3"_qs, u"2"_qs, u"1"_qs}));
    QCOMPARE(f.list()->topLevelItem(1)->text(1), u"line break"_qs);
    QCOMPARE(f.list()->topLevelItem(0)->text(2), u"<b>C</b>"_qs);
    QCOMPARE(f.dialog->findChild<QLabel*>(u"lbCount"_qs)->text(), u"휴지통의 인용구 3개"_qs);
}

// The window is Korean whatever the system's language: the time of the deletion is written in
// numbers, with no month or day names and no AM or PM of another language.
void TestTrash::deletionTimeReadsTheSameInAnyLanguage() {
    Fixture f;
    QVERIFY(f.dialog);
    QCOMPARE(f.list()->headerItem()->text(3), u"삭제한 때"_qs);
    QCOMPARE(f.list()->topLevelItemCount(), 3);
    // 1,700,000,000 seconds after 1970 (UTC) is a quarter past seven in the morning in Seoul.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(f.list()->topLevelItem(row)->text(3), u"2023-11-15 07:13"_qs);
}

void TestTrash::searchNarrowsTheList() {
    Fixture f;
    QVERIFY(f.dialog);
    auto* search = f.dialog->findChild<QLineEdit*>(u"edSearch"_qs);
    search->setText(u"바나"_qs);
    QCOMPARE(f.shownKeys(), QStringList{u"3"_qs});
    search->setText(u"b"_qs); // the source <b>C</b> and the quotation "line\nbreak"
    QCOMPARE(f.shownKeys(), (QStringList{u"3"_qs, u"2"_qs}));
    search->clear();
    QCOMPARE(f.shownKeys().size(), 3);
}

void TestTrash::buttonsNeedASelection() {
    Fixture f;
    QVERIFY(f.dialog);
    QVERIFY(!f.button(u"btnRestore"_qs)->isEnabled());
    QVERIFY(!f.button(u"btnDeleteForGood"_qs)->isEnabled());
    f.list()->topLevelItem(0)->setSelected(true);
    f.list()->topLevelItem(2)->setSelected(true);
    QVERIFY(f.button(u"btnRestore"_qs)->isEnabled());
    QCOMPARE(f.dialog->selectedKeys(), (QList<qint64>{3, 1}));
    QTest::mouseClick(f.button(u"btnRestore"_qs), Qt::LeftButton);
    QCOMPARE(f.shownKeys(), QStringList{u"2"_qs});
    QCOMPARE(ReadContentRows(f.file).size(), 2);
    QCOMPARE(ReadContentRows(f.file).first().idx, 1);
    QVERIFY(!f.button(u"btnRestore"_qs)->isEnabled());
}

void TestTrash::deletesForGoodAfterYes() {
    Fixture f;
    QVERIFY(f.dialog);
    f.list()->topLevelItem(0)->setSelected(true);
    f.screen.answers << false;
    QTest::mouseClick(f.button(u"btnDeleteForGood"_qs), Qt::LeftButton);
    QCOMPARE(f.shownKeys().size(), 3);
    f.screen.answers << true;
    QTest::mouseClick(f.button(u"btnDeleteForGood"_qs), Qt::LeftButton);
    QCOMPARE(f.shownKeys(), (QStringList{u"2"_qs, u"1"_qs}));
    QVERIFY(ReadContentRows(f.file).isEmpty());
}

void TestTrash::emptiesTheTrash() {
    Fixture f;
    QVERIFY(f.dialog);
    f.screen.answers << true;
    QTest::mouseClick(f.button(u"btnEmptyTrash"_qs), Qt::LeftButton);
    QCOMPARE(f.shownKeys(), QStringList());
    QVERIFY(!f.button(u"btnEmptyTrash"_qs)->isEnabled());
    QCOMPARE(f.dialog->findChild<QLabel*>(u"lbCount"_qs)->text(), u"휴지통의 인용구 0개"_qs);
}

QTEST_MAIN(TestTrash)
#include "test_trash.moc"
