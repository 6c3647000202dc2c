/*
 * Builds the file name and the header lines of a saved game from the engine's fields and a time.
 * Both take the letter from GameLetter and the score from ShownScore, so name and header agree for
 * the same fields.
 */
#include "saved_game.h"

#include <cstdio>

#include "engine.h"

namespace vinelark {

std::string FileNameStamp(const WallTime& w) {
  char text[32];
  // Hour 7, minute 9 becomes 0709: zero padding makes names sort by time, and there is no colon or
  // space.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d", w.year, w.month, w.day, w.hour, w.minute);
  return text;
}

std::string SlotDate(const WallTime& w) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", w.year, w.month, w.day, w.hour, w.minute);
  return text;
}

// Any mode other than 2 counts as A.
char GameLetter(const EngineFields& s) { return s.GameMode == 2 ? 'B' : 'A'; }

bool MidGame(const EngineFields& s) { return s.GameState == GameState::GameA || s.GameState == GameState::GameB; }

std::string SavedGameName(const EngineFields& s, const std::string& stamp) {
  return "vinelark-" + stamp + "-" + GameLetter(s) + "-" + std::to_string(ShownScore(s)) + ".txt";
}

std::string SavedGameName(const EngineFields& s, const WallTime& when) { return SavedGameName(s, FileNameStamp(when)); }

std::string SavedGameMaker(const std::string& version, const std::string& keptBy) {
  return "Vinelark " + version + ", a game kept by " + keptBy;
}

std::vector<std::string> SavedGameHeader(const EngineFields& s, const std::string& version, const std::string& keptBy,
                                         const std::string& saved) {
  return SavedGameHeader(s, SavedGameMaker(version, keptBy), saved);
}

std::vector<std::string> SavedGameHeader(const EngineFields& s, const std::string& madeBy, const std::string& saved) {
  const std::string score = std::to_string(ShownScore(s)) + ", level " + std::to_string(s.Level);
  // The std::string around "game " is needed: a literal plus a char would move a pointer instead
  // of joining text.
  return {
      madeBy,
      "saved " + saved,
      std::string("game ") + GameLetter(s),
      (MidGame(s) ? "score so far " : "final score ") + score,
  };
}

}  // namespace vinelark
