// The test player and the harness that runs one of its games.
#include "bot.h"

#include <algorithm>

namespace vinelark::testing {

namespace {
constexpr int kMovePeriod = 600;  // rubbers move every second game tick
constexpr int kCakeMs = 15 * 440;
}  // namespace

bool RubberShown(const RecordingDisplay& display, int col, int row) {
  const SegmentId id = RubberSeg(col, row);
  return id != kNoSegment && display.IsLit(id);
}

bool ManShownAt(const RecordingDisplay& display, int& col, int& row) {
  int found = 0;
  for (int i = 0; i < kManCellCount; ++i) {
    if (display.IsLit(kFirstMan + i)) {
      ManCellOf(kFirstMan + i, col, row);
      ++found;
    }
  }
  return found == 1;
}

std::optional<Key> Bot::Decide(int64_t now) {
  // The rubbers change only when they move (or are smashed), so the last
  // change seen tells roughly when the next move comes.
  uint64_t pattern = 0;
  for (int i = 0; i < kRubberCellCount; ++i) {
    if (display_.IsLit(kFirstRubber + i)) pattern |= uint64_t{1} << i;
  }
  if (pattern != rubberPattern_) {
    rubberPattern_ = pattern;
    lastRubberMove_ = now;
  }
  int col = 0;
  int row = 0;
  if (display_.IsLit(kMissSegment) || !FindMan(col, row) || (col == 1 && row == 5)) {
    cakeUntil_ = -1;
    cakePressedAt_ = -1;
    return std::nullopt;
  }
  if (cakePressedAt_ >= 0) {
    if (row == cakeRow_ && !display_.IsLit(BonusSeg(cakeRow_))) cakeUntil_ = cakePressedAt_ + kCakeMs + 50;
    cakePressedAt_ = -1;
  }
  if (col % 2 == 0) {
    // Short ladders are left forwards; otherwise he is in the air or on a
    // ladder and nothing can be done.
    if ((row % 2 != 0 && col == 8) || (row % 2 == 0 && col == 4)) return Key::Down;
    return std::nullopt;
  }
  return OnGirder(col, row, now);
}

std::optional<Key> Bot::OnGirder(int col, int row, int64_t now) {
  const bool oddRow = row % 2 != 0;
  const int d = oddRow ? -1 : 1;  // the way the row leads; rubbers come the other way
  const Key backward = d < 0 ? Key::Right : Key::Left;
  const bool cake = now < cakeUntil_ && row == cakeRow_;
  const int sinceMove = static_cast<int>(now - lastRubberMove_);
  const int leftEnd = row == 5 ? 5 : 1;
  auto walkable = [&](int c) { return c >= leftEnd && c <= 11; };

  if (Rubber(col + d, row) && !cake) {
    const bool canJump = oddRow ? (col >= 3 && !(col == 5 && row == 5)) : col <= 9;
    if (canJump) {
      // With a second rubber behind it, be in the air when they move, so
      // the landing comes after the second one has passed under him too.
      if (Rubber(col + 3 * d, row) && sinceMove < kMovePeriod / 2 + 20) return std::nullopt;
      return Key::Ctrl;
    }
    if (walkable(col - 2 * d) && !Rubber(col - d, row)) return backward;
    return std::nullopt;
  }

  // Where to go on this row, and what to press there.
  int goal = 0;
  Key action = Key::Left;
  if (row == 5) {
    goal = 5;
  } else if (oddRow) {
    goal = display_.IsLit(BonusSeg(row)) ? 1 : 3;
    action = goal == 1 ? Key::Left : Key::Up;
  } else if (display_.IsLit(BonusSeg(row))) {
    goal = 1;
  } else {
    goal = 9;
    action = Key::Up;
  }
  if (col == goal) {
    if (action == Key::Up && cake) return std::nullopt;  // ladders refuse while it lasts
    if (!oddRow && goal == 1) {
      cakePressedAt_ = now;
      cakeRow_ = row;
    }
    return action;
  }
  const int step = goal < col ? -1 : 1;
  if (Rubber(col + step, row) && !cake) return std::nullopt;
  // Walking towards a rubber one place further on would meet it at the
  // next move; let it come and jump it instead.
  if (step == d && !cake && Rubber(col + 3 * d, row)) return std::nullopt;
  return step < 0 ? Key::Left : Key::Right;
}

GameRecord PlayGame(Engine& engine, GameClock& clock, const RecordingDisplay& display, Bot& bot, int mode,
                    int64_t maxGameMs) {
  GameRecord rec;
  rec.mode = mode;
  const EngineFields& state = engine.State();
  GameState lastState = state.GameState;
  // Every tick, one at a time, with the harness looking after each.
  auto advance = [&](int64_t ms) {
    const int64_t until = clock.Now() + ms;
    for (;;) {
      const int levelBefore = state.Level;
      const int livesBefore = state.Lives;
      const std::optional<TimerId> fired = clock.FireNext(until);
      if (!fired) break;
      const TimerId id = *fired;
      if (id == TimerId::TimerBonus && state.Level != levelBefore) {
        ++rec.rescues;
        const int next = levelBefore >= 12 ? 9 : levelBefore + 1;
        const int extra = (next == 3 || next == 7 || next == 11) ? 1 : 0;
        if (rec.levelFault.empty() && (state.Level != next || state.Lives != livesBefore + extra)) {
          rec.levelFault = "level " + std::to_string(levelBefore) + " to " + std::to_string(state.Level) + ", lives " +
                           std::to_string(livesBefore) + " to " + std::to_string(state.Lives);
        }
      }
      rec.maxScore = std::max(rec.maxScore, state.Score);
      if (clock.Enabled(TimerId::TimerGame)) rec.maxLevel = std::max(rec.maxLevel, state.Level);
      if (id == TimerId::TimerMiss && livesBefore == 1 && state.Lives == 0) {
        rec.overSoundAt = clock.Now();
        rec.score = state.Score;
      }
      if (state.GameState == GameState::GameOver && lastState != GameState::GameOver) rec.overAt = clock.Now();
      if (state.GameState == GameState::Idle && lastState == GameState::GameOver) {
        rec.idleAt = clock.Now();
        rec.idleReadout = display.Readout() == "    0";
      }
      lastState = state.GameState;
    }
    clock.AdvanceTo(until);
  };

  if (state.GameMode != mode) engine.Puls_GameMouseDown();
  engine.Puls_StartMouseDown();
  advance(150 + bot.NextPause());
  engine.Puls_StartMouseUp();
  lastState = state.GameState;
  const int64_t start = clock.Now();
  // Past the cap every spare life still has to be lost, one climb each,
  // then the 29 s of the game-over display.
  while (rec.idleAt < 0 && clock.Now() - start < 4 * maxGameMs) {
    advance(bot.NextPause());
    if (Value(state.GameState) > 2) continue;
    if (clock.Now() - start > maxGameMs) {
      // Stand still from here: the rubbers or the time end the game.
      rec.cappedLength = true;
      continue;
    }
    if (auto key = bot.Decide(clock.Now())) {
      engine.FormKeyDown(*key);
      engine.FormKeyUp(*key);
    }
  }
  return rec;
}

}  // namespace vinelark::testing
