// Long random streams of everything the engine takes: the five keys down
// and up (with auto-repeat), the console buttons, the hi-score reset and
// clock advances from 1 ms to tens of seconds. After every input and every
// timer tick the engine's state is checked against rules that hold at all
// times; the first rule broken fails the seed with the events before it.
//
// Environment:
//   VINELARK_FUZZ_SEED=n    replay only seed n
//   VINELARK_FUZZ_SEEDS=n   number of seeds (default 20), from seed 1
//   VINELARK_FUZZ_EVENTS=n  events per seed (default 5000)
// scripts/long_random_run.sh runs a million events and more this way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bot.h"
#include "engine.h"
#include "test_doubles.h"

namespace vinelark::testing {
namespace {

// Drives an Engine with seeded random keys, buttons and waits, and compares it with a small model
// of the hi-scores and a list of rules. Stream holds the engine, its test doubles, the bot and the
// model. Its Run draws one event at a time through OneEvent, then has Check read the state and the
// display. A wait is played one timer tick at a time through Tick, so the rules are checked inside
// long waits too. Fail keeps the first broken rule, which ends the loops, and Run returns it with
// the recent events. The test at the end runs the seeds and sums their counts in one Totals.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  // An unset or empty variable gives the fallback. Text that does not start with a number gives 0,
  // which as a seed means no replay.
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Check allows at most one of these during a climb and none outside it.
constexpr TimerId kMoveTimers[] = {TimerId::TimerMove, TimerId::TimerMoveUp, TimerId::TimerMoveDown,
                                   TimerId::TimerJumpLeft, TimerId::TimerJumpRight};
// Exactly one of these runs while GameState is 1 or 2, and none while it is 0 or 4. TimerGame
// running is what the checks call a climb.
constexpr TimerId kSceneTimers[] = {TimerId::TimerStart, TimerId::TimerGame, TimerId::TimerMiss, TimerId::TimerBonus};

// Shared by all streams of a run, so the counts are sums over the seeds. maxLevel is the highest
// level seen while a climb was running.
struct Totals {
  long events = 0;
  long ticks = 0;
  long games = 0;
  long climbs = 0;
  long rescues = 0;
  long gameOvers = 0;
  int maxLevel = 0;
};

class Stream {
 public:
  // The event choices, the bot and the engine's own randomness are all seeded from the one number,
  // so a failing stream can be replayed by its seed. The product is unsigned and simply wraps for
  // large seeds.
  explicit Stream(uint64_t seed)
      : random_(seed * 0x9E3779B97F4A7C15ull + 1),
        engine_(settings_, random_, sound_),
        bot_(display_, seed + 17),
        rng_(seed) {
    // The display must be attached before the first event, since the bot and Check both read it.
    engine_.AttachDisplay(display_);
    // Some streams let the bot choose most keys, so that rescues and the
    // later levels are reached under random interleavings too.
    constexpr int kGuided[] = {0, 50, 99};  // per cent of keys and waits
    // This is the first draw from rng_, so adding a draw before it changes the whole stream of
    // every seed. With 0 the bot is never asked.
    guided_ = kGuided[std::uniform_int_distribution<int>(0, 2)(rng_)];
  }

  // Runs `events` random events; the first broken rule, or empty.
  std::string Run(long events, Totals& totals) {
    // Tick and StartButton count through this pointer, so it has to be set before the first event.
    totals_ = &totals;
    for (long i = 0; i < events && broken_.empty(); ++i) {
      OneEvent();
      ++totals.events;
      if (broken_.empty()) Check("after " + last_);
    }
    return broken_.empty() ? std::string() : broken_ + "\nrecent events:\n" + History();
  }

 private:
  int Draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Keeps the last 16 events in a ring, so the 17th overwrites slot 0. The time is the clock's at
  // the moment of logging.
  void Log(std::string what) {
    last_ = std::move(what);
    history_[historyNext_++ % kHistory] = std::to_string(clock_.Now()) + " ms: " + last_;
  }
  // Lists the kept events oldest first. After 20 events it runs from index 4 to 19, that is slots
  // 4 to 15 and then 0 to 3.
  std::string History() const {
    std::string out;
    for (size_t i = historyNext_ > kHistory ? historyNext_ - kHistory : 0; i < historyNext_; ++i) {
      out += "  " + history_[i % kHistory] + "\n";
    }
    return out;
  }

  // Out of 1000 draws about 440 are keys, 410 waits, 80 the start button, 30 game select, 4 the
  // power switch, 2 the hi-score reset, and 34 keep games going. A branch that cannot act now
  // waits instead, so each draw still moves the stream on.
  void OneEvent() {
    const int r = Draw(0, 999);
    if (r < 440) {
      KeyEvent();
    } else if (r < 850) {
      Advance();
    } else if (r < 930) {
      StartButton();
    } else if (r < 960) {
      if (startHeld_) return Advance();  // the mouse is busy holding start
      engine_.Puls_GameMouseDown();
      Log("game select");
    } else if (r < 964) {
      // Guided streams switch off seldom, so their games run long.
      if (startHeld_ || Draw(0, 99) < guided_) return Advance();
      engine_.Puls_GameOnClick();
      Log("power switch");
      // The switch works both ways, so this applies only when the click left the unit off. It
      // looks at all timers, the cake and move timers included.
      if (state_.GameState == GameState::Off) {
        for (int i = 0; i < kTimerCount; ++i) {
          if (clock_.Enabled(static_cast<TimerId>(i)))
            Fail(std::string(TimerName(static_cast<TimerId>(i))) + " runs after power-off");
        }
      }
    } else if (r < 966) {
      engine_.PM_8HiscoreClick();
      model_[1] = model_[2] = 0;
      // A reset is expected to write both values even when they are already 0.
      writes_ += 2;
      Log("reset hiscores");
    } else {
      // Power on and start a game when the unit is idle or off, so that
      // whole games keep happening.
      if (startHeld_) return Advance();
      if (state_.GameState == GameState::Off) {
        engine_.Puls_GameOnClick();
        Log("power switch (to start)");
      } else if (Value(state_.GameState) > 2) {
        // This is only the press, as startHeld_ is false here. The release comes when a later draw
        // picks the start button, and until then the other console buttons, except the hi-score
        // reset, turn into waits.
        StartButton();
      } else {
        Advance();
      }
    }
  }

  void KeyEvent() {
    Key key = static_cast<Key>(Draw(0, 4));
    if (guided_ > 0 && Draw(0, 99) < guided_) {
      const auto choice = bot_.Decide(clock_.Now());
      // The bot wants no key at this moment, so the event becomes a wait.
      if (!choice) return Advance();
      key = *choice;
      // The bot taps its key.
      Press(key, down_[static_cast<int>(key)]);
      Release(key);
      return;
    }
    const int k = static_cast<int>(key);
    // A held key is released one time in three and otherwise pressed again, which gives the
    // auto-repeat. A key that is up is always pressed.
    if (down_[k] && Draw(0, 2) == 0) {
      Release(key);
    } else {
      Press(key, down_[k]);
    }
  }

  void Press(Key key, bool repeat) {
    // state_ refers to the engine's live fields, so the score has to be copied before the call. If
    // Score goes from 12 to 13 here, the readout may stay at 12 for a while, and jumpCredits_ lets
    // Check accept that.
    const int scoreBefore = state_.Score;
    engine_.FormKeyDown(key);
    down_[static_cast<int>(key)] = true;
    if (state_.Score == scoreBefore + 1) ++jumpCredits_;  // shown at the landing
    Log(std::string(KeyName(key)) + (repeat ? " down (repeat)" : " down"));
  }
  void Release(Key key) {
    engine_.FormKeyUp(key);
    down_[static_cast<int>(key)] = false;
    Log(std::string(KeyName(key)) + " up");
  }

  void StartButton() {
    if (!startHeld_) {
      // Taken before the engine sees the press, so it holds the state the button was pressed in.
      // Check permits a zero-padded readout only if this is set.
      pressedWhileOver_ = Value(state_.GameState) > 2;
      engine_.Puls_StartMouseDown();
      startHeld_ = true;
      Log("start down");
    } else {
      engine_.Puls_StartMouseUp();
      startHeld_ = false;
      Log("start up");
      // lastState_ comes from the Check after the previous event, so this counts a release that
      // brought the unit from game over or idle into play.
      if (Value(state_.GameState) <= 2 && lastState_ > 2) ++totals_->games;
    }
  }

  // Without the bot's pace, half the waits are 1 to 60 ms, 30 per cent reach 700 ms, 15 per cent
  // reach 5 s and 5 per cent reach 40 s.
  void Advance() {
    // Mostly short waits, some long enough for whole scenes and climbs.
    const int band = Draw(0, 99);
    int ms = 0;
    if (guided_ > 0 && Draw(0, 99) < guided_) {
      ms = bot_.NextPause();  // the bot's pace
    } else if (band < 50) {
      ms = Draw(1, 60);
    } else if (band < 80) {
      ms = Draw(60, 700);
    } else if (band < 95) {
      ms = Draw(700, 5000);
    } else {
      ms = Draw(5000, 40000);
    }
    // Logged before the ticks run, so that a rule broken during the wait has this wait in its
    // history.
    Log("advance " + std::to_string(ms) + " ms");
    const int64_t until = clock_.Now() + ms;
    // Ends at the first broken rule or when no timer is due by `until`. The clock is then moved
    // over the rest of the wait.
    while (broken_.empty() && Tick(until)) {
    }
    clock_.AdvanceTo(until);
  }

  // Runs the next tick due by `until` and checks the rules after it.
  bool Tick(int64_t until) {
    // Copies, because firing the timer changes the fields behind state_.
    const int levelBefore = state_.Level;
    const int livesBefore = state_.Lives;
    const int stateBefore = Value(state_.GameState);
    const bool climbBefore = clock_.Enabled(TimerId::TimerGame);
    const std::optional<TimerId> fired = clock_.FireNext(until);
    if (!fired) return false;
    const TimerId id = *fired;
    ++totals_->ticks;
    // The last life is lost at this tick. The game is identified by the state before it, since the
    // tick may already have changed GameState.
    if (id == TimerId::TimerMiss && livesBefore == 1 && state_.Lives == 0) {
      // The game is over: a strictly better score is the new hi-score.
      if (stateBefore == 1 || stateBefore == 2) {
        // An equal score is no new record, so it must cause no settings write. Check compares the
        // number of writes and would notice one.
        if (state_.Score > model_[stateBefore]) {
          model_[stateBefore] = state_.Score;
          ++writes_;
        }
      }
      ++totals_->gameOvers;
    }
    // A TimerBonus tick that leaves the level alone is only a step of the scene and is not
    // counted.
    if (id == TimerId::TimerBonus && state_.Level != levelBefore) {
      ++totals_->rescues;
      // 1, 2, ..., 12, then 9, 10, 11, 12, 9, ...
      const int expected = levelBefore >= 12 ? 9 : levelBefore + 1;
      if (state_.Level != expected) {
        Fail("a rescue took the level from " + std::to_string(levelBefore) + " to " + std::to_string(state_.Level));
      }
    }
    // Counts the change of TimerGame from off to on within one tick, so a climb that goes on is
    // counted once.
    if (!climbBefore && clock_.Enabled(TimerId::TimerGame)) ++totals_->climbs;
    if (state_.Level > totals_->maxLevel && clock_.Enabled(TimerId::TimerGame)) totals_->maxLevel = state_.Level;
    if (broken_.empty()) Check(std::string("at the tick of ") + TimerName(id));
    return true;
  }

  // Later failures are dropped, because they may only follow from the first.
  void Fail(const std::string& what) {
    if (broken_.empty()) broken_ = what;
  }

  bool Lit(SegmentId id) const { return display_.IsLit(id); }

  // The rules that hold after every event.
  void Check(const std::string& where) {
    const EngineFields& e = state_;
    // Each rule returns through this, so Check stops at its first broken rule and later rules can
    // rely on the earlier ones.
    auto fail = [&](const std::string& what) { Fail(what + " (" + where + ")"); };
    auto on = [&](TimerId id) { return clock_.Enabled(id); };
    const int gs = Value(e.GameState);

    if (gs < 0 || gs > 4) return fail("GameState " + std::to_string(gs));
    if (e.Lives < 0) return fail("Lives " + std::to_string(e.Lives));
    if (e.InputReady && (gs == 0 || gs > 2)) return fail("InputReady in GameState " + std::to_string(gs));
    const bool climb = on(TimerId::TimerGame);
    if (e.InputReady && !climb) return fail("InputReady with no climb running");

    // Rubber cells: present exactly when lit, a kind only when present.
    int rubbers = 0;
    for (int i = 0; i < kRubberCellCount; ++i) {
      int col = 0;
      int row = 0;
      RubberCellOf(kFirstRubber + i, col, row);
      const int kind = static_cast<int>(engine_.KindAt(col, row));
      const bool lit = Lit(kFirstRubber + i);
      rubbers += lit ? 1 : 0;
      // Light and kind must agree both ways: kind 0 on a dark cell, kind 1 or 2 on a lit one.
      if (!lit && kind != 0)
        return fail("dark rubber cell " + SegmentName(kFirstRubber + i) + " of kind " + std::to_string(kind));
      if (lit && kind != 1 && kind != 2)
        return fail("lit rubber cell " + SegmentName(kFirstRubber + i) + " of kind " + std::to_string(kind));
    }

    int menLit = 0;
    for (int i = 0; i < kManCellCount; ++i) menLit += Lit(kFirstMan + i) ? 1 : 0;
    const SegmentId man = ManSeg(e.ManCol, e.ManRow);
    // ManCol and ManRow need to name a real cell only while a man is lit.
    if (menLit > 0 && man == kNoSegment) {
      return fail("a man is lit but ManCol/ManRow is (" + std::to_string(e.ManCol) + "," + std::to_string(e.ManRow) +
                  ")");
    }

    // The readout is a right-aligned number, the hi-score with zeros while
    // start is held, or blank; position 5 is '0' or blank.
    const std::string text = display_.Readout();
    {
      // For "  120" first is 2, and positions 2 to 4 must all be filled, so a gap as in "12 40"
      // fails. A blank readout gives npos and skips the loop.
      size_t first = text.find_first_not_of(' ');
      const bool wellFormed = text[4] == '0' || text[4] == ' ';
      bool digits = true;
      for (size_t p = first; p < 5 && first != std::string::npos; ++p) digits = digits && text[p] != ' ';
      if (!wellFormed || (first != std::string::npos && text[4] == ' ') || !digits)
        return fail("readout [" + text + "]");
      // The lone fixed zero of "    0" sits at position 4 and is no leading zero, while "01230" is
      // one.
      const bool zeroPadded = first != std::string::npos && text[first] == '0' && first < 4;
      if (zeroPadded && !(startHeld_ && pressedWhileOver_ && first == 0))
        return fail("readout with leading zero [" + text + "]");
    }
    // A changed readout is taken to have caught up with the score, so no credits are pending any
    // more.
    if (text != lastReadout_) {
      lastReadout_ = text;
      jumpCredits_ = 0;
    }
    bool allShown = true;
    // Hidden positions read as spaces, so the readout can be compared with Score only when all
    // five are shown.
    for (int p = 1; p <= 5; ++p) allShown = allShown && display_.DigitShown(p);
    // 10000 is still in range: a jump credit on 9999 stays in Score until the next draw of the
    // score wraps it.
    if (e.Score < 0 || e.Score > 10000) return fail("Score " + std::to_string(e.Score));
    if ((gs == 1 || gs == 2) && allShown) {
      // The score shown is the score, but for jump credits not yet shown.
      const int shown = std::atoi(text.c_str()) / 10;
      // The division above drops the fixed zero, so "  120" is 12. With one credit pending a Score
      // of 12 or 13 passes and 14 fails.
      if (shown > e.Score || e.Score > shown + jumpCredits_) {
        return fail("readout [" + text + "] for Score " + std::to_string(e.Score) + " with " +
                    std::to_string(jumpCredits_) + " jump credits pending");
      }
    }

    // The stored hi-scores are the engine's, and the best of past games.
    if (e.HiA != model_[1] || e.HiB != model_[2]) {
      return fail("HiA/HiB " + std::to_string(e.HiA) + "/" + std::to_string(e.HiB) + ", expected " +
                  std::to_string(model_[1]) + "/" + std::to_string(model_[2]));
    }
    if (settings_.ReadInteger("HiscoreA", 0) != e.HiA || settings_.ReadInteger("HiscoreB", 0) != e.HiB) {
      return fail("settings hold other hi-scores than the engine");
    }
    // The count also catches a write that stores the value already there, which comparing the
    // values cannot show.
    if (settings_.Writes().size() != writes_) {
      return fail(std::to_string(settings_.Writes().size()) + " settings writes, expected " + std::to_string(writes_));
    }

    int moveTimers = 0;
    for (TimerId t : kMoveTimers) moveTimers += on(t) ? 1 : 0;
    int sceneTimers = 0;
    for (TimerId t : kSceneTimers) sceneTimers += on(t) ? 1 : 0;
    const bool blinks = on(TimerId::TimerGameAblink) || on(TimerId::TimerGameBblink);

    if (climb) {
      if (gs != 1 && gs != 2) return fail("a climb in GameState " + std::to_string(gs));
      // With exactly one man lit, the rule above has made sure that `man` is a real cell, so this
      // ties the lit man to ManCol and ManRow.
      if (menLit != 1 || !Lit(man)) return fail(std::to_string(menLit) + " man cells lit in a climb");
      if (e.ManCol == 1 && e.ManRow == 5) return fail("the man beside the woman during a climb");
      if (e.Level < 1 || e.Level > 12) return fail("Level " + std::to_string(e.Level));
      if (e.Lives < 1) return fail("a climb with Lives " + std::to_string(e.Lives));
      if (e.TickCount < 1 || e.TickCount > 208) return fail("TickCount " + std::to_string(e.TickCount));
      // Tick 48 still pays 50, 49 to 112 pay 40, and 113 onwards pays 30.
      const int bonus = e.TickCount <= 48 ? 50 : (e.TickCount <= 112 ? 40 : 30);
      if (e.BonusTime != bonus)
        return fail("BonusTime " + std::to_string(e.BonusTime) + " at TickCount " + std::to_string(e.TickCount));
      if (e.TimeWarning != (e.TickCount > 176)) return fail("TimeWarning at TickCount " + std::to_string(e.TickCount));
      if (Lit(BonusBarSeg(5)) != (bonus == 50) || Lit(BonusBarSeg(4)) != (bonus == 40)) return fail("time bar");
      // Once TimeWarning is set, from tick 177, segment 3 may be lit or dark.
      if (!e.TimeWarning && Lit(BonusBarSeg(3)) != (bonus == 30)) return fail("time bar segment 3");
      if (moveTimers > 1) return fail(std::to_string(moveTimers) + " move timers at once");
      // At most one move timer runs here, so input is open exactly when none does.
      if (e.InputReady != (moveTimers == 0)) return fail("InputReady with a move running, or neither");
      if (e.CakeOn != on(TimerId::TimerCake)) return fail("CakeOn without the cake timer, or the reverse");
      if (e.CakeOn && e.ManRow != 2 && e.ManRow != 4) return fail("cake on row " + std::to_string(e.ManRow));
      // The rules above have limited gs to 1 or 2 and Level to 1 to 12 before they index the
      // table.
      const Difficulty& d = e.DifficultyTable[gs][e.Level];
      if (rubbers > d.p1) return fail(std::to_string(rubbers) + " rubbers, more than " + std::to_string(d.p1));
      if (Lit(MonkeySeg(6)) != Lit(RubberSeg(2, 5))) return fail("throwing pose and the throw cell disagree");
      int poses = 0;
      for (int m = 1; m <= 7; ++m) poses += Lit(MonkeySeg(m)) ? 1 : 0;
      // With poses 1 to 4 ruled out, the single lit pose must be 5, 6 or 7.
      if (poses != 1 || Lit(MonkeySeg(1)) || Lit(MonkeySeg(2)) || Lit(MonkeySeg(3)) || Lit(MonkeySeg(4))) {
        return fail("monkey poses in a climb");
      }
      // WomanSeg(2) is left out on purpose of the rule: it may be lit or dark during a climb.
      if (!Lit(WomanSeg(1)) || Lit(WomanSeg(3)) || Lit(WomanSeg(4)) || Lit(WomanSeg(5)))
        return fail("woman in a climb");
      if (Lit(kMissSegment)) return fail("miss picture in a climb");
    } else if (moveTimers > 0 || on(TimerId::TimerCake)) {
      return fail("a move or cake timer outside a climb");
    }

    switch (gs) {
      case 0:
        if (sceneTimers > 0 || blinks) return fail("a timer runs while off");
        if (display_.LitCount() != 0 || text != "     ") return fail("something shows while off");
        break;
      case 1:
      case 2:
        // The start, climb, miss and bonus scenes exclude one another, and a game in play is
        // always in one of them.
        if (sceneTimers != 1) return fail(std::to_string(sceneTimers) + " scene timers while playing");
        if (blinks) return fail("an indicator blinks while playing");
        break;
      case 3:
        if (on(TimerId::TimerStart) || on(TimerId::TimerBonus) || climb) return fail("a scene runs in game over");
        // Only a held start button may stop the game-over display.
        if (!startHeld_ && !on(TimerId::TimerMiss)) return fail("game over with its display stopped");
        break;
      case 4:
        if (sceneTimers > 0) return fail("a scene runs while idle");
        if (!startHeld_) {
          if (blinks) return fail("an indicator blinks while idle");
          if (display_.LitCount() != 0 || text != "    0")
            return fail("idle shows [" + text + "] and " + std::to_string(display_.LitCount()) + " segments");
        } else {
          // While start is held in idle, life icons 1 and 3 are the only segments that may be lit.
          for (SegmentId id = 0; id < kSegmentCount; ++id) {
            if (Lit(id) && id != LifeSeg(1) && id != LifeSeg(3))
              return fail(SegmentName(id) + " lit while start is held");
          }
        }
        break;
      default: break;
    }
    // Set after the rules, so during the next event it still holds the state before that event.
    lastState_ = gs;
  }

  RecordingDisplay display_;
  ScriptSettings settings_;
  SeededRandom random_;
  SilentSound sound_;
  // Members are built in the order declared. The settings, random source and sound must stand
  // above the engine that takes them, and the two references below must follow it, as must the bot
  // after the display.
  Engine engine_;
  GameClock& clock_ = engine_.Clock();
  const EngineFields& state_ = engine_.State();
  Bot bot_;
  std::mt19937_64 rng_;
  int guided_ = 0;
  Totals* totals_ = nullptr;

  bool down_[5] = {};
  bool startHeld_ = false;
  bool pressedWhileOver_ = false;
  int jumpCredits_ = 0;
  std::string lastReadout_ = "     ";
  int model_[3] = {0, 0, 0};  // the hi-scores the rules give
  size_t writes_ = 0;         // the settings writes they make
  int lastState_ = 0;

  std::string broken_;
  std::string last_;
  static constexpr size_t kHistory = 16;
  std::string history_[kHistory];
  size_t historyNext_ = 0;
};

TEST(RandomInputs, EveryRuleHoldsThroughLongRandomStreams) {
  const long only = EnvNumber("VINELARK_FUZZ_SEED", 0);
  // A positive VINELARK_FUZZ_SEED runs that seed alone. Otherwise the seeds run from 1 up.
  const long seeds = only > 0 ? 1 : EnvNumber("VINELARK_FUZZ_SEEDS", 20);
  const long events = EnvNumber("VINELARK_FUZZ_EVENTS", 5000);
  Totals totals;
  long failed = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (long s = 0; s < seeds; ++s) {
    const auto seed = static_cast<uint64_t>(only > 0 ? only : s + 1);
    // A new engine, clock and model for each seed, so only the totals carry over.
    Stream stream(seed);
    const std::string broken = stream.Run(events, totals);
    if (!broken.empty()) {
      ++failed;
      ADD_FAILURE() << "seed " << seed << " (replay: VINELARK_FUZZ_SEED=" << seed << " VINELARK_FUZZ_EVENTS=" << events
                    << "): " << broken;
      // Five failing seeds are enough to report, and the rest are skipped.
      if (failed >= 5) break;
    }
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf(
      "random inputs: %ld seeds, %ld events, %ld ticks in %.2f s (%.0f events/s); "
      "%ld games, %ld climbs, %ld rescues, %ld game overs, highest level %d; %ld seeds failed\n",
      seeds, totals.events, totals.ticks, secs, secs > 0 ? totals.events / secs : 0.0, totals.games, totals.climbs,
      totals.rescues, totals.gameOvers, totals.maxLevel, failed);
  // The streams really play: games start, climbs run and scenes end.
  EXPECT_GT(totals.games, 0);
  // The totals cover all seeds together, so a replay with very few events may end before any game
  // does and fail here with no rule broken.
  EXPECT_GT(totals.gameOvers, 0);
}

}  // namespace
}  // namespace vinelark::testing
