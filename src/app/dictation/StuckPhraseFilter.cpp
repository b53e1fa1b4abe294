/*
 * Holds back a text that taken() stored as still present until isStuck() meets another: after A,
 * B, a second A passes.
 */
#include "app/dictation/StuckPhraseFilter.h"

namespace quotarium {

bool StuckPhraseFilter::isStuck(bool hasText, const QString& text) {
    if (m_stuck && hasText && *m_stuck == text)
        return true;
    m_stuck.reset();
    return false;
}

void StuckPhraseFilter::taken(const QString& text, bool stillThere) {
    if (stillThere)
        m_stuck = text;
    else
        m_stuck.reset();
}

} // namespace quotarium
