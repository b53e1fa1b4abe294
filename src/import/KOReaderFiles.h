#pragma once

#include "import/CardReader.h"
#include "import/HighlightEntry.h"

#include <QString>

namespace quotarium {

// One of KOReader's files, read by its name: a sidecar "metadata.<ext>.lua" (its book named, without
// a title of its own, by its folder "<book>.sdr"), or the exporter's ".json" or ".md".
HighlightReadResult ReadKOReaderFile(const QString& path);

// Every sidecar under a folder and its subfolders, the books in the order of their paths. A book that
// cannot be read is passed by and named in the warnings; an error only when no book gives an entry.
HighlightReadResult ReadKOReaderFolder(const QString& folder);

// "KOReader 하이라이트 가져오기": one file picked in the open dialog.
extern const CardReader KOReaderFileReader;
// The same import for every sidecar under a folder picked in the folder dialog (the device's books).
extern const CardReader KOReaderFolderReader;

} // namespace quotarium
