/*
 * Builds the text and the file paths for showing cards in a browser, saving them as blog HTML and
 * listing them as plain text. The free functions make single lines and names from their arguments
 * alone; the export classes copy what they need from the ExportContext when built, then pass it
 * with each card or page to those functions. HTML lines send the user's texts through AddText,
 * except the footer, while the text list skips it. Headings and rows are separate pieces, so a
 * page is complete only when its header comes before its rows.
 */
#include "export/ExportPages.h"

#include "app/SettingsRecord.h"
#include "app/util/TextHelpers.h"

namespace quotarium {

namespace {
// Stops inside the open h3, so that a heading can add its own text before HeadingEnd closes the
// element.
const QString PageStart =
    QStringLiteral("<html><head><title>Quotarium - Viewer</title></head><body><center><h3>인용 카드");
const QString HeadingEnd = QStringLiteral("</h3></center><br>");

// The entity that stands for a character in the page's text, or nothing when it stands as it is.
QStringView Entity(QChar c) {
    // Each character is judged alone, so a text that already holds "&lt;" becomes "&amp;lt;" and
    // the browser shows the four characters that were typed.
    switch (c.unicode()) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    default:
        return {};
    }
}

// A text as the browser shows it: "&", "<", ">" and the double quote as entities, nothing else
// touched. Runs without them are copied whole.
void AddText(QString& line, QStringView text) {
    // Start of the run not yet copied. For "a<b" the hit at 1 copies "a", adds the entity and
    // moves this to 2; the tail "b" is copied after the loop. Two hits in a row copy an empty run
    // between them.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView entity = Entity(text[i]);
        if (entity.isEmpty())
            continue;
        line += text.sliced(from, i - from);
        line += entity;
        from = i + 1;
    }
    line += text.sliced(from);
}
} // namespace

QString ListedCardsHeading(QStringView searchText) {
    // Trimmed before the test, so a search that trims to nothing gets the plain heading instead of
    // an empty pair of quotes.
    const QString search = TrimControl(searchText);
    if (search.isEmpty())
        return PageStart + HeadingEnd;
    QString line = PageStart + QStringLiteral(" : \"");
    AddText(line, search);
    return line + u'"' + HeadingEnd;
}

QString SourceCardsHeading(QStringView source) {
    QString line = PageStart + QStringLiteral(" : ");
    AddText(line, source);
    return line + HeadingEnd;
}

QString BrowserCardLine(QStringView citation, QStringView source, QStringView fontName, qint32 fontSize) {
    const QString size = QString::number(fontSize);
    QString line;
    // An estimate that saves reallocations: the font name counts twice because both font elements
    // carry it, and 140 covers the fixed markup. Entities can take the line past it, and the
    // string then simply grows.
    line.reserve(citation.size() + source.size() + 2 * fontName.size() + 140);
    line += QStringLiteral("<font color=\"#000\" size=\"");
    line += size;
    line += QStringLiteral("\" face=\"");
    // The name stands inside a quoted attribute, so a double quote in it has to become an entity
    // or it would end the attribute early.
    AddText(line, fontName);
    line += QStringLiteral("\">");
    AddText(line, citation);
    line += QStringLiteral("</font><br>");
    // Two spaces before "size", as the page has always been written.
    line += QStringLiteral("<font color=\"#939393\"  size=\"");
    line += size;
    line += QStringLiteral("\" face=\"");
    AddText(line, fontName);
    line += QStringLiteral("\">- ");
    AddText(line, source);
    line += QStringLiteral("</font><br><br>");
    return line;
}

QString BlogCardLine(QStringView citation, QStringView source) {
    QString line;
    line.reserve(citation.size() + source.size() + 130);
    line += QStringLiteral("<br> <blockquote><p><font color=\"#000\" face=\"굴림체\">");
    AddText(line, citation);
    line += QStringLiteral("</font><br /><font color=\"#939393\" face=\"굴림체\">- ");
    AddText(line, source);
    line += QStringLiteral("</font></p></blockquote>");
    return line;
}

QString BlogFooterLine(QStringView footerText) {
    // The break sets the footer apart from the last blockquote. The text skips AddText because its
    // tags must work as markup.
    QString line = QStringLiteral("<br>");
    line += footerText;
    return line;
}

QString TextListLine(QStringView citation, QStringView source) {
    QString line;
    // The 3 is the length of the separator, so the reserve is exact.
    line.reserve(citation.size() + source.size() + 3);
    line += citation;
    line += QStringLiteral(" / ");
    line += source;
    return line;
}

QString FooterWithCrLf(QStringView fileText) {
    QString out;
    // Leaves room for one added character in every sixteen; a text with more lone breaks only
    // makes the string grow.
    out.reserve(fileText.size() + fileText.size() / 16);
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        const QChar c = fileText[i];
        if (c == u'\r') {
            // Skips the LF of a pair, so that CR LF gives one break and not two. CR CR LF gives
            // two: the first CR stands alone, the second takes the LF with it.
            if (i + 1 < fileText.size() && fileText[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString CleanExportFileName(QStringView name) {
    // Works character by character, dropping or replacing but never adding, so the result is no
    // longer than the name: "A/B 50%" becomes "A_B50_". A name of spaces alone comes out empty.
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u' ':
            break;
        case u'/':
        case u'*':
        case u'#':
        case u';':
        case u'%':
        case u'?':
        case u'!':
            out += u'_';
            break;
        default:
            // Qt would end the path at a NUL and save under a shorter name than the one reported;
            // no control character belongs in a file name.
            if (c.category() != QChar::Other_Control)
                out += c;
        }
    }
    return out;
}

QString ExportFilePath(const QString& prefix, QStringView nameSource, QStringView extension) {
    // The extension goes through the cleaning with the name, so it must hold none of the replaced
    // characters. The prefix is added afterwards, because cleaning it would turn the "/" of its
    // folders into "_".
    QString name = nameSource.toString();
    name += extension;
    return prefix + CleanExportFileName(name);
}

namespace {
// What follows a saved blog card HTML, by the setting.
constexpr qint32 CopyHtmlToClipboard = 1;
// These two values must match what the afterTistoryHtmlSave setting stores; after() compares the
// number directly.
constexpr qint32 OpenHtmlInTextEditor = 2;
} // namespace

// The font is read once, here, so all rows of a page share it even if the settings change while
// the page is being written.
BrowserPageExport::BrowserPageExport(const ExportContext& context)
    : viewerFile_(context.paths.viewerFile)
    , fontName_(context.settings.browserFontName())
    , fontSize_(context.settings.browserFontSize()) {
}

// The page is ignored: whatever the source, the cards go to the one viewer file.
QString BrowserPageExport::fileName(const ExportPage&) const {
    return viewerFile_;
}

QString BrowserPageExport::row(const Card& card) const {
    return BrowserCardLine(card.citation, card.source, fontName_, fontSize_);
}

AfterExport BrowserPageExport::after() const {
    return AfterExport::OpenInBrowser;
}

QString BrowserPageExport::savedMessage(const QString&, int, int) const {
    return QString();
}

ListedCardsPage::ListedCardsPage(const ExportContext& context)
    : BrowserPageExport(context)
    , searchText_(context.searchText) {
}

ExportedCards ListedCardsPage::cards() const {
    return ExportedCards::Listed;
}

bool ListedCardsPage::keepsListedRow() const {
    return false;
}

QStringList ListedCardsPage::header(const ExportPage&) const {
    return {ListedCardsHeading(searchText_)};
}

ExportedCards SourceCardsPage::cards() const {
    return ExportedCards::OfSource;
}

QString SourceCardsPage::confirmText() const {
    return QStringLiteral("위 출처에 해당하는 인용구만 인터넷 브라우저로 보시겠습니까?");
}

QString SourceCardsPage::confirmCaption() const {
    return QStringLiteral("보기");
}

// The source goes in untrimmed, unlike the search text of ListedCardsPage.
QStringList SourceCardsPage::header(const ExportPage& page) const {
    return {SourceCardsHeading(page.source)};
}

// With the setting off the footer list is empty and adds no line. With it on there is one line
// even for an empty footer text, holding just the "<br>".
BlogCardsExport::BlogCardsExport(const ExportContext& context)
    : prefix_(context.paths.quotePrefix)
    , after_(context.settings.afterTistoryHtmlSave())
    , footer_(context.settings.appendFooter() ? QStringList{BlogFooterLine(context.footerText)}
                                              : QStringList()) {
}

// The wording tells the user that the HTML is on the clipboard, so it fits only the
// CopyTextAndShowMessage outcome of after().
QString BlogCardsExport::SavedMessage(const QString& path, int count) {
    return path + ExportMessageBreak() + QString::number(count) +
           QStringLiteral("개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!") +
           ExportMessageBreak() +
           QStringLiteral("티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요.");
}

ExportedCards BlogCardsExport::cards() const {
    return ExportedCards::OfSource;
}

QString BlogCardsExport::confirmText() const {
    return QStringLiteral("위 출처에 해당하는 모든 자료를 HTML 형식으로 저장합니다.");
}

// page.empty decides whether the source is used, not the source text itself. A prefix ending in
// "quote_" and the source "A/B" give "quote_A_B.html".
QString BlogCardsExport::fileName(const ExportPage& page) const {
    return ExportFilePath(prefix_, page.empty ? QString() : page.source, u".html");
}

QString BlogCardsExport::row(const Card& card) const {
    return BlogCardLine(card.citation, card.source);
}

QStringList BlogCardsExport::footer() const {
    return footer_;
}

AfterExport BlogCardsExport::after() const {
    if (after_ == CopyHtmlToClipboard)
        return AfterExport::CopyTextAndShowMessage;
    if (after_ == OpenHtmlInTextEditor)
        return AfterExport::OpenInTextEditor;
    // Any setting other than 1 or 2 ends up here, so an unknown value still leaves a saved file
    // and starts nothing.
    return AfterExport::Nothing;
}

QString BlogCardsExport::savedMessage(const QString& where, int count, int) const {
    return SavedMessage(where, count);
}

TextListExport::TextListExport(const ExportContext& context)
    : prefix_(context.paths.listPrefix) {
}

QString TextListExport::SavedMessage(const QString& path, int count) {
    return path + ExportMessageBreak() + QString::number(count) +
           QStringLiteral("개의 인용구를 텍스트 파일로 저장했습니다!");
}

ExportedCards TextListExport::cards() const {
    return ExportedCards::OfSource;
}

QString TextListExport::confirmText() const {
    return QStringLiteral("위 출처에 해당하는 모든 자료를 텍스트 형식으로 저장합니다.");
}

// Named in the same way as the blog card HTML; the ".txt" ending keeps the two files of one source
// apart even under equal prefixes.
QString TextListExport::fileName(const ExportPage& page) const {
    return ExportFilePath(prefix_, page.empty ? QString() : page.source, u".txt");
}

QString TextListExport::row(const Card& card) const {
    return TextListLine(card.citation, card.source);
}

// The number of files is left out, since the sentence counts quotations.
QString TextListExport::savedMessage(const QString& where, int count, int) const {
    return SavedMessage(where, count);
}

} // namespace quotarium
