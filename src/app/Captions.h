#pragma once

#include <QString>

namespace quotarium {

// Captions that several boxes and dialogs of the program share, written once.
// The caption of every Yes/No box that confirms a command, and of the about boxes' button.
inline const QString ConfirmCaption = QStringLiteral("확인");
// The button that leaves a dialog without doing anything.
inline const QString CancelCaption = QStringLiteral("취소");

} // namespace quotarium
