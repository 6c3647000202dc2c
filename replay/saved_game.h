// A game the user keeps, in the window and the page alike: the name its
// file is proposed under, the comment lines at its head, and how the dates
// in them are written.
#pragma once

#include <string>
#include <vector>

namespace vinelark {

struct EngineFields;

// A moment of the user's own clock (local time), as a name or a slot shows it.
struct WallTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// "2026-12-30-2141": a file name's date and time, sorting as they do.
std::string FileNameStamp(const WallTime& when);
// "2026-12-30 21:41": when a state was saved, as its slot shows it.
std::string SlotDate(const WallTime& when);

char GameLetter(const EngineFields& s);
// A game is being played (not off, over or waiting).
bool MidGame(const EngineFields& s);

// "vinelark-2026-12-30-2141-A-120.txt"; `stamp` as FileNameStamp writes it.
std::string SavedGameName(const EngineFields& s, const std::string& stamp);
std::string SavedGameName(const EngineFields& s, const WallTime& when);
// "Vinelark 1.0, a game kept by the window": `keptBy` names the edition.
std::string SavedGameMaker(const std::string& version, const std::string& keptBy);
// The comment lines at the head of a saved game: `madeBy` as SavedGameMaker
// writes it, `saved` is the moment in the edition's words.
std::vector<std::string> SavedGameHeader(const EngineFields& s, const std::string& madeBy, const std::string& saved);
std::vector<std::string> SavedGameHeader(const EngineFields& s, const std::string& version, const std::string& keptBy,
                                         const std::string& saved);

}  // namespace vinelark
