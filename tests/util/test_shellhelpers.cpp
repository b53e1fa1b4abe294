/*
 * Checks how a target string becomes a URL and how a text editor is picked. The URL tests run
 * ShellTargetUrl over a table of web addresses, a mail address and absolute paths, then over one
 * relative path. The editor tests hand ChooseTextEditor a lookup function that gives a program's
 * path, or an empty string if there is none. Two of these lookups are made up and record the names
 * asked for, while the last searches a temporary folder.
 */
#include "app/util/ShellHelpers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

class TestShellHelpers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with targetUrl by the _data suffix and runs that test once per row, so
    // both must be renamed together.
    void targetUrl_data();
    void targetUrl();
    void relativePathIsTakenFromCurrentFolder();
    void firstInstalledEditorWins();
    void noEditorFallsBackToXdgOpen();
    void editorFoundInSearchFolders();
};

void TestShellHelpers::targetUrl_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("web address") << QStringLiteral("https://www.google.com/intl/ko/chrome/demos/speech.html")
                                 << QUrl(QStringLiteral(
                                        "https://www.google.com/intl/ko/chrome/demos/speech.html"));
    QTest::newRow("web address with query") << QStringLiteral("http://example.com/a?b=c&d=%EA%B0%80")
                                            << QUrl(QStringLiteral("http://example.com/a?b=c&d=%EA%B0%80"));
    QTest::newRow("mail address") << QStringLiteral("mailto:someone@example.com")
                                  << QUrl(QStringLiteral("mailto:someone@example.com"));
    QTest::newRow("web address with a space")
        << QStringLiteral("https://example.com/인용 카드?q=a b")
        << QUrl(QStringLiteral("https://example.com/%EC%9D%B8%EC%9A%A9%20%EC%B9%B4%EB%93%9C?q=a%20b"));
    // z is no hex digit, so %zz is not an escape: the percent sign itself becomes %25 and zz stays
    // as text.
    QTest::newRow("web address with a bad escape")
        << QStringLiteral("http://example.com/100%zz") << QUrl(QStringLiteral("http://example.com/100%25zz"));
    QTest::newRow("file") << QStringLiteral("/opt/q/data/temp.html")
                          << QUrl::fromLocalFile(QStringLiteral("/opt/q/data/temp.html"));
    QTest::newRow("folder") << QStringLiteral("/opt/q/images")
                            << QUrl::fromLocalFile(QStringLiteral("/opt/q/images"));
    // A colon alone does not make a scheme: the text before it, /tmp/a, holds slashes.
    QTest::newRow("path with colon") << QStringLiteral("/tmp/a:b/c.txt")
                                     << QUrl::fromLocalFile(QStringLiteral("/tmp/a:b/c.txt"));
    QTest::newRow("path with spaces and Hangul")
        << QStringLiteral(u"/home/나/인용 카드/quote_논어.html")
        << QUrl::fromLocalFile(QStringLiteral(u"/home/나/인용 카드/quote_논어.html"));
    // Read as URL text, # would begin the fragment and cut the file name to quote_.
    QTest::newRow("path with hash") << QStringLiteral("/tmp/quote_#1.html")
                                    << QUrl::fromLocalFile(QStringLiteral("/tmp/quote_#1.html"));
}

void TestShellHelpers::targetUrl() {
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    QCOMPARE(ShellTargetUrl(target), url);
}

void TestShellHelpers::relativePathIsTakenFromCurrentFolder() {
    const QUrl url = ShellTargetUrl(QStringLiteral("data/list_a.txt"));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("data/list_a.txt")));
}

void TestShellHelpers::firstInstalledEditorWins() {
    QStringList asked;
    // Two editors count as installed, so the result depends on the order in which they are asked
    // for.
    const auto find = [&](const QString& name) {
        asked << name;
        if (name == QStringLiteral("kate") || name == QStringLiteral("geany"))
            return QStringLiteral("/usr/bin/") + name;
        return QString();
    };
    QCOMPARE(ChooseTextEditor(find), QStringLiteral("/usr/bin/kate"));
    // The search stops at the first hit, so geany is never asked for. A new candidate placed ahead
    // of kate must be added here too.
    QCOMPARE(asked, (QStringList{QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                                 QStringLiteral("kate")}));
}

void TestShellHelpers::noEditorFallsBackToXdgOpen() {
    QStringList asked;
    const auto find = [&](const QString& name) {
        asked << name;
        return QString();
    };
    QCOMPARE(ChooseTextEditor(find), QStringLiteral("xdg-open"));
    // Every candidate is tried once, in list order, before the fallback is given.
    QCOMPARE(asked, TextEditorCandidates());
    QVERIFY(!TextEditorCandidates().contains(QStringLiteral("xdg-open")));
}

void TestShellHelpers::editorFoundInSearchFolders() {
    // Only an executable file counts as installed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notExecutable = dir.filePath(QStringLiteral("gedit"));
    const QString executable = dir.filePath(QStringLiteral("mousepad"));
    for (const QString& path : {notExecutable, executable}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    // Both files have the same content; only mousepad gets the execute bit, so gedit must be
    // passed over.
    QVERIFY(QFile::setPermissions(executable,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The explicit folder list replaces PATH, which keeps editors installed on the machine out of
    // the result.
    const auto find = [&](const QString& name) { return QStandardPaths::findExecutable(name, {dir.path()}); };
    QCOMPARE(ChooseTextEditor(find), executable);
}

QTEST_GUILESS_MAIN(TestShellHelpers)
#include "test_shellhelpers.moc"
