#pragma once

#include "export/CardExport.h"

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

// The browser page of cards: the viewer file in the card font of the settings, opened in the browser.
class BrowserPageExport : public CardExport {
public:
    explicit BrowserPageExport(const ExportContext& context);

    QString fileName(const ExportPage& page) const override;
    QString row(const Card& card) const override;
    AfterExport after() const override;
    // The browser shows the page; nothing is said.
    QString savedMessage(const QString& where, int count, int files) const override;

private:
    const QString viewerFile_;
    const QString fontName_;
    const qint32 fontSize_;
};

// "보이는 인용구를 모두 브라우저로 보기": the cards the list shows, headed by the search box's text. The
// list is left on its last row, as it always has been.
class ListedCardsPage : public BrowserPageExport {
public:
    explicit ListedCardsPage(const ExportContext& context);

    ExportedCards cards() const override;
    bool keepsListedRow() const override;
    QStringList header(const ExportPage& page) const override;

private:
    const QString searchText_;
};

// "이 출처의 인용구만 브라우저로 보기": the cards of one confirmed source, headed by it.
class SourceCardsPage : public BrowserPageExport {
public:
    using BrowserPageExport::BrowserPageExport;

    ExportedCards cards() const override;
    QString confirmText() const override;
    QString confirmCaption() const override;
    QStringList header(const ExportPage& page) const override;
};

// "이 출처의 인용구를 티스토리 인용 카드로 저장하기 (HTML)": the blog card HTML of one source, with the
// footer when the settings ask for it, then the clipboard and the message or the text editor, as the
// settings say.
class BlogCardsExport : public CardExport {
public:
    explicit BlogCardsExport(const ExportContext& context);

    static QString SavedMessage(const QString& path, int count);

    ExportedCards cards() const override;
    QString confirmText() const override;
    // Named by the cards' source: "quote_<source>.html", "quote_.html" when no card has it.
    QString fileName(const ExportPage& page) const override;
    QString row(const Card& card) const override;
    QStringList footer() const override;
    AfterExport after() const override;
    QString savedMessage(const QString& where, int count, int files) const override;

private:
    const QString prefix_;
    const qint32 after_;
    const QStringList footer_;
};

// "이 출처의 인용구를 목록으로 저장하기 (Text)": the text list of one source.
class TextListExport : public CardExport {
public:
    explicit TextListExport(const ExportContext& context);

    static QString SavedMessage(const QString& path, int count);

    ExportedCards cards() const override;
    QString confirmText() const override;
    // Named by the cards' source: "list_<source>.txt", "list_.txt" when no card has it.
    QString fileName(const ExportPage& page) const override;
    QString row(const Card& card) const override;
    QString savedMessage(const QString& where, int count, int files) const override;

private:
    const QString prefix_;
};

} // namespace quotarium
