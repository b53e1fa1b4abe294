#include "export/ExportPages.h"

#include "app/util/TextHelpers.h"

namespace quotarium {

namespace {
const QString PageStart =
    QStringLiteral("<html><head><title>Quotarium - Viewer</title></head><body><center><h3>인용 카드");
const QString HeadingEnd = QStringLiteral("</h3></center><br>");

// The entity that stands for a character in the page's text, or nothing when it stands as it is.
QStringView Entity(QChar c) {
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
    line.reserve(citation.size() + source.size() + 2 * fontName.size() + 140);
    line += QStringLiteral("<font color=\"#000\" size=\"");
    line += size;
    line += QStringLiteral("\" face=\"");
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
    QString line = QStringLiteral("<br>");
    line += footerText;
    return line;
}

QString TextListLine(QStringView citation, QStringView source) {
    QString line;
    line.reserve(citation.size() + source.size() + 3);
    line += citation;
    line += QStringLiteral(" / ");
    line += source;
    return line;
}

QString FooterWithCrLf(QStringView fileText) {
    QString out;
    out.reserve(fileText.size() + fileText.size() / 16);
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        const QChar c = fileText[i];
        if (c == u'\r') {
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
    QString name = nameSource.toString();
    name += extension;
    return prefix + CleanExportFileName(name);
}

} // namespace quotarium
