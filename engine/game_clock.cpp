// The game's clock: named timers on a time that moves when its owner says.
#include "engine.h"

namespace vinelark {

GameClock::GameClock() {
  for (int i = 0; i < kTimerCount; ++i) slots_[i].interval = CreationInterval(static_cast<TimerId>(i));
}

void GameClock::SetInterval(TimerId id, int ms) {
  Slot& s = slots_[static_cast<int>(id)];
  if (ms < 1) ms = 1;
  // Setting the same interval again leaves the pending tick alone, while a changed one restarts
  // the wait from now_. At now_ 1000 with a tick due at 1100, a new interval of 330 moves it to
  // 1330.
  if (s.interval == ms) return;
  s.interval = ms;
  if (s.enabled) s.due = now_ + ms;
}

void GameClock::SetEnabled(TimerId id, bool enabled) {
  Slot& s = slots_[static_cast<int>(id)];
  if (s.enabled == enabled) return;
  s.enabled = enabled;
  if (enabled) s.due = now_ + s.interval;
}

int GameClock::Interval(TimerId id) const { return slots_[static_cast<int>(id)].interval; }
bool GameClock::Enabled(TimerId id) const { return slots_[static_cast<int>(id)].enabled; }

int64_t GameClock::DueAt(TimerId id) const {
  const Slot& s = slots_[static_cast<int>(id)];
  return s.enabled ? s.due : -1;
}

int64_t GameClock::NextDue() const {
  int64_t best = -1;
  for (const Slot& s : slots_) {
    if (s.enabled && (best < 0 || s.due < best)) best = s.due;
  }
  return best;
}

std::optional<TimerId> GameClock::FireNext(int64_t limit) {
  int pick = -1;
  for (int i = 0; i < kTimerCount; ++i) {
    const Slot& s = slots_[i];
    // Strictly earlier wins; at the same moment the table order does.
    if (s.enabled && s.due <= limit && (pick < 0 || s.due < slots_[pick].due)) pick = i;
  }
  if (pick < 0) return std::nullopt;
  Slot& s = slots_[pick];
  if (s.due > now_) now_ = s.due;
  // Re-armed before the handler runs, so a handler that disables this timer or changes its
  // interval has the last word.
  s.due = now_ + s.interval;
  if (handler_) handler_(static_cast<TimerId>(pick));
  return static_cast<TimerId>(pick);
}

void GameClock::AdvanceTo(int64_t t) {
  // Ticks are picked afresh each round, so a timer that a handler enables still fires in this call
  // if it falls due by t.
  while (FireNext(t)) {
  }
  if (t > now_) now_ = t;
}

}  // namespace vinelark
