#include "commands/Importers.h"

#include "backup/TaggedCardFile.h"

namespace quotarium {

const QList<Importer>& Importers() {
    // The first version's data file and every backup are tagged card files.
    static const QList<Importer> table{
        {u"mmLoadOldVersionData", u"이전 버전 자료 가져오기",
         u"Quotarium V1|quotarium.tagdb\nQuotarium 백업|*.tagdb",
         u"Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?", &ReadTaggedCardFile,
         LongRuns::Kind::Restore},
    };
    return table;
}

const Importer* FindImporter(QStringView menuItem) {
    for (const Importer& importer : Importers())
        if (importer.menuItem == menuItem)
            return &importer;
    return nullptr;
}

const Importer& OldDataImporter() {
    return *FindImporter(u"mmLoadOldVersionData");
}

} // namespace quotarium
