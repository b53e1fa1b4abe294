/*
 * Strips the foundry suffix from font family names.
 */
#include "ui/dialogs/FontFamily.h"

namespace quotarium {

QString FamilyWithoutFoundry(const QString& family) {
    if (!family.endsWith(u']'))
        return family;
    const qsizetype foundry = family.lastIndexOf(QStringLiteral(" ["));
    // "Family [x]" becomes "Family"; a name starting with " [" stays whole.
    return foundry > 0 ? family.left(foundry) : family;
}

QString FontFamilyName(const QFont& font) {
    return FamilyWithoutFoundry(font.family());
}

} // namespace quotarium
