/*
 * Checks the dictation rules, the stuck-phrase filter and the Qt platform choice through tables of
 * inputs and expected results. The smaller rules come first: which endings close a sentence, how a
 * phrase gets its period and space, and which phrases are commands. The decideTick rows then run
 * them together, from the clipboard text and options to an action, a command, the text to insert
 * and the timer and clipboard flags. Only the stuck-phrase test depends on the order of its calls,
 * since one filter object carries its memory from step to step.
 */
#include "app/dictation/DictationRules.h"
#include "app/dictation/PlatformChoice.h"
#include "app/dictation/StuckPhraseFilter.h"

#include <QTest>

using namespace quotarium;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, so these enums are
// declared to it. The macro has to stand outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(quotarium::PasteKind)
Q_DECLARE_METATYPE(quotarium::VoiceCommand)
Q_DECLARE_METATYPE(quotarium::TickDecision::Action)

class TestDictationRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with sentenceEndings by the _data suffix and runs that slot once per
    // row. Each row gives one text and the answer expected for either kind of paste.
    void sentenceEndings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasteNow");
        QTest::addColumn<bool>("voiceTick");
        // 다 is the one ending that counts for both kinds. The four rows after it end a sentence
        // for PasteNow only.
        QTest::newRow("다") << u"책을 읽는다"_s << true << true;
        QTest::newRow("지요") << u"그렇지요"_s << true << false;
        QTest::newRow("군요") << u"좋군요"_s << true << false;
        QTest::newRow("이죠") << u"책이죠"_s << true << false;
        QTest::newRow("까요") << u"갈까요"_s << true << false;
        // An ending needs nothing in front of it: the text may consist of the ending alone.
        QTest::newRow("the one word 다") << u"다"_s << true << true;
        // The ending has to be the very last thing in the text. A period, line break or space
        // after it makes the answer false, because EndsSentence does no trimming of its own.
        QTest::newRow("period already") << u"읽는다."_s << false << false;
        QTest::newRow("line break after it") << u"읽는다\n"_s << false << false;
        QTest::newRow("space after it") << u"읽는다 "_s << false << false;
        // The table holds 지요 and 까요 but not 요 by itself, so 해요 matches nothing.
        QTest::newRow("요 alone") << u"해요"_s << false << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("other") << u"hello"_s << false << false;
    }
    void sentenceEndings() {
        QFETCH(QString, text);
        QFETCH(bool, pasteNow);
        QFETCH(bool, voiceTick);
        QCOMPARE(EndsSentence(text, PasteKind::PasteNow), pasteNow);
        QCOMPARE(EndsSentence(text, PasteKind::VoiceTick), voiceTick);
    }

    // Each entry is flattened to its ending, a colon and two digits for pasteNow and voiceTick, so
    // 다:11 counts for both kinds and 지요:10 for PasteNow only. Comparing whole lists also fixes the
    // order and the number of entries.
    void endingsTableAsStored() {
        QStringList rows;
        for (const SentenceEnding& e : SentenceEndings())
            rows << e.ending + u':' + QString::number(e.pasteNow) + QString::number(e.voiceTick);
        QCOMPARE(rows, QStringList({u"다:11"_s, u"지요:10"_s, u"군요:10"_s, u"이죠:10"_s, u"까요:10"_s}));
    }

    // The period depends on the text and the kind of paste, while the space depends on its option
    // alone. The rows vary these separately so that a wrong result points to one of the two rules.
    void finishPhrase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PasteKind>("kind");
        QTest::addColumn<bool>("addPoint");
        QTest::addColumn<bool>("addSpace");
        QTest::addColumn<QString>("expected");
        const auto now = PasteKind::PasteNow;
        const auto voice = PasteKind::VoiceTick;
        QTest::newRow("no options") << u"읽는다"_s << now << false << false << u"읽는다"_s;
        QTest::newRow("point") << u"읽는다"_s << now << true << false << u"읽는다."_s;
        QTest::newRow("space") << u"읽는다"_s << now << false << true << u"읽는다 "_s;
        QTest::newRow("both") << u"읽는다"_s << now << true << true << u"읽는다. "_s;
        QTest::newRow("both, voice") << u"읽는다"_s << voice << true << true << u"읽는다. "_s;
        QTest::newRow("지요 now") << u"그렇지요"_s << now << true << true << u"그렇지요. "_s;
        // VoiceTick does not count 지요 as a sentence ending, so the period is left out although it
        // was asked for. The space is still added.
        QTest::newRow("지요 voice") << u"그렇지요"_s << voice << true << true << u"그렇지요 "_s;
        QTest::newRow("no ending") << u"책"_s << now << true << true << u"책 "_s;
        QTest::newRow("one period only") << u"읽는다."_s << now << true << false << u"읽는다."_s;
        // The line break hides 다 from the ending check, so no period is added, and the space lands
        // after the line break instead of before it.
        QTest::newRow("untrimmed line break") << u"읽는다\r\n"_s << now << true << true << u"읽는다\r\n "_s;
        QTest::newRow("inner line break") << u"가\n나다"_s << now << true << false << u"가\n나다."_s;
        // Even an empty text receives the space. Callers that want nothing inserted for empty
        // input must stop earlier, as the blank rows of decideTick show DecideTick doing.
        QTest::newRow("empty, space") << QString() << now << true << true << u" "_s;
        QTest::newRow("empty") << QString() << now << true << false << QString();
    }
    void finishPhrase() {
        QFETCH(QString, text);
        QFETCH(PasteKind, kind);
        QFETCH(bool, addPoint);
        QFETCH(bool, addSpace);
        QFETCH(QString, expected);
        QCOMPARE(FinishPhrase(text, kind, PasteOptions{addPoint, addSpace}), expected);
    }

    // Each entry keeps its alternatives in one string separated by slashes. The strings are
    // compared exactly and in order, so adding, dropping or moving an alternative means changing
    // this list too.
    void voiceCommandTableAsStored() {
        QStringList lists;
        for (const VoiceCommandEntry& entry : VoiceCommandTable())
            lists << entry.alternatives;
        QCOMPARE(lists, QStringList({u"빈칸/빈 칸/공백/스페이스"_s, u"점/정/장/쩜/p/P"_s, u"쉼표"_s,
                                     u"지워/삭제"_s, u"전체복사/전체 복사"_s, u"다 지워/전체 지워"_s,
                                     u"저장해"_s, u"취소 해/취소해"_s}));
    }

    void voiceCommands_data() {
        // One row for each alternative in the table, followed by near misses that must come back
        // as InsertText, the result for ordinary dictated words.
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<VoiceCommand>("command");
        const QList<std::pair<const char16_t*, VoiceCommand>> rows = {
            {u"빈칸", VoiceCommand::InsertSpace},
            {u"빈 칸", VoiceCommand::InsertSpace},
            {u"공백", VoiceCommand::InsertSpace},
            {u"스페이스", VoiceCommand::InsertSpace},
            {u"점", VoiceCommand::InsertPeriod},
            {u"정", VoiceCommand::InsertPeriod},
            {u"장", VoiceCommand::InsertPeriod},
            {u"쩜", VoiceCommand::InsertPeriod},
            {u"p", VoiceCommand::InsertPeriod},
            {u"P", VoiceCommand::InsertPeriod},
            {u"쉼표", VoiceCommand::InsertComma},
            {u"지워", VoiceCommand::DeleteSelection},
            {u"삭제", VoiceCommand::DeleteSelection},
            {u"전체복사", VoiceCommand::CopySelection},
            {u"전체 복사", VoiceCommand::CopySelection},
            {u"다 지워", VoiceCommand::ClearQuotation},
            {u"전체 지워", VoiceCommand::ClearQuotation},
            {u"저장해", VoiceCommand::Save},
            {u"취소 해", VoiceCommand::Cancel},
            {u"취소해", VoiceCommand::Cancel},
            // Not commands: only the whole phrase counts, as written.
            {u"점 하나", VoiceCommand::InsertText},
            {u"빈칸 ", VoiceCommand::InsertText},
            {u"빈  칸", VoiceCommand::InsertText},
            {u"다지워", VoiceCommand::InsertText},
            {u"전체복사해", VoiceCommand::InsertText},
            {u"저장", VoiceCommand::InsertText},
            {u"다", VoiceCommand::InsertText},
            {u"Q", VoiceCommand::InsertText},
        };
        // The phrase also serves as the row name, so a failure shows which phrase was misread. The
        // temporary UTF-8 array lives until the end of the statement, which covers the newRow
        // call.
        for (const auto& [phrase, command] : rows)
            QTest::newRow(QString::fromUtf16(phrase).toUtf8().constData())
                << QString::fromUtf16(phrase) << command;
    }
    // MatchVoiceCommand is given the phrase untrimmed, and a trailing space is enough to stop 빈칸
    // from matching. The trimming seen in the voice rows of decideTick therefore has to happen
    // before the match.
    void voiceCommands() {
        QFETCH(QString, phrase);
        QFETCH(VoiceCommand, command);
        QCOMPARE(MatchVoiceCommand(phrase), command);
    }

    // The columns list the inputs first, then the expected decision. The two flags for emptying
    // the clipboard have no columns, because decideTick derives them from the action.
    void decideTick_data() {
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<bool>("point");
        QTest::addColumn<bool>("space");
        QTest::addColumn<TickDecision::Action>("action");
        QTest::addColumn<VoiceCommand>("command");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("restart");

        using A = TickDecision::Action;
        using C = VoiceCommand;
        // Nothing to take: the clipboard is left alone whatever the options.
        QTest::newRow("no text") << false << QString() << true << true << true << A::Nothing << C::InsertText
                                 << QString() << false;
        // Text made only of white space counts as nothing to take, with voice commands on or off.
        QTest::newRow("blank") << true << u" \r\n\t"_s << true << true << true << A::Nothing << C::InsertText
                               << QString() << false;
        QTest::newRow("blank, no voice")
            << true << u"  "_s << false << true << true << A::Nothing << C::InsertText << QString() << false;
        // Without voice commands the text goes in untrimmed, with every sentence ending known.
        QTest::newRow("plain 다") << true << u"읽는다"_s << false << true << true << A::PasteNow
                                  << C::InsertText << u"읽는다. "_s << false;
        QTest::newRow("plain 지요") << true << u"그렇지요"_s << false << true << false << A::PasteNow
                                    << C::InsertText << u"그렇지요."_s << false;
        // Nothing is trimmed here, so the leading space survives. The line break keeps 다 from
        // being last, which drops the period, and the added space follows the line break.
        QTest::newRow("plain untrimmed") << true << u" 읽는다\r\n"_s << false << true << true << A::PasteNow
                                         << C::InsertText << u" 읽는다\r\n "_s << false;
        // A command word is plain text while voice commands are off.
        QTest::newRow("plain command word")
            << true << u"점"_s << false << false << false << A::PasteNow << C::InsertText << u"점"_s << false;
        // With voice commands the phrase is trimmed, known only the ending 다.
        QTest::newRow("voice 다 + line break") << true << u"읽는다\r\n"_s << true << true << true
                                               << A::VoiceTick << C::InsertText << u"읽는다. "_s << true;
        QTest::newRow("voice 지요") << true << u"그렇지요"_s << true << true << true << A::VoiceTick
                                    << C::InsertText << u"그렇지요 "_s << true;
        // Only the outer line breaks are removed. The one between 가 and 나다 belongs to the phrase
        // and stays.
        QTest::newRow("voice inner line break") << true << u"\n가\n나다\n"_s << true << true << false
                                                << A::VoiceTick << C::InsertText << u"가\n나다."_s << true;
        // The command supplies the period and the finishing step adds just the space: the result
        // is one period and one space, not two periods.
        QTest::newRow("voice 점 + space")
            << true << u"점"_s << true << true << true << A::VoiceTick << C::InsertPeriod << u". "_s << true;
        QTest::newRow("voice 점 trimmed") << true << u" 점\n"_s << true << false << false << A::VoiceTick
                                          << C::InsertPeriod << u"."_s << true;
        // The result is two spaces, one from the command and one from the space option.
        QTest::newRow("voice 빈칸 + space")
            << true << u"빈칸"_s << true << true << true << A::VoiceTick << C::InsertSpace << u"  "_s << true;
        QTest::newRow("voice 쉼표") << true << u"쉼표"_s << true << true << false << A::VoiceTick
                                    << C::InsertComma << u","_s << true;
        // 다 alone is no command, so it goes in as text, and as a sentence ending it gets its
        // period.
        QTest::newRow("voice 다 alone")
            << true << u"다"_s << true << true << false << A::VoiceTick << C::InsertText << u"다."_s << true;
        QTest::newRow("voice 점 하나") << true << u"점 하나"_s << true << false << false << A::VoiceTick
                                       << C::InsertText << u"점 하나"_s << true;
        // A command that inserts nothing ignores the point and space options: insertText stays
        // empty even with both switched on.
        QTest::newRow("voice 지워") << true << u"지워"_s << true << true << true << A::VoiceTick
                                    << C::DeleteSelection << QString() << true;
        QTest::newRow("voice 전체 복사") << true << u"전체 복사"_s << true << true << true << A::VoiceTick
                                         << C::CopySelection << QString() << true;
        QTest::newRow("voice 다 지워") << true << u"다 지워"_s << true << true << true << A::VoiceTick
                                       << C::ClearQuotation << QString() << true;
        // Save and Cancel are the voice commands that do not ask for the timer to be restarted.
        // The line break here also shows that the phrase is trimmed before it is matched.
        QTest::newRow("voice 저장해")
            << true << u"저장해\n"_s << true << true << true << A::VoiceTick << C::Save << QString() << false;
        QTest::newRow("voice 취소 해") << true << u"취소 해"_s << true << true << true << A::VoiceTick
                                       << C::Cancel << QString() << false;
        QTest::newRow("voice 취소해") << true << u"취소해"_s << true << false << false << A::VoiceTick
                                      << C::Cancel << QString() << false;
    }
    // Builds the options from the row, makes one decision and compares its fields one by one, so
    // the first mismatch names the field that is wrong.
    void decideTick() {
        QFETCH(bool, hasText);
        QFETCH(QString, clipboard);
        QFETCH(bool, voice);
        QFETCH(bool, point);
        QFETCH(bool, space);
        QFETCH(TickDecision::Action, action);
        QFETCH(VoiceCommand, command);
        QFETCH(QString, insert);
        QFETCH(bool, restart);

        TickOptions options;
        options.finishing = PasteOptions{point, space};
        options.voiceCommands = voice;
        const TickDecision decision = DecideTick(hasText, clipboard, options);
        QCOMPARE(decision.action, action);
        QCOMPARE(decision.command, command);
        QCOMPARE(decision.insertText, insert);
        QCOMPARE(decision.restartTimer, restart);
        // The clipboard is emptied after a plain paste, before a voice command, and never otherwise.
        QCOMPARE(decision.emptyClipboardAfter, action == TickDecision::Action::PasteNow);
        // Together with the comparison before it, this requires that a decision of Nothing sets
        // neither flag and that no decision sets both.
        QCOMPARE(decision.emptyClipboardBefore, action == TickDecision::Action::VoiceTick);
    }

    // A phrase that stays because the clipboard could not be emptied is taken once; the same phrase
    // set again (a reported change, or something else seen in between) is taken again.
    void stuckPhrase() {
        // One filter object goes through all the steps, so each check depends on the calls before
        // it.
        StuckPhraseFilter filter;
        QVERIFY(!filter.isStuck(true, u"가"_s));
        filter.taken(u"가"_s, false); // emptied normally: nothing to remember
        QVERIFY(!filter.holdsStuckPhrase());
        QVERIFY(!filter.isStuck(true, u"가"_s));

        filter.taken(u"가"_s, true); // the clipboard refused to be emptied
        QVERIFY(filter.isStuck(true, u"가"_s));
        // Asked a second time with the same phrase, the filter must still hold it: a matching
        // query does not use up the memory.
        QVERIFY(filter.isStuck(true, u"가"_s));
        filter.clipboardChanged(); // set again by the speech page
        QVERIFY(!filter.isStuck(true, u"가"_s));

        filter.taken(u"가"_s, true);
        // isStuck is more than a query. Seeing a different phrase clears the memory, so the old
        // phrase counts as new again in the next check.
        QVERIFY(!filter.isStuck(true, u"나"_s)); // another phrase arrives, and the old one is forgotten
        QVERIFY(!filter.isStuck(true, u"가"_s));

        filter.taken(u"가"_s, true);
        // A tick without text clears the memory in the same way, although clipboardChanged was not
        // called.
        QVERIFY(!filter.isStuck(false, QString())); // a tick saw no text
        QVERIFY(!filter.isStuck(true, u"가"_s));
    }

    // The rows expect xcb when DISPLAY is set, either Wayland variable points to a Wayland session
    // and QT_QPA_PLATFORM has no value. An empty result means that no platform is forced.
    void platformChoice_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("platform");
        const QString xcb = u"xcb"_s;
        QTest::newRow("X11 session") << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s} << QString();
        QTest::newRow("Wayland display")
            << QStringList{u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=wayland-0"_s} << xcb;
        QTest::newRow("Wayland session type")
            << QStringList{u"DISPLAY=:1"_s, u"XDG_SESSION_TYPE=wayland"_s} << xcb;
        QTest::newRow("user's choice")
            << QStringList{u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=wayland-0"_s, u"QT_QPA_PLATFORM=wayland"_s}
            << QString();
        // xcb needs an X server, and without DISPLAY there is none to connect to.
        QTest::newRow("no XWayland") << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s} << QString();
        QTest::newRow("nothing") << QStringList{} << QString();
        QTest::newRow("empty choice is no choice")
            << QStringList{u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=w"_s, u"QT_QPA_PLATFORM="_s} << xcb;
    }
    void platformChoice() {
        QFETCH(QStringList, environment);
        QFETCH(QString, platform);
        QProcessEnvironment env(QProcessEnvironment::InheritFromParent);
        env.clear();
        // Splits at the first equals sign and keeps everything after it as the value: DISPLAY=:0
        // becomes DISPLAY with :0. QT_QPA_PLATFORM= becomes a variable that is present but empty,
        // which is the case its row needs.
        for (const QString& entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        QCOMPARE(ChooseQtPlatform(env), platform);
    }
};

// The rules need no window system, so the test runs on a core application only. The moc include
// follows because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDictationRules)
#include "test_dictationrules.moc"
