#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quotarium {

// Which rules finish a pasted phrase: the paste-now button and ticks without voice commands know every
// sentence ending; ticks with voice commands know only "다".
enum class PasteKind { PasteNow, VoiceTick };

struct SentenceEnding {
    QString ending;
    bool pasteNow = false;  // paste now, and ticks without voice commands
    bool voiceTick = false; // ticks with voice commands
};

// The sentence endings, in the order they are checked.
const QList<SentenceEnding>& SentenceEndings();
// Whether text ends one of the endings known to that kind of paste. An empty text ends nothing, and a
// text that already ends with "." ends nothing either, so at most one period is ever added.
bool EndsSentence(QStringView text, PasteKind kind);

// The finishing options of the editor.
struct PasteOptions {
    bool addPoint = false; // "문장이 끝나면 마침표 추가"
    bool addSpace = false; // "뒤에 공백 추가"
};

// The text as it is handed to the quotation: a "." after a sentence ending when addPoint is on, then a
// " " when addSpace is on. The text itself is not trimmed here.
QString FinishPhrase(const QString& text, PasteKind kind, const PasteOptions& options);

// What a spoken phrase does when voice commands are on.
enum class VoiceCommand {
    InsertText,      // no command: the phrase itself is inserted
    InsertSpace,     // "빈칸/빈 칸/공백/스페이스"
    InsertPeriod,    // "점/정/장/쩜/p/P"
    InsertComma,     // "쉼표"
    DeleteSelection, // "지워/삭제"
    CopySelection,   // "전체복사/전체 복사"
    ClearQuotation,  // "다 지워/전체 지워"
    Save,            // "저장해"
    Cancel,          // "취소 해/취소해"
};

struct VoiceCommandEntry {
    QString alternatives; // as stored: alternatives separated by "/"
    VoiceCommand command;
    QString insertText; // the text the command inserts; empty for commands that insert nothing
};

// The voice commands in the order they are tried; the first match wins.
const QList<VoiceCommandEntry>& VoiceCommandTable();
// The command a trimmed phrase is: the first entry with an alternative equal to the whole phrase
// (InSlashList), or InsertText.
VoiceCommand MatchVoiceCommand(QStringView trimmedPhrase);
// Whether a command closes the editor (its paste timer then stays stopped).
bool ClosesEditor(VoiceCommand command);

// What one tick of the paste timer does with the clipboard.
struct TickDecision {
    enum class Action {
        Nothing,   // no text, or only spaces and control characters: the clipboard is left alone
        PasteNow,  // voice commands off: paste as the button does, then empty the clipboard
        VoiceTick, // voice commands on: stop the timer, empty the clipboard, obey or insert
    };
    Action action = Action::Nothing;
    VoiceCommand command = VoiceCommand::InsertText;
    // The finished text to put into the quotation; for PasteNow it goes where the paste type says, for
    // VoiceTick always to the caret. Empty when nothing is to be inserted.
    QString insertText;
    bool emptyClipboardBefore = false; // voice tick: before the command runs
    bool emptyClipboardAfter = false;  // paste without voice commands: after the text went in
    bool restartTimer = false;         // voice tick that left the editor open
};

struct TickOptions {
    PasteOptions finishing;
    bool voiceCommands = false;
};

// The decision for a tick that found the clipboard as given (hasText: whether it offers any text).
TickDecision DecideTick(bool hasText, const QString& clipboardText, const TickOptions& options);

} // namespace quotarium
