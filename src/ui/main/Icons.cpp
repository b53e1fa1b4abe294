/*
 * Finds an icon by its theme name and falls back to a standard pixmap of the Qt style when the
 * theme has none. ThemeIcon asks the icon theme first and consults the fallback table only on a
 * miss, so the table matters just where the theme lacks the name.
 */
#include "ui/main/Icons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace quotarium {

namespace {
QStyle::StandardPixmap fallbackFor(const QString& name) {
    // Built on the first call and kept. Names may share a pixmap: edit-find-replace and
    // view-refresh both give SP_BrowserReload.
    static const QHash<QString, QStyle::StandardPixmap> map{
        {QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("preferences-system"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("accessories-text-editor"), QStyle::SP_FileIcon},
        {QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("edit-copy"), QStyle::SP_FileLinkIcon},
        {QStringLiteral("view-list-details"), QStyle::SP_FileDialogListView},
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("edit-paste"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("edit-find-replace"), QStyle::SP_BrowserReload},
        {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload},
        {QStringLiteral("internet-web-browser"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("text-x-generic"), QStyle::SP_FileIcon},
        {QStringLiteral("text-html"), QStyle::SP_FileIcon},
        {QStringLiteral("image-x-generic"), QStyle::SP_DesktopIcon},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("folder-pictures"), QStyle::SP_DirIcon},
        {QStringLiteral("edit-clear"), QStyle::SP_LineEditClearButton},
        {QStringLiteral("document-import"), QStyle::SP_ArrowDown},
        {QStringLiteral("go-previous"), QStyle::SP_ArrowLeft},
        {QStringLiteral("go-next"), QStyle::SP_ArrowRight},
        {QStringLiteral("system-search"), QStyle::SP_FileDialogContentsView},
    };
    // A name without a row above gets the plain file icon, so a new menu icon needs no entry here
    // to show a picture.
    return map.value(name, QStyle::SP_FileIcon);
}
} // namespace

QIcon ThemeIcon(const char* name) {
    const QString themeName = QString::fromLatin1(name);
    QIcon icon = QIcon::fromTheme(themeName);
    // isNull() alone is not enough: an icon can be non-null and still have nothing to draw. One
    // without sizes is kept as long as it has a name; lacking both counts as a miss.
    if (icon.isNull() || (icon.availableSizes().isEmpty() && icon.name().isEmpty()))
        icon = QApplication::style()->standardIcon(fallbackFor(themeName));
    return icon;
}

} // namespace quotarium
