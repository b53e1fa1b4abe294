#include "store/SearchFunctions.h"

#include "store/SqliteDb.h"

namespace quotarium {

void RegisterSearchFunctions(SqliteConnection&)
{
}

} // namespace quotarium
