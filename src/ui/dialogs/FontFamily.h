#pragma once

#include <QFont>
#include <QString>

namespace quotarium {

// The family name of a font chosen in the font dialog. Where a family is installed from more than one
// foundry, Qt lists each as "Family [foundry]" and hands that text back as the family; the settings,
// the browser page and the card image want the family's own name, which every copy answers to.
QString FontFamilyName(const QFont& font);
QString FamilyWithoutFoundry(const QString& family);

} // namespace quotarium
