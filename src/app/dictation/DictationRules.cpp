/*
 * Decides what one tick of the paste timer should do, without touching the clipboard, the timer or
 * the editor itself. DecideTick chooses the branch, has MatchVoiceCommand interpret the trimmed
 * phrase, and sends text to be inserted through FinishPhrase, which relies on EndsSentence. The
 * two tables are built on first use and then only read, so no tick affects the next.
 */
#include "app/dictation/DictationRules.h"

#include "app/util/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace quotarium {

const QList<SentenceEnding>& SentenceEndings() {
    static const QList<SentenceEnding> endings = {
        {u"다"_s, true, true},    {u"지요"_s, true, false}, {u"군요"_s, true, false},
        {u"이죠"_s, true, false}, {u"까요"_s, true, false},
    };
    return endings;
}

bool EndsSentence(QStringView text, PasteKind kind) {
    if (text.isEmpty() || EndsWithChar(u".", text))
        return false;
    for (const SentenceEnding& ending : SentenceEndings()) {
        const bool known = kind == PasteKind::PasteNow ? ending.pasteNow : ending.voiceTick;
        if (known && EndsWithText(ending.ending, text))
            return true;
    }
    return false;
}

QString FinishPhrase(const QString& text, PasteKind kind, const PasteOptions& options) {
    QString finished = text;
    // The point is added before the space: with both options on, "좋군요" becomes "좋군요. " for
    // PasteNow, but "좋군요 " for VoiceTick, whose column is false for "군요".
    if (options.addPoint && EndsSentence(text, kind))
        finished += u'.';
    if (options.addSpace)
        finished += u' ';
    return finished;
}

const QList<VoiceCommandEntry>& VoiceCommandTable() {
    static const QList<VoiceCommandEntry> table = {
        {u"빈칸/빈 칸/공백/스페이스"_s, VoiceCommand::InsertSpace, u" "_s},
        {u"점/정/장/쩜/p/P"_s, VoiceCommand::InsertPeriod, u"."_s},
        {u"쉼표"_s, VoiceCommand::InsertComma, u","_s},
        {u"지워/삭제"_s, VoiceCommand::DeleteSelection, {}},
        {u"전체복사/전체 복사"_s, VoiceCommand::CopySelection, {}},
        {u"다 지워/전체 지워"_s, VoiceCommand::ClearQuotation, {}},
        {u"저장해"_s, VoiceCommand::Save, {}},
        {u"취소 해/취소해"_s, VoiceCommand::Cancel, {}},
    };
    return table;
}

VoiceCommand MatchVoiceCommand(QStringView trimmedPhrase) {
    for (const VoiceCommandEntry& entry : VoiceCommandTable()) {
        if (InSlashList(trimmedPhrase, entry.alternatives))
            return entry.command;
    }
    return VoiceCommand::InsertText;
}

bool ClosesEditor(VoiceCommand command) {
    return command == VoiceCommand::Save || command == VoiceCommand::Cancel;
}

TickDecision DecideTick(bool hasText, const QString& clipboardText, const TickOptions& options) {
    TickDecision decision;
    if (!hasText)
        return decision;
    const QString trimmed = TrimControl(clipboardText);
    if (trimmed.isEmpty())
        return decision;

    if (!options.voiceCommands) {
        decision.action = TickDecision::Action::PasteNow;
        // The clipboard text goes in untrimmed; the trimmed copy only showed that there is
        // something to paste.
        decision.insertText = FinishPhrase(clipboardText, PasteKind::PasteNow, options.finishing);
        decision.emptyClipboardAfter = true;
        return decision;
    }

    decision.action = TickDecision::Action::VoiceTick;
    decision.emptyClipboardBefore = true;
    decision.command = MatchVoiceCommand(trimmed);
    decision.restartTimer = !ClosesEditor(decision.command);
    QString toInsert;
    if (decision.command == VoiceCommand::InsertText) {
        toInsert = trimmed;
    } else {
        // There is no break, so if a command had two rows, the later row's text would win; at
        // present each has one.
        for (const VoiceCommandEntry& entry : VoiceCommandTable()) {
            if (entry.command == decision.command)
                toInsert = entry.insertText;
        }
    }
    // The check keeps addSpace from turning a command without text, such as "지워", into a lone
    // space. Inserted signs are finished too: "쉼표" gives ", " with addSpace on.
    if (!toInsert.isEmpty())
        decision.insertText = FinishPhrase(toInsert, PasteKind::VoiceTick, options.finishing);
    return decision;
}

} // namespace quotarium
