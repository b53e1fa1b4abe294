/*
 * Checks that laying out a portable folder gives one the program can work from, and that a
 * launcher can start it. The tests lay folders out in temporary places, then open the results with
 * the program's own CardStore and LoadSettings as well as comparing bytes. Desktop entries are
 * read back from the launcher's side in two steps whose order matters: readEntry undoes the string
 * escapes of the file, then execArguments splits the Exec value into arguments.
 */
#include "app/DesktopEntry.h"
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
// A file that cannot be opened reads as empty, so a comparison with real content fails for a
// missing file too.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The folder must exist already, since QFile makes none.
bool writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The keys of a desktop entry as a launcher reads them: string escapes undone.
QHash<QString, QString> readEntry(const QString& file) {
    QHash<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(readAll(file)).split(u'\n')) {
        // Only the first equals sign divides key from value, so a value may hold more of them.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.startsWith(u'['))
            continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                // Stepping over the escaped character keeps it from starting an escape of its own:
                // two backslashes and an s give a backslash and an s, not a space.
                const QChar next = raw[++i];
                value += next == u's'   ? QChar(u' ')
                         : next == u'n' ? QChar(u'\n')
                         : next == u't' ? QChar(u'\t')
                                        : next;
            } else {
                value += raw[i];
            }
        }
        keys.insert(line.left(eq), value);
    }
    return keys;
}

// The arguments of an Exec value: double quotes group, a backslash inside them takes the next
// character as it is, "%%" is a percent sign.
QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Set by a quote, so that an empty pair of quotes still counts as an argument.
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Tested before the quote branch, so an escaped quote does not close the group. Outside
        // quotes a backslash is an ordinary character.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            // Several spaces in a row end one argument and add no empty ones.
            if (any || !current.isEmpty())
                arguments << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last argument has no space behind it to end it. For "/a b/q" x the loop stores /a b/q at
    // the space, and x is added here.
    if (any || !current.isEmpty())
        arguments << current;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}
} // namespace

class TestPortableLayout : public QObject {
    Q_OBJECT
private slots:
    void freshFolderOpensAsAnEmptyStore();
    void existingFilesAreNeverReplaced();
    void firstStartSettingsAreInsideDialogRanges();
    void desktopEntryStartsTheFoldersProgram_data();
    void desktopEntryStartsTheFoldersProgram();
    void twoFoldersHaveTwoEntries();
};

void TestPortableLayout::freshFolderOpensAsAnEmptyStore() {
    QTemporaryDir dir;
    // The folder does not exist yet; making it is part of the layout's work.
    const QString folder = dir.filePath(u"새 폴더"_qs);
    const QString program = dir.filePath(u"program-file"_qs);
    QVERIFY(writeFile(program, "binary"));
    const auto result = LayOutPortableFolder(folder, program);
    QVERIFY2(result.ok, qPrintable(result.errorText));
    // The comparison covers the order too. The program and the icon, checked below, are not in
    // this list.
    QCOMPARE(result.created, (QStringList{u"data/"_qs, u"images/"_qs, u"quotarium.ini"_qs,
                                          u"data/quotarium.db"_qs, u"data/quotarium_foot.txt"_qs}));
    QCOMPARE(readAll(folder + u"/quotarium"_qs), QByteArray("binary"));
    // The source was written as a plain file without an execute bit, so a mere copy of its
    // permissions would fail here.
    QVERIFY(QFile::permissions(folder + u"/quotarium"_qs) & QFileDevice::ExeOwner);
    QCOMPARE(readAll(folder + u"/data/quotarium_foot.txt"_qs), QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(QFileInfo(folder + u"/quotarium.ini"_qs).size(), 300);
    QVERIFY(QFileInfo(folder + u"/images"_qs).isDir());
    // Reading an SVG needs Qt's SVG image plugin when the test runs.
    QVERIFY(QImageReader(folder + u"/quotarium.svg"_qs).canRead());

    CardStore store(folder + u"/data/quotarium.db"_qs);
    // An empty optional means the store opened without an error.
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.InsertCard({.citation = u"첫 인용구"_qs, .source = u"출처"_qs}));
    QVERIFY(store.AddSourceIfAbsent(u"출처"_qs));
    store.RefreshLists();
    store.ShowLastCard();
    // The first card gets idx 1, which shows that the delivered database held no cards.
    QCOMPARE(store.SelectedCardIdx(), u"1"_qs);
    // No file of this name may stay behind beside the finished database.
    QVERIFY(!QFile::exists(folder + u"/data/quotarium.db.new"_qs));
}

void TestPortableLayout::existingFilesAreNeverReplaced() {
    QTemporaryDir dir;
    // An empty program path is accepted: the layout succeeds without a program to copy.
    QVERIFY(LayOutPortableFolder(dir.path(), QString()).ok);
    const QString db = dir.filePath(u"data/quotarium.db"_qs);
    {
        // The block ends the store's life before dbBytes is read, so both byte comparisons see the
        // file with no store working on it.
        CardStore store(db);
        QCOMPARE(store.OpenCardStore(), std::nullopt);
        QVERIFY(store.InsertCard({.citation = u"십 년의 기록"_qs, .source = u"나"_qs}));
    }
    // The same length as a delivered settings file but other content, so a replacement would show
    // and a check of the size alone would not.
    QVERIFY(writeFile(dir.filePath(u"quotarium.ini"_qs), QByteArray(300, '\x01')));
    QVERIFY(writeFile(dir.filePath(u"data/quotarium_foot.txt"_qs), "my footer"));
    QVERIFY(writeFile(dir.filePath(u"data/quotarium_20240305.tagdb"_qs), "backup"));
    const QByteArray dbBytes = readAll(db);

    const auto again = LayOutPortableFolder(dir.path(), QString());
    QVERIFY(again.ok);
    // The second run over a complete folder reports nothing as created.
    QVERIFY(again.created.isEmpty());
    QCOMPARE(readAll(db), dbBytes);
    QCOMPARE(readAll(dir.filePath(u"quotarium.ini"_qs)), QByteArray(300, '\x01'));
    QCOMPARE(readAll(dir.filePath(u"data/quotarium_foot.txt"_qs)), QByteArray("my footer"));
    QCOMPARE(readAll(dir.filePath(u"data/quotarium_20240305.tagdb"_qs)), QByteArray("backup"));

    // An empty database file, as a start without a database leaves it, holds nothing: it becomes the
    // delivered database.
    QVERIFY(QFile::remove(db));
    QVERIFY(writeFile(db, QByteArray()));
    // Only the database is reported: the settings and footer from above are still in place and
    // stay untouched.
    QCOMPARE(LayOutPortableFolder(dir.path(), QString()).created, QStringList{u"data/quotarium.db"_qs});
    CardStore store(db);
    QCOMPARE(store.OpenCardStore(), std::nullopt);
}

void TestPortableLayout::firstStartSettingsAreInsideDialogRanges() {
    QTemporaryDir dir;
    QVERIFY(LayOutPortableFolder(dir.path(), QString()).ok);
    // The values tested below come from the delivered file, read the way the program loads its
    // settings.
    SettingsRecord s;
    QVERIFY(LoadSettings(dir.filePath(u"quotarium.ini"_qs), s).ok);
    QVERIFY(!s.citationEditFontName().isEmpty());
    QVERIFY(s.citationEditFontSize() >= 2 && s.citationEditFontSize() <= 30);
    QVERIFY(s.browserFontSize() >= 2 && s.browserFontSize() <= 30);
    // Widths go in steps of 25, so 100, 125 and so on up to 800 pass, while 110 is in range but
    // fails.
    QVERIFY(s.imageWidth() >= 100 && s.imageWidth() <= 800 && s.imageWidth() % 25 == 0);
    QVERIFY(s.imageFontSize() >= 8 && s.imageFontSize() <= 64);
    QVERIFY(s.showSourceInContents());
    QVERIFY(s.autoBackupOnExit());
    QVERIFY(!s.maximizeAtStart());
    QVERIFY(s.imageFrame() >= 0 && s.imageFrame() <= 4);
    QVERIFY(s.imageFontQuality() >= 0 && s.imageFontQuality() <= 4);
    // Equal colours would make the text of an image invisible.
    QVERIFY(s.imageFontColor() != s.imageBackColor());
}

void TestPortableLayout::desktopEntryStartsTheFoldersProgram_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("default folder") << u"Quotarium"_qs;
    QTest::newRow("Hangul and spaces") << u"내 인용 카드"_qs;
    // The quote, dollar, backtick and backslash need escaping inside a quoted Exec argument, the
    // percent sign would start a field code, and the semicolon separates items in list values.
    QTest::newRow("characters special to launchers") << u"a\"b$c`d\\e%f;g"_qs;
}

void TestPortableLayout::desktopEntryStartsTheFoldersProgram() {
    QFETCH(QString, name);
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_qs);
    // A missing validator fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: scripts/setup.sh installs it");

    QTemporaryDir dir;
    const QString folder = dir.filePath(name);
    const QString program = dir.filePath(u"program-file"_qs);
    QVERIFY(writeFile(program, "binary"));
    QVERIFY(LayOutPortableFolder(folder, program).ok);
    // Neither share nor applications exists yet, so WriteDesktopEntry has to make both.
    const QString applications = dir.filePath(u"share/applications"_qs);
    QString entry;
    const FileWriteResult written = WriteDesktopEntry(folder, applications, &entry);
    QVERIFY2(written.ok, qPrintable(written.errorText));
    QCOMPARE(QFileInfo(entry).dir(), QDir(applications));
    QVERIFY(entry.endsWith(u".desktop"_qs));

    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished(20000));
    const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
    // The validator can print warnings and still exit with 0, so its output must be empty as well.
    QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

    // A launcher starts the folder's program in the folder, with the icon that lies beside it.
    const auto keys = readEntry(entry);
    QCOMPARE(keys.value(u"Type"_qs), u"Application"_qs);
    // Exec carries two layers of escaping. The one backslash in the last row's folder name stands
    // as two inside the quotes and as four in the file; readEntry brings four down to two,
    // execArguments two down to one.
    QCOMPARE(execArguments(keys.value(u"Exec"_qs)), QStringList{folder + u"/quotarium"_qs});
    QVERIFY(QFileInfo(folder + u"/quotarium"_qs).isExecutable());
    // Path and Icon are plain strings without Exec quoting, so undoing the string escapes is
    // enough.
    QCOMPARE(keys.value(u"Path"_qs), folder);
    QCOMPARE(keys.value(u"Icon"_qs), folder + u"/quotarium.svg"_qs);
    QVERIFY(QImageReader(keys.value(u"Icon"_qs)).canRead());
    QVERIFY(keys.value(u"Name"_qs).startsWith(u"Quotarium"_qs));
    // Docks link the program's windows to the entry by their class: under X11 the windows carry
    // WM_CLASS "quotarium", "Quotarium" (the program file's name, then the application's name).
    QCOMPARE(keys.value(u"StartupWMClass"_qs), u"Quotarium"_qs);

    // The README's removal line finds the entry of a folder with a plain path.
    if (name == u"Quotarium") {
        // A copy, because replace() changes the string in place. The leading slash supplies the
        // first hyphen: /tmp/x/Quotarium gives quotarium-tmp-x-Quotarium.desktop.
        QString plain = folder;
        QCOMPARE(QFileInfo(entry).fileName(), u"quotarium"_qs + plain.replace(u'/', u'-') + u".desktop"_qs);
    }
}

void TestPortableLayout::twoFoldersHaveTwoEntries() {
    QTemporaryDir dir;
    const QString applications = dir.filePath(u"applications"_qs);
    // Both folders end in the same name, so the entry's file name has to depend on the whole path.
    // They are never laid out: writing an entry does not need the folder to exist.
    const QString first = dir.filePath(u"a/Quotarium"_qs);
    const QString second = dir.filePath(u"b/Quotarium"_qs);
    QString firstEntry;
    QString secondEntry;
    QVERIFY(WriteDesktopEntry(first, applications, &firstEntry).ok);
    QVERIFY(WriteDesktopEntry(second, applications, &secondEntry).ok);
    QVERIFY(firstEntry != secondEntry);
    QCOMPARE(QDir(applications).entryList(QDir::Files).size(), 2);
    QCOMPARE(readEntry(firstEntry).value(u"Path"_qs), first);
    QCOMPARE(readEntry(secondEntry).value(u"Path"_qs), second);
    // Laying a folder out again replaces its own entry and leaves the other alone.
    QVERIFY(WriteDesktopEntry(first, applications).ok);
    // Still two files: the repeated call wrote over the first entry instead of adding a third.
    QCOMPARE(QDir(applications).entryList(QDir::Files).size(), 2);
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPortableLayout)
#include "test_portablelayout.moc"
