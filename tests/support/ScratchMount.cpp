/*
 * Runs the system's mount and umount commands to put a temporary folder on its own mount. The
 * factories return an object even when mounting fails, so a test has to check ok() before using
 * the path. mounted_ also decides whether the destructor unmounts.
 */
#include "support/ScratchMount.h"

#include <QDir>
#include <QProcess>

namespace quotarium {

bool ScratchMount::run(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("mount"), arguments);
    // A mount command that cannot be started also ends up here, as does one still running after
    // ten seconds.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        why_ = QStringLiteral("mount %1: %2")
                   .arg(arguments.join(QLatin1Char(' ')),
                        QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        if (why_.endsWith(QLatin1Char(':')))
            why_ += QStringLiteral(" mounting is not allowed here");
        return false;
    }
    return true;
}

ScratchMount ScratchMount::tmpfs(int sizeKiB) {
    ScratchMount m;
    m.dir_ = std::make_unique<QTemporaryDir>();
    m.mountPoint_ = m.dir_->filePath(QStringLiteral("mnt"));
    QDir().mkpath(m.mountPoint_);
    m.mounted_ = m.run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1k").arg(sizeKiB), QStringLiteral("tmpfs"), m.mountPoint_});
    return m;
}

ScratchMount ScratchMount::readOnly(const std::function<void(const QString&)>& prepare) {
    ScratchMount m;
    m.dir_ = std::make_unique<QTemporaryDir>();
    m.mountPoint_ = m.dir_->filePath(QStringLiteral("ro"));
    QDir().mkpath(m.mountPoint_);
    if (prepare)
        prepare(m.mountPoint_);
    // A bind of the folder onto itself, then made read-only: root cannot write through it either.
    m.mounted_ = m.run({QStringLiteral("--bind"), m.mountPoint_, m.mountPoint_});
    // The first bind leaves the folder writable; this second step makes it read-only. If it fails,
    // the bind is undone here, because the destructor skips unmounting once mounted_ is false.
    if (m.mounted_ && !m.run({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m.mountPoint_})) {
        QProcess::execute(QStringLiteral("umount"), {m.mountPoint_});
        m.mounted_ = false;
    }
    return m;
}

ScratchMount::ScratchMount(ScratchMount&& other) noexcept
    : dir_(std::move(other.dir_))
    , mountPoint_(std::move(other.mountPoint_))
    , mounted_(other.mounted_)
    , why_(std::move(other.why_)) {
    // Otherwise the moved-from object would unmount the folder its new owner still uses.
    other.mounted_ = false;
}

ScratchMount::~ScratchMount() {
    // Runs before dir_ is destroyed, so the mount is detached before the temporary folder is
    // deleted. With -l this works even while files in it are open.
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint_});
}

QString ScratchMount::filePath(const QString& name) const {
    return QDir(mountPoint_).filePath(name);
}

} // namespace quotarium
