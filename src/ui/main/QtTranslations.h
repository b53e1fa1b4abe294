#pragma once

class QCoreApplication;

namespace quotarium {

// Installs Qt's own Korean texts (예/아니요/확인/취소 on the standard buttons), whatever the system
// language: every other text of the program is Korean too. False when the file is not installed.
bool InstallKoreanQtTranslations(QCoreApplication& app);

} // namespace quotarium
