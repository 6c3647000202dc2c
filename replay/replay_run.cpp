/*
 * Plays a script to its end without sound, and makes running out of draws a failure.
 */
#include "replay_run.h"

#include "script_player.h"

namespace vinelark {

int RunReplay(ReplayScript script, std::ostream& out, std::ostream& err) {
  SilentSound silent;
  ScriptPlayer player(std::move(script), silent, &out);
  player.RunToEnd();
  if (player.Halted() == ScriptPlayer::Halt::DrawsRanOut) {
    // Sends the trace out before the message that explains why it stops.
    out.flush();
    err << "vinelark-replay: the random draws ran out at " << player.Now() << " ms\n";
    return 2;
  }
  return 0;
}

}  // namespace vinelark
