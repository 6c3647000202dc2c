// A recorded game: settings at start, the random draws, and timed inputs.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"

namespace vinelark {

enum class ReplayAction { KeyDown, KeyUp, Power, Game, StartDown, StartUp, Reset, End };

struct ReplayEvent {
  int64_t t = 0;
  ReplayAction action = ReplayAction::End;
  Key key = Key::Left;  // for KeyDown / KeyUp
};

// The latest time a line may give: a day.
constexpr int64_t kReplayLastMs = 86'400'000;

// A file's settings by lower-cased name: the name as first spelled, and the
// last value text.
using ReplaySettings = std::map<std::string, std::pair<std::string, std::string>>;

struct ReplayScript {
  // "sound off": the run had no sound output, so its game made no sound.
  bool sound = true;
  ReplaySettings settings;
  std::vector<int64_t> randoms;
  std::vector<ReplayEvent> events;
};

// Parses a replay file line by line. On a line that does not follow the
// format, returns false with `error` naming the line number; a stream that
// fails to read is an error too.
bool ParseReplay(std::istream& in, ReplayScript& script, std::string& error);
// The same for text already in memory.
bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error);

}  // namespace vinelark
