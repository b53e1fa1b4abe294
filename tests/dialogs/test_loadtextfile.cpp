#include "import/TextImportCommand.h"
#include "store/CardStore.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "ui/dialogs/TfrmLoadTextFile.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quotarium;

namespace {

// A dialog over an exchange, with its boxes and its open dialog scripted.
struct Fixture {
    QTemporaryDir dir;
    TextImportExchange ex;
    TfrmLoadTextFile dlg;
    QStringList messages;
    QStringList errors;
    QString chosen;

    Fixture() {
        dlg.setExchange(&ex);
        dlg.setMessageFunction([this](const QString& text) { messages << text; });
        dlg.setErrorFunction([this](const QString& text) { errors << text; });
        dlg.setFileChooser([this](QWidget*) { return chosen; });
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    QLineEdit* source() { return dlg.findChild<QLineEdit*>(QStringLiteral("edSource")); }
    QListWidget* list() { return dlg.findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QAction* item(const char* name) { return dlg.findChild<QAction*>(QString::fromLatin1(name)); }
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void load(const QString& path) {
        chosen = path;
        dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    }
};

QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

class TestLoadTextFile : public QObject {
    Q_OBJECT

private slots:
    void layoutAndMenu() {
        Fixture f;
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일 열기"));
        QCOMPARE(f.dlg.minimumSize(), QSize(754, 432));
        QCOMPARE(f.dlg.maximumSize(), QSize(754, 432));
        QVERIFY(!(f.dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.source()->maxLength(), 60);
        QCOMPARE(f.source()->geometry(), QRect(54, 16, 451, 22));
        QCOMPARE(f.list()->geometry(), QRect(14, 58, 727, 300));
        auto* load = f.dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
        QCOMPARE(load->text(), QStringLiteral(" 텍스트 파일에서 가져오기"));
        QCOMPARE(load->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.button("sbtnAddAllText")->text(), QStringLiteral("지금 추가하기"));
        QVERIFY(f.button("sbtnAddAllText")->font().bold());
        QCOMPARE(f.button("sbtnCancel")->text(), QStringLiteral("취소"));
        QCOMPARE(f.button("sbtnAddAllText")->focusPolicy(), Qt::NoFocus);
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_Tab);
        QCOMPARE(f.dlg.focusWidget(), f.source());

        auto* popup = f.dlg.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QStringList shape;
        for (QAction* a : popup->actions())
            shape << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(shape, texts({"삭제", "-", "목록 비우기", "-", "기능"}));
        QCOMPARE(f.item("N6")->text(), QStringLiteral("- 로 시작하는 앞 부분 없애기"));
        QCOMPARE(f.dlg.findChild<QMenu*>(QStringLiteral("N5"))->actions(), QList<QAction*>{f.item("N6")});
    }

    // Loads gather lines of several files; each load names its file in the caption and empties the
    // source box; a showing empties the list and keeps the source box.
    void loadingGathersFiles() {
        Fixture f;
        f.dlg.show();
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
        f.source()->setText(QStringLiteral("먼저 쓴 출처"));
        const QString first =
            f.write(QStringLiteral("one.txt"), QByteArray("\xEF\xBB\xBF첫째\r\n\r\n둘째\r\n"));
        const QString second = f.write(QStringLiteral("two"), QByteArray("  셋째 \n- 넷째"));
        f.load(first);
        QCOMPARE(f.source()->text(), QString());
        f.source()->setText(QStringLiteral("중간 출처"));
        f.load(second);
        QCOMPARE(f.rows(), texts({"첫째", "둘째", "셋째", "- 넷째"}));
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기 - ") + second);
        QCOMPARE(f.source()->text(), QString());
        QCOMPARE(f.errors, QStringList());

        // A cancelled open dialog changes nothing.
        f.source()->setText(QStringLiteral("출처"));
        f.load(QString());
        QCOMPARE(f.rows().size(), 4);
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));

        f.dlg.reject();
        f.dlg.show();
        QCOMPARE(f.rows(), QStringList());
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));
    }

    // The source box keeps whole characters at its limit: an emoji pasted after 59 letters does not fit
    // and is left out, rather than half of it kept and stored as a broken character.
    void sourceBoxKeepsWholeCharacters() {
        Fixture f;
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("줄\n")));
        const QString letters(59, u'a');
        f.source()->setFocus();
        f.source()->setText(letters);
        f.source()->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("\U0001F600"));
        QTest::keyClick(f.source(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.source()->text(), letters);
        f.button("sbtnAddAllText")->click();
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.source, letters);
        // One unit shorter, the emoji fits whole.
        f.dlg.show();
        f.source()->setText(QString(58, u'a'));
        f.source()->end(false);
        QTest::keyClick(f.source(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.source()->text(), QString(58, u'a') + QStringLiteral("\U0001F600"));
    }

    void unreadableFileChangesNothing() {
        Fixture f;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("하나\n")));
        f.source()->setText(QStringLiteral("출처"));
        const QString title = f.dlg.windowTitle();
        f.load(f.dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors[0].contains(QStringLiteral("missing.txt")));
        QCOMPARE(f.rows(), texts({"하나"}));
        QCOMPARE(f.dlg.windowTitle(), title);
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));
    }

    void deleteClearAndStrip() {
        Fixture f;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("- 가\n-나\n- - 다\n라\n")));
        // Nothing selected: "삭제" does nothing.
        f.list()->setCurrentRow(-1);
        f.item("N1")->trigger();
        QCOMPARE(f.rows().size(), 4);
        f.list()->setCurrentRow(3);
        f.item("N1")->trigger();
        QCOMPARE(f.rows(), texts({"- 가", "-나", "- - 다"}));
        f.item("N6")->trigger();
        QCOMPARE(f.rows(), texts({"가", "-나", "- 다"}));
        f.item("N6")->trigger();
        QCOMPARE(f.rows(), texts({"가", "-나", "다"}));

        f.source()->setText(QStringLiteral("출처"));
        f.item("N3")->trigger();
        QCOMPARE(f.rows(), QStringList());
        QCOMPARE(f.source()->text(), QString());
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
    }

    // The source is checked before the list; both refusals keep the dialog open and the exchange as it was.
    void startRefusals_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source, no lines") << " \t " << QByteArray() << "출처가 없습니다!";
        QTest::newRow("no source") << "" << QByteArray("줄\n") << "출처가 없습니다!";
        QTest::newRow("blank file") << "출처" << QByteArray(" \r\n\t\r\n   \n") << "내용이 없습니다!";
    }
    void startRefusals() {
        QFETCH(QString, source);
        QFETCH(QByteArray, file);
        Fixture f;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), file));
        f.source()->setText(source);
        f.button("sbtnAddAllText")->click();
        QFETCH(QString, message);
        QCOMPARE(f.messages, QStringList{message});
        QVERIFY(f.dlg.isVisible());
        QVERIFY(!f.ex.confirmed);
    }

    void startHandsOverRows() {
        Fixture f;
        f.ex.confirmed = false;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("it's\n- 둘\n셋\n셋\n")));
        f.item("N6")->trigger();
        f.source()->setText(QStringLiteral("  논어, 학이편 \t"));
        f.button("sbtnAddAllText")->click();
        QVERIFY(!f.dlg.isVisible());
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.source, QStringLiteral("논어, 학이편"));
        QCOMPARE(f.ex.lines, texts({"it's", "둘", "셋", "셋"}));
        QCOMPARE(f.messages, QStringList());
    }

    void onlyCancelLeavesWithoutImport() {
        Fixture f;
        f.ex.confirmed = true;
        f.dlg.show();
        QTest::keyClick(f.source(), Qt::Key_Escape);
        QVERIFY(f.dlg.isVisible());
        f.button("sbtnCancel")->click();
        QVERIFY(!f.dlg.isVisible());
        QVERIFY(!f.ex.confirmed);
    }

    // The menu item of the main window runs the whole import through the real dialog, which keeps
    // its source box for the next import.
    void menuCommandImportsThroughTheDialog() {
        StoreFixture store;
        QVERIFY(store.create({}, {QStringLiteral("논어")}));
        QByteArray bytes("\xEF\xBB\xBF");
        QStringList expected;
        for (int i = 1; i <= 500; ++i) {
            const QString line = QStringLiteral("%1번째 줄").arg(i);
            bytes += line.toUtf8() + (i % 5 ? "\r\n" : "\r\n \r\n");
            expected << line;
        }
        const QString path = store.dir.filePath(QStringLiteral("lines.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QStringList boxes;
        TfrmQuotariumMain::setBoxHandler([&boxes](auto, const QString&, const QString& text) {
            boxes << text;
            return false;
        });
        TfrmQuotariumMain window(store.dir.path());
        boxes.clear();
        QVERIFY(window.FormActivate());
        QTimer::singleShot(0, [path] {
            auto* dlg = qobject_cast<TfrmLoadTextFile*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QVERIFY(dlg->loadFile(path));
            dlg->findChild<QLineEdit*>(QStringLiteral("edSource"))->setText(QStringLiteral(" 논어 "));
            dlg->findChild<QPushButton*>(QStringLiteral("sbtnAddAllText"))->click();
        });
        window.action(QStringLiteral("mmOpenCitationTextFile"))->trigger();
        QCOMPARE(boxes, QStringList());
        QStringList stored;
        for (const auto& card : ReadCards(store.file))
            stored << card.first;
        QCOMPARE(stored, expected);
        QCOMPARE(ReadCardSources(store.file), QStringList(500, QStringLiteral("논어")));
        QCOMPARE(ReadSourceList(store.file), QStringList{QStringLiteral("논어")});
        QCOMPARE(window.store().displaySet().contents().count(), 500);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
                 TextImportCommand::Finished(500));
        QVERIFY(window.findChild<QProgressBar*>(QStringLiteral("ProgressPanel"))->isHidden());

        // Opened again: an empty list, the source typed last time still there; cancelled, nothing more.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TfrmLoadTextFile*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count(), 0);
            QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("edSource"))->text(),
                     QStringLiteral(" 논어 "));
            dlg->findChild<QPushButton*>(QStringLiteral("sbtnCancel"))->click();
        });
        window.action(QStringLiteral("mmOpenCitationTextFile"))->trigger();
        QCOMPARE(ReadCards(store.file).size(), 500);
        TfrmQuotariumMain::setBoxHandler({});
    }
};

QTEST_MAIN(TestLoadTextFile)
#include "test_loadtextfile.moc"
