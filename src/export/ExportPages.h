#pragma once

#include <QString>
#include <QStringView>

namespace quotarium {

// The lines of the browser page, the blog card HTML and the text list. In the HTML lines every text
// the user brought (quotations, sources, the search text, the font face) has "&", "<", ">" and the
// double quote written as entities, so the browser shows it as typed and never reads it as markup; a
// text without them goes in byte for byte. The footer is the user's own HTML and goes in as it is; the
// text list is plain text and holds the texts as stored. A line break inside a quotation stays inside
// its line.

// The heading of the page of the listed cards: "인용 카드", followed by the trimmed search box text in
// quotes when there is one.
QString ListedCardsHeading(QStringView searchText);
// The heading of the page of one source's cards.
QString SourceCardsHeading(QStringView source);
// One card of either browser page, in the font face and HTML size of the settings.
QString BrowserCardLine(QStringView citation, QStringView source, QStringView fontName, qint32 fontSize);

// One card of the blog card HTML: a blockquote ready for a blog post's HTML editor.
QString BlogCardLine(QStringView citation, QStringView source);
// The footer after the cards of the blog card HTML; the footer's own line breaks stay inside it.
QString BlogFooterLine(QStringView footerText);
// One card of the text list.
QString TextListLine(QStringView citation, QStringView source);

// The footer text as the blog card HTML uses it: every line break of the file's text (CR LF, LF or CR)
// becomes CR LF, and a final line break is kept.
QString FooterWithCrLf(QStringView fileText);

// Removes the spaces and the control characters (U+0000 to U+001F, U+007F to U+009F) and turns "/",
// "*", "#", ";", "%", "?" and "!" into "_"; nothing else changes.
QString CleanExportFileName(QStringView name);
// The file of an export: the prefix of ProgramPaths (its folder is never rewritten) followed by the
// cleaned name and extension. Since "/" never survives the cleaning, the file stays in the prefix's
// folder.
QString ExportFilePath(const QString& prefix, QStringView nameSource, QStringView extension);

} // namespace quotarium
