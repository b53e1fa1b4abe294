#pragma once

#include <QString>
#include <optional>

namespace quotarium {

// Tells a phrase put on the clipboard anew from one that merely stayed there. Taking a phrase empties
// the clipboard, so normally nothing stays; but a desktop may refuse a background program the emptying
// (a Wayland compositor, for one), and then the same text would be inserted at every tick. Such a text
// is remembered as stuck until the desktop reports a change of the clipboard or a tick finds something
// else there, so the same phrase dictated again still arrives again.
class StuckPhraseFilter {
public:
    // The desktop reported a change of the clipboard that the editor did not make itself.
    void clipboardChanged() { m_stuck.reset(); }

    // Whether the text a tick found is the phrase already taken, still on the clipboard. A tick that
    // finds no text or another text forgets the stuck one.
    bool isStuck(bool hasText, const QString& text);

    // A phrase was taken and the clipboard emptied; stillThere tells whether the clipboard still offers
    // the same text afterwards.
    void taken(const QString& text, bool stillThere);

    bool holdsStuckPhrase() const { return m_stuck.has_value(); }

private:
    std::optional<QString> m_stuck;
};

} // namespace quotarium
