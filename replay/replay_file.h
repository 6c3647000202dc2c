// A recorded game: settings at start, the random draws, and timed inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine.h"

namespace vinelark {

enum class ReplayAction { KeyDown, KeyUp, Power, Game, StartDown, StartUp, Reset, End };

struct ReplayEvent {
  int64_t t = 0;
  ReplayAction action = ReplayAction::End;
  Key key = Key::Left;  // for KeyDown / KeyUp
};

struct ReplayScript {
  std::vector<std::pair<std::string, std::string>> settings;  // name, value text
  std::vector<int64_t> randoms;
  std::vector<ReplayEvent> events;
};

// Parses the text of a replay file. On a line that does not follow the
// format, returns false with `error` naming the line number.
bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error);

}  // namespace vinelark
