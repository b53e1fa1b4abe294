#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// scripts/setup.sh of the tree this test was built from: the build folder lies inside it.
QString setupScript() {
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        const QString script = dir.filePath(u"scripts/setup.sh"_s);
        if (QFileInfo::exists(script))
            return script;
    } while (dir.cdUp());
    return {};
}

bool writeProgram(const QString& file, const QByteArray& text) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// dpkg-query that knows no installed package, so the script has everything to install.
const QByteArray nothingInstalled = "#!/bin/sh\nexit 1\n";

// apt-get while another program holds the package manager's lock: without an order to wait for it
// (DPkg::Lock::Timeout above zero, given with -o) it gives up at once, as apt does; with one it
// waits, the other program finishes, and the call goes through. Every call is written to APT_LOG.
const QByteArray aptWithLockHeld = R"sh(#!/bin/bash
waits=no
previous=
for arg in "$@"; do
  option=
  case "$previous" in -o) option=$arg ;; esac
  case "$arg" in --option=*) option=${arg#--option=} ;; -o?*) option=${arg#-o} ;; esac
  name=${option%%=*}
  value=${option#*=}
  if [ "${name,,}" = "dpkg::lock::timeout" ] && [[ "$value" =~ ^[0-9]+$ ]] && [ "$value" -gt 0 ]; then
    waits=yes
  fi
  previous=$arg
done
echo "waits=$waits $*" >> "$APT_LOG"
if [ "$waits" = no ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  exit 100
fi
exit 0
)sh";

const QByteArray passThroughSudo = "#!/bin/sh\nexec \"$@\"\n";

} // namespace

class TestSetupScript : public QObject {
    Q_OBJECT

private slots:
    // The script waits for another program (an automatic update, a software centre) to release the
    // package manager's lock instead of failing at once.
    void waitsForThePackageManagersLock() {
        const QString script = setupScript();
        QVERIFY2(!script.isEmpty(), "scripts/setup.sh not found above the test program");
        QTemporaryDir dir;
        const QString bin = dir.filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(writeProgram(bin + u"/dpkg-query"_s, nothingInstalled));
        QVERIFY(writeProgram(bin + u"/apt-get"_s, aptWithLockHeld));
        QVERIFY(writeProgram(bin + u"/sudo"_s, passThroughSudo));
        const QString log = dir.filePath(u"apt.log"_s);

        QProcess setup;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, bin + u':' + environment.value(u"PATH"_s));
        environment.insert(u"APT_LOG"_s, log);
        setup.setProcessEnvironment(environment);
        setup.start(u"bash"_s, {script});
        QVERIFY(setup.waitForFinished(60000));
        const QByteArray output = setup.readAllStandardOutput() + setup.readAllStandardError();
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0, output.constData());

        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(u"waits=yes "_s) && lines.at(0).contains(u" update"_s),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(u"waits=yes "_s) && lines.at(1).contains(u" install "_s) &&
                     lines.at(1).contains(u"qt6-base-dev"_s),
                 qPrintable(lines.at(1)));
    }
};

QTEST_GUILESS_MAIN(TestSetupScript)
#include "test_setupscript.moc"
