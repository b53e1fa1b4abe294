#pragma once

#include <QString>
#include <QStringList>

namespace quotarium {

// Values passed between the text import command and its dialog.
struct TextImportExchange {
    // The source every imported card gets: the dialog's source box, trimmed, set when the import starts.
    QString source;
    // The quotations to import, in list order; the dialog also reads a file into it while loading.
    QStringList lines;
    // True when the user started the import, false when the dialog was cancelled.
    bool confirmed = false;
};

} // namespace quotarium
