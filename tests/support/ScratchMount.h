#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace quotarium {

// A folder on a file system of its own, for tests of what the program does when a disk is full or a
// folder cannot be written. CI runs the tests as root, which ignores file permissions, so these cases
// need a real mount: a tmpfs of a few kilobytes (full disk) or a read-only bind mount of a folder.
// Mounting needs root (or CAP_SYS_ADMIN); elsewhere ok() is false and the test says why it skips.
class ScratchMount {
public:
    // A tmpfs of sizeKiB kilobytes.
    static ScratchMount tmpfs(int sizeKiB);
    // A folder whose files can be read but nothing in it created, changed or removed. prepare() is
    // called on the writable folder first, to put files in it.
    static ScratchMount readOnly(const std::function<void(const QString& folder)>& prepare = {});

    ScratchMount(ScratchMount&& other) noexcept;
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    ~ScratchMount();

    bool ok() const { return mounted_; }
    QString path() const { return mountPoint_; }
    QString filePath(const QString& name) const;
    QString whyNot() const { return why_; }

private:
    ScratchMount() = default;
    bool run(const QStringList& arguments);

    std::unique_ptr<QTemporaryDir> dir_;
    QString mountPoint_;
    bool mounted_ = false;
    QString why_;
};

} // namespace quotarium
