#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace quotarium {

// The program's one trimming rule: removes every character from U+0000 to U+0020 (space, control
// characters, line breaks) from both ends and nothing else, so a no-break space or an ideographic
// space stays. Every place that trims a text uses this, never QString::trimmed().
QString TrimControl(QStringView text);
// The same rule under the name the callers read best at some places.
inline QString TrimmedText(QStringView text) {
    return TrimControl(text);
}

// The text on one line, as the lists and the status bar show it: every line break (CR LF, CR, LF,
// U+2028, U+2029) becomes one space; nothing else changes.
QString OneLine(const QString& text);

// Today's local date as "YYYYMMDD", the stamp of the dated backup file names.
QString DateStamp();
// The same for a given date: month and day padded to two digits; a year of one or two digits gets
// "20" in front.
QString DateStamp(const QDate& date);

// The text between the first "<tag>" and the first "</tag>"; empty when either is missing or the
// closing tag starts before the opening tag ends.
QString TextBetweenTags(QStringView text, QStringView tag);
// Whether the last character of text, as a one-character text, equals mark. Empty text: no.
bool EndsWithChar(QStringView mark, QStringView text);
// Whether text ends with ending. Empty ending: yes; ending longer than text: no.
bool EndsWithText(QStringView ending, QStringView text);
// Whether item is an element of a "/"-separated list. Elements are compared as they stand, except the
// one after the last "/", which is trimmed; the scan stops at the first blank element, so later
// elements are never examined ("a//b" does not hold "b", "/a" holds nothing).
bool InSlashList(QStringView item, QStringView list);

} // namespace quotarium
