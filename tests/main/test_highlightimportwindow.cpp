#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "support/FileDialogChoice.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/dialogs/HighlightImportPreview.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;
using Kind = TfrmQuotariumMain::BoxKind;

struct Folder {
    QTemporaryDir dir;
    Folder() {
        LayOutPortableFolder(dir.path(), QString());
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), FirstStartSettings());
        CreateTestDatabase(database(), {{u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_qs, u"A"_qs}},
                           {u"A"_qs});
    }
    QString database() const { return dir.filePath(u"data/quotarium.db"_qs); }
};

// Runs `step` on the first modal dialog of type T, once it is open. It polls rather than waits inside a
// timer, since the command handles events (between batches of its walk) before its dialog opens.
template <typename T> void WhenModal(QObject* context, std::function<void(T*)> step) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(dialog);
        }
    });
    timer->start(10);
}

} // namespace

class TestHighlightImportWindow : public QObject {
    Q_OBJECT

private slots:
    void init() {
        messages_.clear();
        TfrmQuotariumMain::setBoxHandler([this](Kind, const QString&, const QString& text) {
            messages_ << text;
            return false;
        });
    }
    void cleanup() { TfrmQuotariumMain::setBoxHandler({}); }

    // The menu item, the clipboard, the preview with its split choice and source box, the cards stored.
    void pasteManyThroughTheWindow() {
        Folder folder;
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        window.FormActivate();
        QApplication::clipboard()->setText(
            u"첫 구절\n둘째 구절\n\n사랑은 오래 참고,\n사랑은 온유하며 시기하지 아니하며\n"_qs);
        bool seen = false;
        WhenModal<HighlightImportPreview>(this, [&](HighlightImportPreview* preview) {
            auto* import = preview->findChild<QPushButton*>(u"btnImport"_qs);
            // The stored quotation is marked, by its card's number, and left out.
            seen = preview->windowTitle() == u"클립보드에서 여러 장 붙여넣기"_qs &&
                   preview->model()->rowCount() == 2 && import->text() == u"1장 가져오기"_qs &&
                   preview->model()->index(1, HighlightRowsModel::MarkColumn).data() == u"1번 카드와 같음"_qs;
            preview->findChild<QRadioButton*>(u"rbEveryLine"_qs)->click();
            seen = seen && preview->model()->rowCount() == 4 && import->text() == u"4장 가져오기"_qs;
            preview->findChild<QLineEdit*>(u"edSourceAll"_qs)->setText(u"붙여넣은 책"_qs);
            preview->findChild<QPushButton*>(u"btnApplySource"_qs)->click();
            import->click();
        });
        ActionNamed(window, u"mmPasteManyFromClipboard"_qs)->trigger();
        QVERIFY(seen);
        QCOMPARE(messages_, QStringList{u"4개 인용구를 불러왔습니다."_qs});
        QCOMPARE(ReadCards(folder.database()).mid(1),
                 (Cards{{u"첫 구절"_qs, u"붙여넣은 책"_qs},
                        {u"둘째 구절"_qs, u"붙여넣은 책"_qs},
                        {u"사랑은 오래 참고,"_qs, u"붙여넣은 책"_qs},
                        {u"사랑은 온유하며 시기하지 아니하며"_qs, u"붙여넣은 책"_qs}}));
        QCOMPARE(ReadSourceList(folder.database()), (QStringList{u"A"_qs, u"붙여넣은 책"_qs}));
        QCOMPARE(window.findChild<QLabel*>(u"lbTotalCitation"_qs)->text(), u"5 인용구"_qs);
        // The whole import is one step of the history.
        ActionNamed(window, u"mmUndo"_qs)->trigger();
        QCOMPARE(ReadCards(folder.database()).size(), 1);
    }

    // A Kindle file through the real file dialog and the preview: the shorter version left out.
    void kindleThroughTheRealFileDialog() {
        Folder folder;
        const QString path = folder.dir.filePath(u"data/My Clippings.txt"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF"
                   "B (W)\r\n- Your Highlight on Location 1-2 | Added on x\r\n\r\nshort one\r\n"
                   "==========\r\n"
                   "B (W)\r\n- Your Highlight on Location 1-3 | Added on y\r\n\r\nshort one and more\r\n"
                   "==========\r\n");
        file.close();
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        window.FormActivate();
        bool focused = false;
        WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
            WhenModal<HighlightImportPreview>(this, [](HighlightImportPreview* preview) {
                preview->findChild<QPushButton*>(u"btnImport"_qs)->click();
            });
            // As a person finds it: the window active, the file name box with the focus.
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_qs);
            focused = name && QTest::qWaitFor([name] { return name->hasFocus(); });
            ChooseInFileDialog(dialog, path);
        });
        ActionNamed(window, u"mmImportKindleClippings"_qs)->trigger();
        QVERIFY(focused);
        QCOMPARE(messages_, QStringList{u"1개 인용구를 불러왔습니다."_qs});
        QCOMPARE(ReadCards(folder.database()).mid(1), (Cards{{u"short one and more"_qs, u"B (W)"_qs}}));
    }

    // Enter in the preview's empty source box leaves every row its own source; the import stores them.
    void enterInTheEmptySourceBoxKeepsTheSources() {
        Folder folder;
        const QString path = folder.dir.filePath(u"data/highlights.csv"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Highlight,Book Title\n\xEC\xB2\xAB \xEA\xB5\xAC\xEC\xA0\x88,B1\nsecond one,B2\n");
        file.close();
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        window.FormActivate();
        bool stayed = false;
        WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
            WhenModal<HighlightImportPreview>(this, [&](HighlightImportPreview* preview) {
                auto* source = preview->findChild<QLineEdit*>(u"edSourceAll"_qs);
                source->setFocus();
                QTest::keyClick(source, Qt::Key_Return);
                QTest::keyClick(source, Qt::Key_Enter, Qt::KeypadModifier);
                stayed = preview->isVisible() && preview->model()->index(1, 1).data() == u"B2"_qs;
                // Rows without their sources would have the import refused in a box of its own.
                if (stayed)
                    preview->findChild<QPushButton*>(u"btnImport"_qs)->click();
                else
                    preview->reject();
            });
            ChooseInFileDialog(dialog, path);
        });
        ActionNamed(window, u"mmImportHighlightCsv"_qs)->trigger();
        QVERIFY(stayed);
        QCOMPARE(messages_, QStringList{u"2개 인용구를 불러왔습니다."_qs});
        QCOMPARE(ReadCards(folder.database()).mid(1),
                 (Cards{{u"첫 구절"_qs, u"B1"_qs}, {u"second one"_qs, u"B2"_qs}}));
    }

    // Work that takes a while shows its progress in a box of its own, whose "취소" stops the waiting.
    void longWorkShowsProgressAndCancels() {
        Folder folder;
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        window.FormActivate();
        QString shown;
        WhenModal<QProgressDialog>(this, [&](QProgressDialog* progress) {
            auto* cancel = progress->findChild<QPushButton*>();
            shown = progress->labelText() + u'|' + QString::number(progress->value()) + u'|' +
                    (cancel ? cancel->text() : QString());
            if (cancel)
                cancel->click();
        });
        const bool done = window.windowScreen().waitForWork(
            u"찾고 있습니다"_qs,
            [](int ms) {
                QThread::msleep(ulong(ms));
                return false;
            },
            [] { return 0.25; });
        QVERIFY(!done);
        QCOMPARE(shown, u"찾고 있습니다|250|취소"_qs);
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    QStringList messages_;
};

QTEST_MAIN(TestHighlightImportWindow)
#include "test_highlightimportwindow.moc"
