#pragma once

#include <QString>

namespace quotarium {

// Makes a new card database file with its two tables, `contents` and `sources`. It is built under a
// temporary name and moved into place, so an interrupted install leaves no database without its
// tables. False with the engine's or the system's reason when it could not be made.
bool CreateCardDatabase(const QString& file, QString& error);

} // namespace quotarium
