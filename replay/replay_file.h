// A recorded game read from its file, with the reason in words when it
// cannot be (a folder, a file missing or unreadable, a line it cannot take).
#pragma once

#include <string>

#include "replay_codec.h"

namespace vinelark {

bool ReadReplayFile(const std::string& path, ReplayScript& script, std::string& error);

}  // namespace vinelark
