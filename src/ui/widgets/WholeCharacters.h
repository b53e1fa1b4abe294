#pragma once

class QLineEdit;

namespace quotarium {

// A line edit's length limit counts UTF-16 units, and Qt cuts a pasted or typed text at the limit
// even inside a character that takes two units (an emoji, a rare Hanja): the box would keep half of
// it, and that half is stored as a broken character. After this call the edit drops such a half
// wherever it appears, whatever the limit is now or is set to later. Every line edit of the program
// that takes text from the user goes through it.
void KeepWholeCharacters(QLineEdit* edit);

} // namespace quotarium
