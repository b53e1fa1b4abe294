/*
 * Reads a file and passes its bytes to the parser the caller supplies, which runs only when the
 * reading succeeded.
 */
#include "import/CardReader.h"

#include "app/util/FileReader.h"

namespace quotarium {

HighlightReadResult ReadHighlightFile(const QString& path,
                                      HighlightReadResult (*parse)(QByteArrayView bytes)) {
    const FileReadResult file = ReadOtherProgramFile(path);
    if (!file.ok)
        return HighlightReadResult::failure(file.errorText);
    return parse(file.bytes);
}

} // namespace quotarium
