/*
 * Hands out icons that hold only a name until Qt first paints them or asks about them. The engine
 * then calls the loader, which tries a cache shared by all engines, next the desktop theme and
 * last the style's standard pictures. Each engine keeps the icon it got, so its later calls skip
 * the lookup. The cache is a plain static without a lock, so icons must be used from the GUI
 * thread only.
 */
#include "ui/widgets/Icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <optional>

namespace quotarium {

namespace {
QStyle::StandardPixmap fallbackFor(const QString& name) {
    // Built on the first call and kept. A name outside the table still gets the plain file
    // picture, so the lookup has an answer for every name.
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
    return map.value(name, QStyle::SP_FileIcon);
}
} // namespace

namespace {
QIcon loadIcon(const QString& themeName) {
    // Decoding a picture costs about a millisecond; each is decoded once per program run.
    static QHash<QString, QIcon> loaded;
    const auto found = loaded.constFind(themeName);
    if (found != loaded.constEnd())
        return *found;
    QIcon icon = QIcon::fromTheme(themeName);
    // A theme icon counts as missing when it is null, or when it reports neither a size nor a
    // name. One of the two is enough to keep it, so a named icon that lists no sizes does not fall
    // back.
    if (icon.isNull() || (icon.availableSizes().isEmpty() && icon.name().isEmpty()))
        icon = QApplication::style()->standardIcon(fallbackFor(themeName));
    // The fallback is stored under the theme name as well. Nothing clears the cache, so a name
    // keeps the source found first, even if the theme later gains that icon.
    loaded.insert(themeName, icon);
    return icon;
}

// Reads its picture when it is first drawn or asked about, so that the pictures of menus nobody has
// opened yet cost nothing at start.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(const QString& themeName)
        : themeName_(themeName) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Even this question loads the picture, since the answer is that of the icon finally found.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // The copy starts with the name alone. If the picture was loaded before, its first use finds
    // it in the shared cache and decodes nothing.
    QIconEngine* clone() const override { return new DeferredIconEngine(themeName_); }

private:
    // All the overrides that need the picture come through here, so whichever Qt calls first does
    // the loading. The reference points into this engine and lasts no longer than it does.
    const QIcon& icon() {
        if (!icon_)
            icon_ = loadIcon(themeName_);
        return *icon_;
    }

    QString themeName_;
    // Empty means not loaded yet, which a null icon could not tell apart from a load that found
    // nothing.
    std::optional<QIcon> icon_;
};
} // namespace

QIcon ThemeIcon(const char* name) {
    // The icon takes ownership of the engine. The name is copied into a string, so the caller's
    // characters need not outlive the call.
    return QIcon(new DeferredIconEngine(QString::fromLatin1(name)));
}

} // namespace quotarium
