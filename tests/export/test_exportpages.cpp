/*
 * Checks the strings that export pages are put together from: page headings, card lines, the blog
 * footer, file names and paths, and the bytes of a line file. Each check is a pair of slots, one
 * filling a table of inputs with their exact expected output and one that runs per row and
 * compares whole strings, so even a changed space in a tag fails. All pairs but the last work on
 * strings alone; the last writes into a temporary folder and reads the files back.
 */
#include "export/ExportPages.h"
#include "export/LineFileWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
// Stops inside the open h3 element, so each row adds its own rest of the heading and then the
// closing tags.
const QString PageStart =
    u"<html><head><title>Quotarium - Viewer</title></head><body><center><h3>인용 카드"_qs;

// A file that cannot be opened gives "<missing>" and not an empty array, so a failed comparison
// tells it apart from an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// QtTest finds these slots by name: a slot ending in _data is not a test of its own but fills the
// table for the slot whose name it extends, so the two must be renamed together.
class TestExportPages : public QObject {
    Q_OBJECT
private slots:
    void listedCardsHeading_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("heading");
        // Closes what PageStart leaves open; a heading without a search text is exactly these two
        // pieces.
        const QString end = u"</h3></center><br>"_qs;
        QTest::newRow("empty box") << QString() << PageStart + end;
        QTest::newRow("spaces only") << u"   "_qs << PageStart + end;
        // Trimming comes before the test for emptiness, so a box holding only white space gives no
        // " : " part and no pair of quotes.
        QTest::newRow("tab and line break only") << u"\t\r\n"_qs << PageStart + end;
        QTest::newRow("trimmed word") << u"  사랑 \t"_qs << PageStart + u" : \"사랑\""_qs + end;
        QTest::newRow("inner spaces kept") << u"오래 참고"_qs << PageStart + u" : \"오래 참고\""_qs + end;
        // Only U+0000..U+0020 is trimmed: an ideographic space stays.
        QTest::newRow("ideographic space stays") << u"\u3000책"_qs << PageStart + u" : \"\u3000책\""_qs + end;
        // The search text shows as typed; the quotes around it are the page's own.
        QTest::newRow("markup escaped")
            << u"<b>&amp;\"</b>"_qs << PageStart + u" : \"&lt;b&gt;&amp;amp;&quot;&lt;/b&gt;\""_qs + end;
        // The apostrophes come out unchanged; escaping the angle brackets is enough to show the
        // element as text.
        QTest::newRow("script") << u"<script>document.title='x'</script>"_qs
                                << PageStart + u" : \"&lt;script&gt;document.title='x'&lt;/script&gt;\""_qs +
                                       end;
        // Only "<" needs escaping here, since without it no comment can open and hide the rest of
        // the page.
        QTest::newRow("comment opener") << u"<!--"_qs << PageStart + u" : \"&lt;!--\""_qs + end;
    }
    void listedCardsHeading() {
        QFETCH(QString, search);
        QFETCH(QString, heading);
        QCOMPARE(ListedCardsHeading(search), heading);
    }

    // Unlike the search heading, the source stands without quotes around it, so a quote in the
    // result belongs to the source and is escaped as &quot;.
    void sourceCardsHeading_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("heading");
        QTest::newRow("source") << u"논어"_qs << PageStart + u" : 논어</h3></center><br>"_qs;
        QTest::newRow("as entered, no quotes, escaped")
            << u"a \"b\" <i> & c"_qs
            << PageStart + u" : a &quot;b&quot; &lt;i&gt; &amp; c</h3></center><br>"_qs;
        // The "&" is escaped even where it seems to begin an entity: "&#60;" becomes "&amp;#60;",
        // and a browser shows the five typed characters instead of "<".
        QTest::newRow("apostrophe and entity-like text")
            << u"it's &#60;"_qs << PageStart + u" : it's &amp;#60;</h3></center><br>"_qs;
    }
    void sourceCardsHeading() {
        QFETCH(QString, source);
        QFETCH(QString, heading);
        QCOMPARE(SourceCardsHeading(source), heading);
    }

    // The expected lines are literal down to the two spaces before size in the second font tag.
    // Tidying them here without changing BrowserCardLine makes each row fail.
    void browserCardLine_data() {
        QTest::addColumn<QString>("citation");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("line");
        QTest::newRow("settings")
            << u"사랑은 오래 참고"_qs << u"고린도전서"_qs << u"굴림체"_qs << 3
            << u"<font color=\"#000\" size=\"3\" face=\"굴림체\">사랑은 오래 참고</font><br>"
               "<font color=\"#939393\"  size=\"3\" face=\"굴림체\">- 고린도전서</font><br><br>"_qs;
        // An empty face and a size of 0 still produce both attributes; no default is put in their
        // place.
        QTest::newRow("record never saved")
            << u"a"_qs << u"b"_qs << QString() << 0
            << u"<font color=\"#000\" size=\"0\" face=\"\">a</font><br>"
               "<font color=\"#939393\"  size=\"0\" face=\"\">- b</font><br><br>"_qs;
        // The size is written as a signed number without clamping.
        QTest::newRow("negative size in decimal")
            << u"a"_qs << u"b"_qs << u"x"_qs << -12
            << u"<font color=\"#000\" size=\"-12\" face=\"x\">a</font><br>"
               "<font color=\"#939393\"  size=\"-12\" face=\"x\">- b</font>"
               "<br><br>"_qs;
        // The CR LF inside the quotation passes through as it is and is not turned into a <br>;
        // the only <br> tags are those of the line itself.
        QTest::newRow("markup escaped, line break kept")
            << u"<b>굵게</b> &amp; \"따옴표\"\r\n둘째 줄"_qs << u"<i>책</i>"_qs << u"F"_qs << 2
            << u"<font color=\"#000\" size=\"2\" face=\"F\">&lt;b&gt;굵게&lt;/b&gt; &amp;amp; "
               u"&quot;따옴표&quot;\r\n둘째 줄</font><br>"
               "<font color=\"#939393\"  size=\"2\" face=\"F\">- &lt;i&gt;책&lt;/i&gt;</font><br><br>"_qs;
        QTest::newRow("script")
            << u"<script>alert(1)</script>"_qs << u"s"_qs << u"F"_qs << 2
            << u"<font color=\"#000\" size=\"2\" face=\"F\">&lt;script&gt;alert(1)&lt;/script&gt;</font><br>"
               "<font color=\"#939393\"  size=\"2\" face=\"F\">- s</font><br><br>"_qs;
        // The opener sits in the quotation and the closer in the source, so together they could
        // hide the markup between them. Each is escaped in its own field.
        QTest::newRow("comment opener")
            << u"<!-- a"_qs << u"--> b"_qs << u"F"_qs << 2
            << u"<font color=\"#000\" size=\"2\" face=\"F\">&lt;!-- a</font><br>"
               "<font color=\"#939393\"  size=\"2\" face=\"F\">- --&gt; b</font><br><br>"_qs;
        // A quote in the face would end the attribute.
        QTest::newRow("face with a quote")
            << u"a"_qs << u"b"_qs << u"My \"Font\" & Co"_qs << 2
            << u"<font color=\"#000\" size=\"2\" face=\"My &quot;Font&quot; &amp; Co\">a</font><br>"
               "<font color=\"#939393\"  size=\"2\" face=\"My &quot;Font&quot; &amp; Co\">- b</font>"
               "<br><br>"_qs;
        // Only & < > and " are escaped: everything else stays byte for byte.
        QTest::newRow("other characters as they are")
            << u"it's 'a' \u00A0=\t%;#/\\ 😀"_qs << u"출처's"_qs << u"맑은 고딕"_qs << 4
            << u"<font color=\"#000\" size=\"4\" face=\"맑은 고딕\">it's 'a' \u00A0=\t%;#/\\ 😀</font><br>"
               "<font color=\"#939393\"  size=\"4\" face=\"맑은 고딕\">- 출처's</font><br><br>"_qs;
        // Empty texts leave the frame whole: both font elements stay, and so does the "- " before
        // the source.
        QTest::newRow("empty card") << QString() << QString() << u"F"_qs << 1
                                    << u"<font color=\"#000\" size=\"1\" face=\"F\"></font><br>"
                                       "<font color=\"#939393\"  size=\"1\" face=\"F\">- </font><br><br>"_qs;
    }
    void browserCardLine() {
        QFETCH(QString, citation);
        QFETCH(QString, source);
        QFETCH(QString, face);
        QFETCH(int, size);
        QFETCH(QString, line);
        QCOMPARE(BrowserCardLine(citation, source, face, size), line);
    }

    // One citation and source feed two formats, so a row shows side by side what the card escapes
    // and what the text list leaves alone. The blog card has a fixed face and no size attribute.
    void blogAndTextLines_data() {
        QTest::addColumn<QString>("citation");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("blog");
        QTest::addColumn<QString>("text");
        QTest::newRow("card")
            << u"아는 것이 힘이다"_qs << u"베이컨"_qs
            << u"<br> <blockquote><p><font color=\"#000\" face=\"굴림체\">아는 것이 힘이다</font>"
               "<br /><font color=\"#939393\" face=\"굴림체\">- 베이컨</font></p></blockquote>"_qs
            << u"아는 것이 힘이다 / 베이컨"_qs;
        // The blog card shows the texts as typed; the text list holds them as they are.
        QTest::newRow("markup escaped in the card, kept in the list")
            << u"<b>a</b> & \"b\"\nc"_qs << u"x / y"_qs
            << u"<br> <blockquote><p><font color=\"#000\" face=\"굴림체\">&lt;b&gt;a&lt;/b&gt; &amp; "
               u"&quot;b&quot;\nc</font>"
               "<br /><font color=\"#939393\" face=\"굴림체\">- x / y</font></p></blockquote>"_qs
            << u"<b>a</b> & \"b\"\nc / x / y"_qs;
        // Unescaped, this quotation would close the card's own blockquote early and its source
        // would comment out what follows.
        QTest::newRow("blockquote closer and comment opener")
            << u"</blockquote></p>끝"_qs << u"<!--출처"_qs
            << u"<br> <blockquote><p><font color=\"#000\" face=\"굴림체\">&lt;/blockquote&gt;&lt;/p&gt;끝"
               u"</font><br /><font color=\"#939393\" face=\"굴림체\">- &lt;!--출처</font></p></blockquote>"_qs
            << u"</blockquote></p>끝 / <!--출처"_qs;
        QTest::newRow("other characters as they are")
            << u"it's 'a' \u00A0=\t%;#"_qs << u"출처"_qs
            << u"<br> <blockquote><p><font color=\"#000\" face=\"굴림체\">it's 'a' \u00A0=\t%;#</font>"
               "<br /><font color=\"#939393\" face=\"굴림체\">- 출처</font></p></blockquote>"_qs
            << u"it's 'a' \u00A0=\t%;# / 출처"_qs;
    }
    void blogAndTextLines() {
        QFETCH(QString, citation);
        QFETCH(QString, source);
        QFETCH(QString, blog);
        QFETCH(QString, text);
        QCOMPARE(BlogCardLine(citation, source), blog);
        QCOMPARE(TextListLine(citation, source), text);
    }

    // Every kind of line break becomes CR LF, and none is added or dropped at the end.
    void footer_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("footer");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no line break") << u"꼬리말"_qs << u"꼬리말"_qs;
        QTest::newRow("LF lines, final break kept") << u"a\nb\n"_qs << u"a\r\nb\r\n"_qs;
        QTest::newRow("CR LF stays") << u"a\r\nb"_qs << u"a\r\nb"_qs;
        QTest::newRow("lone CR") << u"a\rb\r"_qs << u"a\r\nb\r\n"_qs;
        // The four characters are three breaks: LF, then CR LF taken as one, then a lone CR.
        QTest::newRow("empty lines") << u"\n\r\n\r"_qs << u"\r\n\r\n\r\n"_qs;
        // The first CR is a break of its own and the second pairs with the LF, so two breaks come
        // out, not one or three.
        QTest::newRow("CR CR LF") << u"a\r\r\nb"_qs << u"a\r\n\r\nb"_qs;
        // The footer is the user's own HTML and goes in unescaped.
        QTest::newRow("markup stays")
            << u"<p class=\"x\">&copy; <b>나</b></p>\n"_qs << u"<p class=\"x\">&copy; <b>나</b></p>\r\n"_qs;
    }
    void footer() {
        QFETCH(QString, file);
        QFETCH(QString, footer);
        QCOMPARE(FooterWithCrLf(file), footer);
        // The same column serves both functions: the blog line is "<br>" and the converted footer,
        // so an empty footer still gives "<br>".
        QCOMPARE(BlogFooterLine(FooterWithCrLf(file)), u"<br>"_qs + footer);
    }

    void cleanExportFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        // Spaces are removed, not replaced, at the ends and inside alike.
        QTest::newRow("spaces removed") << u" 논 어 "_qs << u"논어"_qs;
        // Each of the seven characters / * # ; % ? ! becomes one underscore.
        QTest::newRow("each listed character") << u"a/b*c#d;e%f?g!h"_qs << u"a_b_c_d_e_f_g_h"_qs;
        QTest::newRow("space, slash and question mark") << u"무엇 을/왜?"_qs << u"무엇을_왜_"_qs;
        QTest::newRow("others untouched") << u"a\\b:c\"d<e>f|gh.i"_qs << u"a\\b:c\"d<e>f|gh.i"_qs;
        // Qt would cut the path at a NUL; no control character belongs in a file name.
        QTest::newRow("NUL dropped") << QString(u"a\0b\0"_qs) << u"ab"_qs;
        // Covers both control ranges and their edges: below U+0020, then U+007F, U+0080 and
        // U+009F.
        QTest::newRow("control characters dropped")
            << u"\ta\r\nb\x01\x1b\x1f\u007Fc\u0080\u009f"_qs << u"abc"_qs;
        // U+200B and U+200D are format characters, not controls. The joiner U+200D holds emoji
        // sequences together, so dropping it would change how a name looks.
        QTest::newRow("format characters stay") << u"a\u200Bb\u200Dc"_qs << u"a\u200Bb\u200Dc"_qs;
        QTest::newRow("no-break and ideographic spaces stay")
            << u"a\u00A0b\u3000c"_qs << u"a\u00A0b\u3000c"_qs;
        // Dots are harmless to keep once the slash is gone: ".._.." is one name, not a way up the
        // folders.
        QTest::newRow("dots stay") << u"../.."_qs << u".._.."_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void cleanExportFileName() {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanExportFileName(name), cleaned);
    }

    // The folder of the prefix is never rewritten; only the source and the extension are cleaned.
    void exportFilePath_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"/opt/q/data/quote_"_qs << u"논어"_qs << u".html"_qs
                               << u"/opt/q/data/quote_논어.html"_qs;
        // The space, "#" and "!" would be removed or replaced in a source, so this row fails if
        // cleaning is ever applied to the whole joined path.
        QTest::newRow("folder with space, #, ! kept")
            << u"/home/me/My Apps #1!/data/list_"_qs << u"a b"_qs << u".txt"_qs
            << u"/home/me/My Apps #1!/data/list_ab.txt"_qs;
        QTest::newRow("slash in source stays in data") << u"/q/data/quote_"_qs << u"../../etc/x"_qs
                                                       << u".html"_qs << u"/q/data/quote_.._.._etc_x.html"_qs;
        // An empty source adds nothing, and the extension follows the prefix directly.
        QTest::newRow("no card: prefix and extension")
            << u"/q/data/list_"_qs << QString() << u".txt"_qs << u"/q/data/list_.txt"_qs;
    }
    void exportFilePath() {
        QFETCH(QString, prefix);
        QFETCH(QString, source);
        QFETCH(QString, extension);
        QFETCH(QString, path);
        QCOMPARE(ExportFilePath(prefix, source, extension), path);
    }

    void lineFileBytes_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no lines: the mark alone") << QStringList() << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("every line ends with CR LF") << QStringList{u"가"_qs, QString(), u"b"_qs}
                                                    << QByteArray("\xEF\xBB\xBF\xEA\xB0\x80\r\n\r\nb\r\n");
        // The expected literal is split after the mark because a hex escape takes every hex digit
        // that follows: written in one piece, the "a" would become part of \xBF.
        QTest::newRow("inner line breaks as they are") << QStringList{u"a\nb\r\nc"_qs}
                                                       << QByteArray("\xEF\xBB\xBF"
                                                                     "a\nb\r\nc\r\n");
    }
    void lineFileBytes() {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_qs);
        // At 21 bytes the older file is longer than any expected result, so bytes left over from
        // it would show in the comparison.
        QVERIFY(WriteFileAtomically(path, "an older, longer file").ok);
        QVERIFY(WriteLineFile(path, lines).ok);
        QCOMPARE(readAll(path), bytes);

        // The kept text is the file without its mark.
        LineFileWriter kept(dir.filePath(u"kept.txt"_qs), LineFileWriter::KeepText::Yes);
        // The writer is opened, given its lines and committed, in that order; its text is read
        // after the commit.
        QVERIFY(kept.open());
        for (const QString& line : lines)
            kept.addLine(line);
        QVERIFY(kept.commit());
        // Skips the three bytes of the UTF-8 mark, so the kept text must match the file in its
        // line ends too.
        QCOMPARE(kept.text().toUtf8(), bytes.mid(3));
    }
};

// Nothing here draws, so a core application without a GUI is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestExportPages)
#include "test_exportpages.moc"
