// Replays a recorded game as fast as it goes and writes its trace.
#pragma once

#include <ostream>

#include "replay_codec.h"

namespace vinelark {

// Returns the program's exit status: 0, or 2 when the random draws ran out
// (the trace then stops at the last completed millisecond).
int RunReplay(ReplayScript script, std::ostream& out, std::ostream& err);

}  // namespace vinelark
