// Where the user's own files are proposed, and how their names are dated:
// saved games and pictures alike.
#pragma once

#include <QDateTime>
#include <QString>

#include "saved_game.h"

namespace vinelark {

// The user's documents folder when there is one, else the home folder;
// never the folder the program runs in (its install folder).
QString UserFilesFolder();

// A moment of the clock as the names and slots of the user's files date it.
WallTime WallTimeOf(const QDateTime& when);
// "2026-12-30-2141": a name's date and time, sorting as they do.
QString FileNameTime(const QDateTime& when);

// The path with `suffix` (".txt") added, unless its name already ends so
// (in any case).
QString WithSuffix(const QString& path, const QString& suffix);

}  // namespace vinelark
