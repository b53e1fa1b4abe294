#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quotarium;

// The exported pages as a browser shows them: the window writes the browser page and the blog card
// HTML of cards whose texts hold markup, headless Chromium renders each file, and a probe added after
// the program's bytes reports what the page holds. Skipped where Chromium is not installed.

namespace {
// Unclosed, it would set the rest of the page in italics.
const QString Source = u"고린도전서 <i>"_qs;
const QString Footer = u"<p id=\"foot\">꼬리말 <b>굵게</b></p>\n"_qs;

// Runs after everything the program wrote, unless the page hid it: the title, the heading, the text
// of every font element and the elements inside them, the blockquotes and the footer, percent-encoded
// so that the dumped DOM carries them unchanged.
const QString Probe = uR"(<script>
(function () {
  var r = {title: document.title, scripts: document.scripts.length - 1, fonts: [], elementsInFonts: 0,
           quotes: []};
  var h = document.querySelector('h3');
  r.heading = h ? h.textContent : null;
  document.querySelectorAll('font').forEach(function (f) {
    r.fonts.push(f.textContent);
    r.elementsInFonts += f.childElementCount;
  });
  document.querySelectorAll('blockquote').forEach(function (q) {
    var texts = [];
    q.querySelectorAll('font').forEach(function (f) { texts.push(f.textContent); });
    r.quotes.push(texts);
  });
  var foot = document.getElementById('foot');
  r.footer = foot ? foot.textContent : null;
  r.footerBold = foot ? foot.querySelectorAll('b').length : 0;
  r.footerInQuote = foot ? foot.closest('blockquote') !== null : false;
  var d = document.createElement('div');
  d.id = 'probe';
  d.textContent = encodeURIComponent(JSON.stringify(r));
  document.body.appendChild(d);
})();
</script>
)"_qs;

QString FindChromium() {
    for (const QString& name :
         {u"chromium"_qs, u"chromium-browser"_qs, u"google-chrome"_qs, u"chrome-headless-shell"_qs}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Takes the addresses the window hands to the desktop, so no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toLocalFile(); }
};

void confirmSourceDialog() {
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton*>(u"sbtnSave"_qs)->click();
    });
}

QJsonArray Strings(const QStringList& texts) {
    QJsonArray out;
    for (const QString& text : texts)
        out.append(text);
    return out;
}
} // namespace

class TestPagesInBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        chromium_ = FindChromium();
        if (chromium_.isEmpty())
            QSKIP("Chromium is not installed");
        TfrmQuotariumMain::setBoxHandler([](auto, const QString&, const QString&) { return false; });
        QDesktopServices::setUrlHandler(u"file"_qs, &catcher_, "open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(u"file"_qs);
        TfrmQuotariumMain::setBoxHandler({});
    }

    // A quotation, also typed into the search box, between two plain cards: in the page of the listed
    // cards and in the blog card HTML it does not run, hide what follows it or break out of its
    // element, and the footer after the blog cards is rendered as the HTML it is.
    void pagesShowTextsAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("script") << u"<script>document.title='ran'</script>"_qs;
        QTest::newRow("comment opener") << u"<!-- 여기부터 주석"_qs;
        QTest::newRow("blockquote closer") << u"</font></p></blockquote>닫는 태그"_qs;
    }
    void pagesShowTextsAsTyped() {
        QFETCH(QString, text);
        const QStringList citations{u"사랑은 오래 참고"_qs, text,
                                    u"끝 카드 & \"따옴표\" &amp; <b>굵게</b>"_qs};
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        LayOutPortableFolder(folder.path(), QString());
        SettingsRecord settings = FirstStartSettings();
        settings.setAfterTistoryHtmlSave(0);
        settings.setAppendFooter(true);
        SaveSettings(folder.filePath(u"quotarium.ini"_qs), settings);
        QVERIFY(WriteFileAtomically(folder.filePath(u"data/quotarium_foot.txt"_qs),
                                    "\xEF\xBB\xBF" + Footer.toUtf8())
                    .ok);
        QList<std::pair<QString, QString>> cards;
        for (const QString& citation : citations)
            cards.append({citation, Source});
        CreateTestDatabase(folder.filePath(u"data/quotarium.db"_qs), cards);

        TfrmQuotariumMain window(folder.path());
        window.show();
        QVERIFY(window.FormActivate());
        window.findChild<QLineEdit*>(u"edSearch"_qs)->setText(text);
        catcher_.opened.clear();
        ActionNamed(window, u"mmViewAllInListToBrowser"_qs)->trigger();
        const QString page = folder.filePath(u"data/temp.html"_qs);
        QCOMPARE(catcher_.opened, QStringList{page});

        QJsonObject shown;
        QString why;
        QVERIFY2(render(page, shown, why), qPrintable(why));
        QCOMPARE(shown[u"title"].toString(), u"Quotarium - Viewer"_qs);
        QCOMPARE(shown[u"scripts"].toInt(), 0);
        QCOMPARE(shown[u"heading"].toString(), u"인용 카드 : \""_qs + text + u'"');
        QStringList fonts;
        for (const QString& citation : citations)
            fonts << citation << u"- "_qs + Source;
        QCOMPARE(shown[u"fonts"].toArray(), Strings(fonts));
        QCOMPARE(shown[u"elementsInFonts"].toInt(), 0);

        window.store().displaySet().contents().setCurrentRow(0);
        confirmSourceDialog();
        ActionNamed(window, u"mmSaveHTMLCSSCitation"_qs)->trigger();
        const QStringList files =
            QDir(folder.filePath(u"data"_qs)).entryList({u"quote_*.html"_qs}, QDir::Files);
        QCOMPARE(files.size(), 1);

        QVERIFY2(render(folder.filePath(u"data/"_qs + files.first()), shown, why), qPrintable(why));
        QCOMPARE(shown[u"title"].toString(), QString());
        QCOMPARE(shown[u"scripts"].toInt(), 0);
        QJsonArray quotes;
        for (const QString& citation : citations)
            quotes.append(Strings({citation, u"- "_qs + Source}));
        QCOMPARE(shown[u"quotes"].toArray(), quotes);
        QCOMPARE(shown[u"elementsInFonts"].toInt(), 0);
        QCOMPARE(shown[u"footer"].toString(), u"꼬리말 굵게"_qs);
        QCOMPARE(shown[u"footerBold"].toInt(), 1);
        QVERIFY(!shown[u"footerInQuote"].toBool());
    }

private:
    // The probe's report on the file as Chromium shows it; false, with the reason, when Chromium did
    // not render it or the page hid the probe.
    bool render(const QString& path, QJsonObject& shown, QString& why) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = u"cannot read "_qs + path;
            return false;
        }
        const QString probed = scratch_.filePath(QFileInfo(path).fileName());
        if (!WriteFileAtomically(probed, file.readAll() + Probe.toUtf8()).ok) {
            why = u"cannot write "_qs + probed;
            return false;
        }
        QProcess chromium;
        chromium.start(chromium_, {u"--headless"_qs, u"--no-sandbox"_qs, u"--disable-gpu"_qs,
                                   u"--user-data-dir="_qs + scratch_.filePath(u"profile"_qs),
                                   u"--dump-dom"_qs, QUrl::fromLocalFile(probed).toString()});
        // A guard against a browser that never ends, not a speed check.
        if (!chromium.waitForFinished(180000) || chromium.exitStatus() != QProcess::NormalExit ||
            chromium.exitCode() != 0) {
            chromium.kill();
            chromium.waitForFinished();
            why = u"Chromium did not render the page: "_qs +
                  QString::fromLocal8Bit(chromium.readAllStandardError().right(2000));
            return false;
        }
        const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
        const QRegularExpressionMatch probe =
            QRegularExpression(u"<div id=\"probe\">([^<]*)</div>"_qs).match(dom);
        if (!probe.hasMatch()) {
            why = u"the page hid what follows it: "_qs + dom.right(2000);
            return false;
        }
        shown =
            QJsonDocument::fromJson(QUrl::fromPercentEncoding(probe.captured(1).toUtf8()).toUtf8()).object();
        return true;
    }

    QString chromium_;
    QTemporaryDir scratch_;
    UrlCatcher catcher_;
};

QTEST_MAIN(TestPagesInBrowser)
#include "test_pagesinbrowser.moc"
