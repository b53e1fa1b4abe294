/*
 * Picks the KOReader parser for a file by its name and gathers a whole folder's sidecars into one
 * result. The folder reading runs each sidecar through the single-file reading, so both treat a
 * book alike. One unreadable book costs only its own entries: its error becomes a warning as long
 * as another book gives something.
 */
#include "import/KOReaderFiles.h"

#include "app/util/FileReader.h"
#include "import/KOReaderHighlights.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace quotarium {

namespace {

// The book's title a sidecar stands for: its folder "<book>.sdr" without the extension.
QString BookOfSidecar(const QString& path) {
    // The absolute folder is used so that a bare file name still has a folder to name:
    // "Book.sdr/metadata.epub.lua" gives "Book".
    QString folder = QFileInfo(path).absoluteDir().dirName();
    if (folder.endsWith(QLatin1String(".sdr")))
        folder.chop(4);
    return folder;
}

constexpr char16_t Caption[] = u"KOReader 하이라이트 가져오기";

} // namespace

HighlightReadResult ReadKOReaderFile(const QString& path) {
    const FileReadResult file = ReadOtherProgramFile(path);
    if (!file.ok)
        return HighlightReadResult::failure(file.errorText);
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return ReadKOReaderJson(file.bytes);
    if (name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive))
        return ReadKOReaderMarkdown(file.bytes);
    // Any other extension is taken for a sidecar, and the Lua parsing decides whether it is one.
    return ReadKOReaderSidecar(file.bytes, BookOfSidecar(path));
}

HighlightReadResult ReadKOReaderFolder(const QString& folder) {
    QStringList paths;
    // Links to folders are not followed, so a link back up the tree cannot make the walk endless.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsKOReaderSidecarName(it.fileName()))
            paths << path;
    }
    // The iterator promises no order; sorting makes the books come out the same way each time.
    std::sort(paths.begin(), paths.end());
    HighlightReadResult result;
    QStringList failures;
    for (const QString& path : paths) {
        const HighlightReadResult one = ReadKOReaderFile(path);
        const QString name = QDir(folder).relativeFilePath(path) + QStringLiteral(": ");
        if (one.ok)
            result.entries += one.entries;
        else
            failures << name + one.errorText;
        for (const QString& warning : one.warnings)
            result.warnings << name + warning;
    }
    if (result.entries.isEmpty()) {
        if (paths.isEmpty())
            return HighlightReadResult::failure(
                QStringLiteral("폴더에 KOReader 메타데이터 파일(metadata.*.lua)이 없습니다: ") + folder);
        // A sidecar without highlights is a failure too, so here each path found has its line in
        // the message.
        return HighlightReadResult::failure(failures.join(QLatin1Char('\n')));
    }
    // The books that could not be read are passed by; the user hears which.
    result.warnings = failures + result.warnings;
    result.ok = true;
    return result;
}

const CardReader KOReaderFileReader{
    .caption = Caption,
    .fileFilter = u"KOReader 메타데이터, JSON, Markdown|*.lua;*.json;*.md",
    .read = [](const QString& path, PasteSplit) { return ReadKOReaderFile(path); },
};

const CardReader KOReaderFolderReader{
    .input = CardReader::Input::Folder,
    .caption = Caption,
    .read = [](const QString& folder, PasteSplit) { return ReadKOReaderFolder(folder); },
};

} // namespace quotarium
