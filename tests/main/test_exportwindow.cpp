#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "export/ExportPages.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace quotarium;

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Takes the addresses the window hands to the desktop, so no browser or file manager starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toLocalFile(); }
};

using Cards = QList<std::pair<QString, QString>>;
const Cards ThreeCards{{u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
                       {u"아는 것이 힘이다"_qs, u"베이컨"_qs},
                       {u"온유하며"_qs, u"고린도전서"_qs}};

// A portable folder as the install step lays it out, with a footer and three cards.
struct Folder {
    QTemporaryDir dir;
    explicit Folder(qint32 afterHtml, const Cards& cards = ThreeCards) {
        LayOutPortableFolder(dir.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        settings.setAfterTistoryHtmlSave(afterHtml);
        settings.setAppendFooter(true);
        SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings);
        WriteFileAtomically(dir.filePath(u"data/quotarium_foot.txt"_qs), "\xEF\xBB\xBF<p>first footer</p>\n");
        CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs), cards);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Confirms the source dialog as soon as it is shown, and notes what it offered.
void confirmSourceDialog(QString& offered) {
    QTimer::singleShot(0, [&offered] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        offered = dialog->findChild<QLineEdit*>(u"edStrLine"_qs)->text();
        dialog->findChild<QPushButton*>(u"sbtnSave"_qs)->click();
    });
}
} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT
private slots:
    void init() {
        messages_.clear();
        TfrmQuotariumMain::setBoxHandler(
            [this](TfrmQuotariumMain::BoxKind kind, const QString&, const QString& text) {
                messages_ << QString::number(int(kind)) + u':' + text;
                return false;
            });
        QDesktopServices::setUrlHandler(u"file"_qs, &catcher_, "open");
        catcher_.opened.clear();
    }
    void cleanup() {
        QDesktopServices::unsetUrlHandler(u"file"_qs);
        TfrmQuotariumMain::setBoxHandler({});
    }

    // The toolbar button saves the blog card HTML with the footer read at start-up, puts it on the
    // clipboard and shows the message.
    void blogHtmlFromTheToolbar() {
        Folder folder(1);
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        QVERIFY(window.FormActivate());
        // The footer edited after start-up is not used until the next start.
        QVERIFY(WriteFileAtomically(folder.path(u"data/quotarium_foot.txt"_qs), "edited").ok);
        window.store().displaySet().contents().setCurrentRow(0);
        QString offered;
        confirmSourceDialog(offered);
        window.findChild<QToolButton*>(u"stbnSaveToCitation"_qs)->click();

        QCOMPARE(offered, u"고린도전서"_qs);
        const QString path = folder.path(u"data/quote_고린도전서.html"_qs);
        const QByteArray bytes =
            "\xEF\xBB\xBF" +
            (BlogCardLine(u"사랑은 오래 참고"_qs, u"고린도전서"_qs) + u"\r\n"_qs +
             BlogCardLine(u"온유하며"_qs, u"고린도전서"_qs) + u"\r\n<br><p>first footer</p>\r\n\r\n"_qs)
                .toUtf8();
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(messages_,
                 QStringList{
                     u"1:"_qs + path +
                     u"\r\r2개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!\r\r"
                     "티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요."_qs});
    }

    // Every item and button of the exports runs its command.
    void itemsRunTheirCommands() {
        Folder folder(0);
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        QVERIFY(window.FormActivate());
        const QString page = folder.path(u"data/temp.html"_qs);
        for (const QString& name : {u"mmViewAllInListToBrowser"_qs, u"N40"_qs})
            ActionNamed(window, name)->trigger();
        window.findChild<QToolButton*>(u"sbtnViewInBrowser"_qs)->click();
        ActionNamed(window, u"N32"_qs)->trigger();
        ActionNamed(window, u"N33"_qs)->trigger();
        QCOMPARE(catcher_.opened,
                 (QStringList{page, page, page, folder.path(u"data"_qs), folder.path(u"images"_qs)}));

        QString offered;
        for (const QString& name : {u"mmViewToBrowseBySource"_qs, u"pmBrowserViewer"_qs}) {
            catcher_.opened.clear();
            QFile::remove(page);
            confirmSourceDialog(offered);
            ActionNamed(window, name)->trigger();
            QCOMPARE(catcher_.opened, QStringList{page});
            QVERIFY(readAll(page).contains("<h3>인용 카드 : 고린도전서</h3>"));
        }

        const QString list = folder.path(u"data/list_고린도전서.txt"_qs);
        for (const QString& name : {u"mmSaveAsText"_qs, u"N28"_qs, u"mmSaveHTMLCSSCitation"_qs, u"d1"_qs}) {
            messages_.clear();
            QFile::remove(list);
            confirmSourceDialog(offered);
            ActionNamed(window, name)->trigger();
            if (name.contains(u"HTML"_qs) || name == u"d1"_qs) {
                // Nothing follows the save with the setting 0.
                QVERIFY(messages_.isEmpty());
                QVERIFY(QFile::exists(folder.path(u"data/quote_고린도전서.html"_qs)));
                QFile::remove(folder.path(u"data/quote_고린도전서.html"_qs));
            } else {
                QCOMPARE(messages_,
                         QStringList{u"1:"_qs + list + u"\r\r2개의 인용구를 텍스트 파일로 저장했습니다!"_qs});
            }
        }
    }

    // "보이는 인용구를 출처별 Markdown으로 저장하기": a source too long for a file name gets a name cut at a
    // whole character, a page that cannot be written leaves the others, and one box names it. The CSV
    // of the same cards writes a formula start inert.
    void listedMarkdownPastALongSourceAndAFailedPage() {
        const QString longSource = u"가"_qs.repeated(100);
        Folder folder(0, {{u"=1+1"_qs, longSource},
                          {u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
                          {u"아는 것이 힘이다"_qs, u"베이컨"_qs}});
        // A folder where a page should go: refused even to root.
        QVERIFY(QDir().mkpath(folder.path(u"data/md_고린도전서.md"_qs)));
        TfrmQuotariumMain window(folder.dir.path());
        window.show();
        QVERIFY(window.FormActivate());
        ActionNamed(window, u"mmSaveListedAsMarkdown"_qs)->trigger();
        QVERIFY(readAll(folder.path(u"data/md_"_qs + u"가"_qs.repeated(80) + u".md"_qs))
                    .startsWith(u"# "_qs.toUtf8() + longSource.toUtf8() + "\r\n\r\n> \\=1+1\r\n"));
        QVERIFY(QFile::exists(folder.path(u"data/md_베이컨.md"_qs)));
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith(QString::number(int(TfrmQuotariumMain::BoxKind::PlatformError))),
                 qPrintable(messages_[0]));
        QVERIFY2(messages_[0].contains(u": "_qs + folder.path(u"data/md_고린도전서.md"_qs) + u'\n'),
                 qPrintable(messages_[0]));

        messages_.clear();
        ActionNamed(window, u"mmSaveListedAsCsv"_qs)->trigger();
        QVERIFY(readAll(folder.path(u"data/cards.csv"_qs)).contains("Document tags\r\n'=1+1,"));
    }

private:
    QStringList messages_;
    UrlCatcher catcher_;
};

QTEST_MAIN(TestExportWindow)
#include "test_exportwindow.moc"
