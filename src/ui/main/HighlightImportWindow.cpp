// The main window's side of the highlight imports, kept apart from the window's own file.

#include "ui/dialogs/HighlightImportPreview.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QFileDialog>

namespace quotarium {

void TfrmQuotariumMain::runHighlightImport(HighlightImportExchange& exchange) {
    HighlightImportPreview dialog(this);
    ShowHighlightImport(dialog, exchange);
}

QString TfrmQuotariumMain::askFolderName(const QString& folder) {
    return QFileDialog::getExistingDirectory(this, QStringLiteral("KOReader 폴더 선택"), folder);
}

} // namespace quotarium
