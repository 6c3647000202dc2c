// Replays a recorded game on the virtual clock and writes its trace.
#pragma once

#include <ostream>

#include "replay_file.h"

namespace vinelark {

// Returns the program's exit status: 0, or 2 when the random draws ran out
// (the trace then stops at the last completed millisecond).
int RunReplay(const ReplayScript& script, std::ostream& out, std::ostream& err);

}  // namespace vinelark
