#pragma once

class QLineEdit;
class QString;

namespace quotarium {

// A line edit's length limit counts UTF-16 units, and Qt cuts a pasted or typed text at the limit
// even inside a character that takes two units (an emoji, a rare Hanja): the box would keep half of
// it, and that half is stored as a broken character. After this call the edit drops such a half
// wherever it appears, whatever the limit is now or is set to later. Every line edit of the program
// that takes text from the user goes through it.
void KeepWholeCharacters(QLineEdit* edit);

// A limit on what the user types into a line edit (keys, input methods, paste, drop), in UTF-16 units,
// that never cuts a text: one put there with SetTextUncut is kept whole however long it is, and while
// the text is at or over the limit, typing cannot make it longer; deleting can, replacing a selection
// by no more than it held can, and undo and redo give back what the edit held. Keeps whole characters
// as KeepWholeCharacters does.
void LimitTyping(QLineEdit* edit, int limit);
// Puts a text into an edit limited by LimitTyping, whatever its length (QLineEdit::setText would cut
// it to the edit's maximum length).
void SetTextUncut(QLineEdit* edit, const QString& text);

} // namespace quotarium
