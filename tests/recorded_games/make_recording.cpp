// make_recording DIR: plays the recorded games of tests/recorded_games on the engine,
// exactly as vinelark-replay replays a file (the virtual clock, ticks due at a
// moment before an input at that moment, the same settings and sound), and
// writes each as DIR/<name>.txt: notes on what the game showed, the settings,
// every random draw as the value the engine got, and the inputs.
//
// Each game is checked before it is written: the file is replayed and its
// sounds and settings writes must be the ones seen while playing it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bot.h"
#include "engine.h"
#include "replay_codec.h"
#include "replay_run.h"
#include "test_doubles.h"

namespace vinelark {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The program's kind of draws, each one kept as the value handed out.
class KeptDraws : public RandomSource {
 public:
  explicit KeptDraws(uint64_t seed) : source_(seed) {}
  // The value is kept after it was fitted to n, so the replay needs neither the generator nor its
  // seed. Draws are kept in the order asked for, which is the order the replay must hand them out
  // in.
  int Next(int n) override {
    const int r = source_.Next(n);
    draws.push_back(r);
    return r;
  }
  // Does nothing, so that the seed alone decides the draws and a recording comes out the same on
  // each run.
  void Reseed() override {}
  std::vector<int> draws;

 private:
  SeededRandom source_;
};

// A recording display that also notes when a climb is set up (the time bar
// lit at its full 50), so a miss can say how far into the climb it came.
class WatchedDisplay : public RecordingDisplay {
 public:
  explicit WatchedDisplay(const GameClock& clock) : clock_(clock) {}
  // The picture is brought up to date first. The time is taken each time the segment is lit, so it
  // belongs to the latest climb.
  void SetLit(SegmentId id, bool lit) override {
    RecordingDisplay::SetLit(id, lit);
    if (id == BonusBarSeg(5) && lit) climbSetUpAt = clock_.Now();
  }
  int64_t climbSetUpAt = 0;

 private:
  const GameClock& clock_;
};

// One recorded game: drives the engine only through the console and the keys,
// and keeps every input as a replay line.
class Session : public SoundSink, public SettingsStore {
 public:
  // The session is itself the engine's sound sink and settings store, so what the game does to the
  // outside comes back to the methods below. The bot gets its own seed: its choices use up none of
  // the engine's draws, and only the latter go into the file.
  Session(std::vector<std::string> about, Settings settings, uint64_t seed)
      : about_(std::move(about)),
        settings_(std::move(settings)),
        store_(Filled(settings_)),
        draws_(seed),
        engine_(*this, draws_, *this),
        display_(clock_),
        bot_(display_, seed * 7 + 1) {
    // The display is built after the engine, whose clock it needs, so it can be attached only
    // here.
    engine_.AttachDisplay(display_);
    engine_.SetSoundOn(true);
  }

  // The inputs, at the current moment.
  void Power() { Take({Input::Kind::Power}); }
  void Game() {
    Take({Input::Kind::Game});
    // Follows the console's game choice, 1 to 2 and back, for the notes alone. Pressed during a
    // game, it shows in the notes only when the next game starts.
    mode_ = mode_ == 1 ? 2 : 1;
  }
  void StartDown() { Take({Input::Kind::StartDown}); }
  void StartUp() {
    // Raised only while the release is being applied. A start sound heard in that time means a new
    // game; any other start sound is not counted as one.
    gameStarting_ = true;
    Take({Input::Kind::StartUp});
    gameStarting_ = false;
  }
  void Reset() { Take({Input::Kind::Reset}); }
  void Tap(Key key) {
    // Both halves of the tap fall on the same millisecond; no time passes between them.
    Take({Input::Kind::KeyDown, key});
    Take({Input::Kind::KeyUp, key});
    // Asked after the key was applied, when the display already shows the jump.
    if (key == Key::Ctrl) CountJumpOverRubber();
  }
  // Start pressed and let go: a new game when idle or in the game-over display.
  void Start() {
    StartDown();
    // The press lasts 150 ms of game time, and a game begins on the release.
    Wait(150);
    StartUp();
  }

  // Time moves only through here. What falls due on the way runs inside this call, so sounds and
  // writes arrive before it returns.
  void Wait(int64_t ms) { clock_.Advance(ms); }
  // A note is a comment line in the replay, stamped with the present and put after what has
  // happened so far.
  void Note(const std::string& text) { body_ += "# " + std::to_string(Now()) + ": " + text + "\n"; }
  int64_t Now() const { return clock_.Now(); }

  // Lets time pass without input until `done` holds (looked at every 10 ms).
  void WaitFor(const std::function<bool()>& done, int64_t limitMs) {
    // Reaching the limit ends the wait just as `done` does. Since the question is asked every 10
    // ms, the end can come up to 10 ms after the event.
    const int64_t until = Now() + limitMs;
    while (!done() && Now() < until) Wait(10);
  }
  // The bot plays until `done` holds.
  void Play(const std::function<bool()>& done, int64_t limitMs) {
    const int64_t until = Now() + limitMs;
    // `done` is asked between moves only, so play may run past the event or the limit by one pause
    // of the bot.
    while (!done() && Now() < until) {
      Wait(bot_.NextPause());
      // The bot may decide on no key at all; then only the pause has passed.
      if (auto key = bot_.Decide(Now())) Tap(*key);
    }
  }
  // Loses the climb in play: walks along the row into the next rubber.
  void Seek(const std::function<bool()>& done, int64_t limitMs) {
    const int64_t until = Now() + limitMs;
    // Begins by walking left and keeps its direction from one step to the next.
    int way = -1;
    while (!done() && Now() < until) {
      Wait(bot_.NextPause());
      int col = 0;
      int row = 0;
      // Acts only when the man is shown in an odd column. In an even one he is in the air, and
      // with no man shown no climb is in play; both just let the pause pass.
      if (!ManAt(col, row) || col % 2 == 0) continue;
      // Rubbers are looked for in the even columns on both sides. One next to him is walked into
      // at once, whichever way he was going.
      if (Rubber(col - 1, row)) {
        Tap(Key::Left);
      } else if (Rubber(col + 1, row)) {
        Tap(Key::Right);
      } else {
        // Turns at the ends of the row. From column 5 with no rubber near he goes left to 1,
        // turns, and then walks right as far as 11.
        if (col <= 1) way = 1;
        if (col >= 11) way = -1;
        Tap(way < 0 ? Key::Left : Key::Right);
      }
    }
  }

  int Count(Sample s) const {
    // find and not [], which would add an entry and isn't allowed in a const method. A sound not
    // yet heard counts as 0.
    const auto it = sounds_.find(s);
    return it == sounds_.end() ? 0 : it->second;
  }
  // Two conditions: a game over was heard since UntilIdle was called, and the miss segment is
  // dark. The second alone would also hold in ordinary play.
  bool Idle() const { return Count(Sample::Over) > overs_ && !display_.IsLit(kMissSegment); }
  // Until the game-over display has ended, from the next game over on.
  std::function<bool()> UntilIdle() {
    // Call this before the game over it is meant for. The count is taken now, so a game over
    // already heard would be left out and the next one waited for.
    overs_ = Count(Sample::Over);
    return [this] { return Idle(); };
  }
  std::function<bool()> UntilSound(Sample s, int more = 1) {
    // Counts from the moment of the call: with 3 heard and 2 more asked for, it holds from the
    // fifth on. Make a new one for each wait. It holds `this`, so it must not outlive the session.
    const int target = Count(s) + more;
    return [this, s, target] { return Count(s) >= target; };
  }
  // A climb in play with no life icon lit: no spare life left.
  bool LastLifeInPlay() const {
    int col = 0;
    int row = 0;
    // The man must be shown too, because a blank screen has no life icon lit either.
    return ManAt(col, row) && !display_.IsLit(LifeSeg(1)) && !display_.IsLit(LifeSeg(2)) && !display_.IsLit(LifeSeg(3));
  }

  // The replay file.
  std::string Text() const {
    // Built anew on each call from what was kept. Check and main both call it after the play with
    // the clock at rest, so the text checked is the text written.
    std::ostringstream out;
    for (const std::string& line : about_) out << "# " << line << '\n';
    out << "#\n# Seen while recording (times in ms):\n";
    for (const std::string& line : Summary()) out << "#   " << line << '\n';
    out << '\n';
    // The rest in the codec's own words, as the window's recorder writes it.
    std::string text;
    ReplayWriter writer(text);
    // Settings go out in the order given, repeated names included, since a later line replaces an
    // earlier one when read.
    for (const auto& [name, value] : settings_) writer.Setting(name, value);
    // All the draws come before the body, though they were made during play; they are known only
    // when the game is over.
    writer.Randoms(draws_.draws);
    text += body_;
    // The end is stamped with the present, so what the game did after the last input is replayed
    // as well.
    writer.Timed({Now(), {Input::Kind::End}});
    return out.str() + text;
  }

  // Replays the file and compares its sounds and writes with what was seen.
  bool Check(std::string& why) const {
    ReplayScript script;
    // Goes through the text and the parser, not the members, so a fault in the writing shows up
    // here too.
    if (!ParseReplay(Text(), script, why)) return false;
    std::ostringstream out;
    std::ostringstream err;
    if (RunReplay(std::move(script), out, err) != 0) {
      why = err.str();
      return false;
    }
    std::vector<std::string> replayed;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      // The replay's log holds other lines as well. Only the three kinds that this session keeps
      // are compared.
      if (line.find(" sound ") != std::string::npos || line.find(" write ") != std::string::npos ||
          line.find(" silence") != std::string::npos) {
        replayed.push_back(line);
      }
    }
    // Runs to the end of the longer list: an output missing on one side appears as "(nothing)" and
    // counts as a difference.
    for (size_t i = 0; i < replayed.size() || i < outputs_.size(); ++i) {
      const std::string a = i < outputs_.size() ? outputs_[i] : "(nothing)";
      const std::string b = i < replayed.size() ? replayed[i] : "(nothing)";
      if (a != b) {
        why = "output " + std::to_string(i + 1) + ": played '" + a + "', replayed '" + b + "'";
        return false;
      }
    }
    return true;
  }

  // SoundSink and SettingsStore, as the replay's own log words them.
  void Play(Sample s) override {
    // The wording must match the replay's log to the letter, time included, because Check compares
    // whole lines.
    outputs_.push_back(std::to_string(Now()) + " sound " + SampleName(s));
    // Counted before the notes are made, so a condition from UntilSound already holds when the
    // sound has been noted.
    ++sounds_[s];
    Noticed(s);
  }
  void StopAll() override { outputs_.push_back(std::to_string(Now()) + " silence"); }
  // Reads are answered from the recording's own settings and leave no line, so Check doesn't
  // compare them.
  int ReadInteger(const std::string& name, int defaultValue) override { return store_.ReadInteger(name, defaultValue); }
  void WriteInteger(const std::string& name, int value) override {
    // The value goes into the store first, so later reads in the same game see it. The note only
    // tells a reader of the file; the replay makes the write again by itself.
    store_.WriteInteger(name, value);
    outputs_.push_back(std::to_string(Now()) + " write " + name + " " + std::to_string(value));
    Note("write " + name + " " + std::to_string(value));
  }

 private:
  static ScriptSettings Filled(const Settings& settings) {
    ScriptSettings store;
    // Values stay as text, so that junk or a number out of range reaches the store's own reading
    // of it.
    for (const auto& [name, value] : settings) store.SetText(name, value);
    return store;
  }
  // An input at the current moment, kept as its replay line.
  void Take(const Input& input) {
    // Written before it is applied: sounds and writes that the input causes add notes at once, and
    // those belong after its line.
    ReplayWriter(body_).Timed({Now(), input});
    engine_.Apply(input);
  }

  bool ManAt(int& col, int& row) const { return testing::ManShownAt(display_, col, row); }
  bool Rubber(int col, int row) const { return testing::RubberShown(display_, col, row); }
  // A jump puts the man in the air over a rubber cell; lit, it is scored.
  void CountJumpOverRubber() {
    int col = 0;
    int row = 0;
    // Even column and lit rubber in the same cell: the man is over it at this very moment. A jump
    // over an empty cell adds nothing.
    if (ManAt(col, row) && col % 2 == 0 && Rubber(col, row)) ++jumpsOverRubbers_;
  }

  // Notes on the moments worth finding in the trace.
  void Noticed(Sample s) {
    const std::string game = mode_ == 1 ? "A" : "B";
    switch (s) {
      case Sample::Start:
        // Only a release of start that sets off this sound opens a new game and puts the level
        // back to 1.
        if (gameStarting_) {
          level_ = 1;
          Note("game " + game + " starts");
          ++games_;
        }
        break;
      case Sample::Bonus: {
        // The level isn't read from the engine but counted along by the rescue sounds. Rescue 11
        // leads to level 12, and rescue 12 steps back to 9.
        level_ = level_ >= 12 ? 9 : level_ + 1;
        ++rescues_;
        highest_ = std::max(highest_, level_);
        std::string text = "rescue " + std::to_string(rescues_) + ", on to level " + std::to_string(level_);
        if (level_ == 3 || level_ == 7 || level_ == 11) text += ", an extra life";
        if (level_ == 5 || level_ == 9) text += ", the monkey falls first";
        // Level 9 is reached twice, by rescue 8 and by rescue 12; the rescue count tells the two
        // apart.
        if (rescues_ >= 12 && level_ == 9) text += " (the step back after 12)";
        Note(text);
        break;
      }
      case Sample::Bonus2: ++falls_; break;
      case Sample::Cake:
        // The sound repeats while one cake is on. Sounds at 1000, 1400 and 1800 are one cake,
        // because each is measured from the one before and not from the first.
        if (Now() - lastCake_ > 500) {
          ++cakes_;
          Note("cake");
        }
        lastCake_ = Now();
        break;
      case Sample::Miss: {
        const int64_t into = Now() - display_.climbSetUpAt;
        // The time bar runs out exactly 62400 ms after it was lit in full. The virtual clock has
        // no jitter, so an exact comparison will do; a miss at any other time was a rubber.
        const bool timeUp = into == 62400;
        ++(timeUp ? timeUps_ : hits_);
        Note(std::string("miss, ") + (timeUp ? "time up" : "by a rubber") + ", " + std::to_string(into) +
             " ms into the climb");
        break;
      }
      case Sample::Over:
        // Counts the game overs of the whole recording. The similarly named overs_ is only the
        // mark that UntilIdle set.
        ++overs_seen_;
        Note("game over, the readout shows [" + display_.Readout() + "]");
        break;
      default: break;
    }
  }

  // Totals over the whole recording, across all its games; only level_ starts again with each
  // game.
  std::vector<std::string> Summary() const {
    std::vector<std::string> s;
    s.push_back(std::to_string(games_) + " game(s) started, " + std::to_string(overs_seen_) + " game over(s)");
    s.push_back(std::to_string(rescues_) + " rescue(s), highest level " + std::to_string(highest_) + ", " +
                std::to_string(falls_) + " monkey fall(s)");
    s.push_back(std::to_string(cakes_) + " cake(s), " + std::to_string(jumpsOverRubbers_) + " jump(s) over a rubber");
    s.push_back("misses: " + std::to_string(hits_) + " by a rubber, " + std::to_string(timeUps_) + " time up");
    return s;
  }

  // Members are built in this order, and it matters: store_ is filled from settings_, engine_
  // takes draws_, clock_ refers into engine_, and display_ and bot_ need what stands before them.
  std::vector<std::string> about_;
  Settings settings_;
  ScriptSettings store_;
  KeptDraws draws_;
  Engine engine_;
  GameClock& clock_ = engine_.Clock();
  WatchedDisplay display_;
  testing::Bot bot_;

  std::string body_;                  // inputs and notes, in time order
  std::vector<std::string> outputs_;  // sounds and writes as the trace words them
  std::map<Sample, int> sounds_;
  int mode_ = 1;
  bool gameStarting_ = false;
  int overs_ = 0;
  int games_ = 0, overs_seen_ = 0, rescues_ = 0, level_ = 1, highest_ = 1, falls_ = 0, cakes_ = 0;
  int jumpsOverRubbers_ = 0, hits_ = 0, timeUps_ = 0;
  // Far enough back that a cake sound at 0 would count: 0 - (-1000) is more than 500.
  int64_t lastCake_ = -1000;
};

constexpr int64_t kMinute = 60 * 1000;

// Start sequence: 4.4 s from the release to the first climb.
void StartAndWaitForClimb(Session& s) {
  s.Start();
  // Counted from the release, so the first climb has been in play for about 100 ms on return.
  s.Wait(4500);
}

// ---------------------------------------------------------------------------
// The games.

// The bot plays from the start to the given rescue; then every life left is
// lost walking into rubbers and the game-over display runs to its end.
void ClimbThenGiveUp(Session& s, int rescues) {
  StartAndWaitForClimb(s);
  s.Note("the bot plays until rescue " + std::to_string(rescues));
  // The count starts here, so `rescues` means this game's rescues.
  s.Play(s.UntilSound(Sample::Bonus, rescues), 40 * kMinute);
  // Lets the scene after the last rescue run before the bot's part is declared over.
  s.Wait(12000);
  s.Note("the bot stops; every life left is lost walking into rubbers");
  // Made before the lives are lost: after the game-over sound it would wait for another game.
  const auto idle = s.UntilIdle();
  s.Seek(s.UntilSound(Sample::Over), 20 * kMinute);
  // Seek ends at the sound; the display that follows runs 29 s, well within the minute.
  s.WaitFor(idle, kMinute);
}

void LevelsTo12AndBack(Session& s) {
  s.Wait(300);
  s.Power();
  s.Wait(400);
  ClimbThenGiveUp(s, 12);
  s.Wait(1000);
}

void GameBClimbs(Session& s) {
  s.Wait(100);
  // The game is chosen before the power-on, so B is picked while the unit is off.
  s.Game();
  s.Wait(200);
  s.Power();
  s.Wait(500);
  ClimbThenGiveUp(s, 6);
  s.Wait(500);
}

void TimeUpOnTheStub(Session& s) {
  s.Power();
  s.Wait(300);
  // Press and release are apart here, because the hi-score shows only while start is held.
  s.StartDown();
  s.Note("start held: the stored -5 shows as the readout can hold it");
  s.Wait(1500);
  s.StartUp();
  const auto idle = s.UntilIdle();
  s.Wait(4500);
  // One round for each of the three lives; with no rescue, none is won back.
  for (int climb = 0; climb < 3; ++climb) {
    s.Note("to the short ladder at column 8 of row 1, where no rubber reaches him");
    s.Tap(Key::Left);
    s.Wait(400);
    s.Tap(Key::Up);
    // Two minutes leave room for the 62.4 s the time bar takes.
    s.WaitFor(s.UntilSound(Sample::Miss), 2 * kMinute);
    s.Wait(1400);  // the next climb begins 1.28 s after the miss
  }
  s.WaitFor(idle, kMinute);
  s.Wait(700);
  s.Note("keys while idle do nothing");
  s.Tap(Key::Left);
  s.Tap(Key::Ctrl);
  s.Wait(300);
}

void HitStandingStill(Session& s) {
  s.Power();
  s.Wait(200);
  s.StartDown();
  s.Note("start held in game A: the value beyond 32 bits was read as 0");
  s.Wait(1000);
  s.Note("power off with start held; let go while off, it starts nothing");
  // The power goes off between press and release, so the release reaches a unit that is off.
  s.Power();
  s.Wait(100);
  s.StartUp();
  s.Wait(200);
  s.Game();
  s.Power();
  s.Wait(200);
  s.StartDown();
  s.Note("start held in game B: the largest 32-bit value, shown as the readout can hold it");
  s.Wait(1200);
  s.StartUp();
  s.Note("game B; the man stands at the start until the rubbers hit him");
  const auto idle = s.UntilIdle();
  // No key is sent at all from here on. The rubbers alone must use up every life within the limit.
  s.WaitFor(idle, 5 * kMinute);
  s.Wait(1000);
}

void PowerOffMidScenes(Session& s) {
  s.Power();
  s.Wait(200);
  s.Start();
  // 1.2 s is well inside the 4.4 s of the start sequence, so no climb has begun yet.
  s.Wait(1200);
  s.Note("power off in the start sequence");
  s.Power();
  s.Wait(400);
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  s.Play(s.UntilSound(Sample::Bonus), 5 * kMinute);
  // Counted from the rescue sound, to cut the scene while it is still running.
  s.Wait(2200);
  s.Note("power off in the rescue scene");
  s.Power();
  s.Wait(300);
  s.Note("keys and start while off do nothing");
  s.Tap(Key::Left);
  s.Tap(Key::Ctrl);
  s.Start();
  s.Wait(300);
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  s.Play(s.UntilSound(Sample::Cake), 5 * kMinute);
  s.Wait(1500);
  s.Note("power off while the cake is on");
  s.Power();
  s.Wait(500);
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  // A condition that never holds makes the bot play for the full time given, here 20 s.
  s.Play([] { return false; }, 20000);
  s.Note("power off in the middle of a climb");
  s.Power();
  s.Wait(600);
  s.Note("game B chosen while off");
  s.Game();
  s.Wait(300);
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  s.Seek(s.UntilSound(Sample::Miss), 2 * kMinute);
  // The next climb begins 1.28 s after a miss, so 0.6 s is still in the miss scene.
  s.Wait(600);
  s.Note("power off in the miss scene");
  s.Power();
  s.Wait(300);
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  const auto idle = s.UntilIdle();
  s.Seek(s.UntilSound(Sample::Over), 5 * kMinute);
  // Only 4.5 s of the 29 s display have run, so its end, where a hi-score would be written, is
  // never reached.
  s.Wait(4500);
  s.Note("power off in the game-over display: no hi-score is written by it");
  s.Power();
  s.Wait(500);
}

void StartHeldAcrossGameOver(Session& s) {
  s.Power();
  s.Wait(300);
  StartAndWaitForClimb(s);
  s.Play(s.UntilSound(Sample::Miss, 2), 5 * kMinute);
  s.Wait(1500);
  // The bot may have won extra lives, so the number of misses left isn't known beforehand. Each
  // pass loses one life and looks again.
  while (!s.LastLifeInPlay()) {
    s.Seek(s.UntilSound(Sample::Miss), 3 * kMinute);
    // Longer than the 1.28 s to the next climb: the man must be back on the screen for the last
    // life to be recognised.
    s.Wait(1500);
  }
  s.Wait(2000);
  s.Note("start pressed while playing the last life, and held");
  s.StartDown();
  s.Seek(s.UntilSound(Sample::Miss), 3 * kMinute);
  s.WaitFor(s.UntilSound(Sample::Over), kMinute);
  // Start is still held, and the display has most of its 29 s left when it is let go.
  s.Wait(8000);
  s.Note("start let go in the game-over display: a new game starts, the old display stops");
  s.StartUp();
  s.Wait(4500);
  s.Seek(s.UntilSound(Sample::Over), 5 * kMinute);
  s.Wait(6000);
  s.Note("start pressed in the game-over display: the hi-score shows; let go, a new game");
  s.StartDown();
  s.Wait(2000);
  s.StartUp();
  s.Wait(4500);
  s.Play([] { return false; }, 8000);
  s.Note("start pressed and let go while playing: only its look");
  // A release during play sets off no start sound, so no new game is noted or counted.
  s.Start();
  s.Play([] { return false; }, 3000);
  s.Power();
  s.Wait(300);
}

void ResetDuringAGame(Session& s) {
  s.Power();
  s.Wait(300);
  s.StartDown();
  s.Note("start held: game A's stored 500 shows as 05000");
  s.Wait(1000);
  s.StartUp();
  s.Wait(4500);
  s.Play(s.UntilSound(Sample::Bonus, 2), 10 * kMinute);
  s.Wait(9000);
  s.Note("hi-scores reset during the game");
  s.Reset();
  // One more rescue after the reset, so the score has something to beat the new 0 with.
  s.Play(s.UntilSound(Sample::Bonus), 10 * kMinute);
  s.Wait(9000);
  const auto idle = s.UntilIdle();
  s.Seek(s.UntilSound(Sample::Over), 10 * kMinute);
  s.WaitFor(idle, kMinute);
  s.Wait(500);
  s.Note("game B's hi-score after the reset: 00000");
  // The unit is idle again, so this turns the choice to B and the held start shows B's value.
  s.Game();
  s.StartDown();
  s.Wait(1000);
  s.Note("power off with start held; let go while off, it starts nothing");
  s.Power();
  s.Wait(100);
  s.StartUp();
  s.Power();
  s.Wait(200);
  s.Note("hi-scores reset while idle");
  s.Reset();
  s.Wait(200);
}

void GameSelectDuringPlay(Session& s) {
  s.Power();
  s.Wait(300);
  s.StartDown();
  s.Note("start held: a stored 10000 shows as the readout can hold it");
  s.Wait(700);
  s.StartUp();
  s.Wait(4500);
  s.Play([] { return false; }, 15000);
  s.Note("game select pressed while playing game A: the game goes on as A");
  // From here on the console's choice and the game being played differ until the next start.
  s.Game();
  const auto idle = s.UntilIdle();
  s.Play(s.UntilSound(Sample::Bonus), 5 * kMinute);
  s.Wait(9000);
  s.Seek(s.UntilSound(Sample::Over), 10 * kMinute);
  s.WaitFor(idle, kMinute);
  s.Wait(400);
  s.Note("the next start begins game B");
  // The choice made during the last game takes effect with this start.
  StartAndWaitForClimb(s);
  s.Play([] { return false; }, 10000);
  s.Seek(s.UntilSound(Sample::Miss), 2 * kMinute);
  s.Wait(3000);
  s.Power();
  s.Wait(200);
}

// One file to make. The seed is fixed, so the same game comes out on each run, and the name
// becomes the file's name.
struct Recording {
  const char* name;
  std::vector<std::string> about;
  // A list and not a map: order, spelling and repeated names all reach the file as they stand
  // here.
  Settings settings;
  uint64_t seed;
  void (*play)(Session&);
};

const std::vector<Recording>& Recordings() {
  // Built on the first call and kept to the end of the program, so the reference returned stays
  // good.
  static const std::vector<Recording> kAll = {
      {"a_levels_to_12_and_back_to_9",
       {"Game A climbed by the bot through every level: rescues up to level 12, then the",
        "twelfth rescue steps back to level 9; the monkey falls on reaching 5 and 9; extra",
        "lives at 3, 7 and 11; cakes, points items and jumps over rubbers. Then the lives",
        "left are lost by walking into rubbers, the game-over display runs its 29 s, the",
        "beaten stored 30 is replaced (write HiScoreA) and the unit returns to idle."},
       {{"HiScoreA", "30"}},
       20260101,
       LevelsTo12AndBack},
      {"b_six_rescues",
       {"Game B (chosen while off) played by the bot to level 7: the monkey falls on",
        "reaching 5, extra life at 3, cakes and jumps over rubbers; then misses by rubbers,",
        "game over, the first hi-score of game B written, and the return to idle."},
       {},
       20260202,
       GameBClimbs},
      {"a_time_up_on_the_stub",
       {"Game A, three climbs lost to the time bar: the man waits on the short ladder at",
        "column 8 of row 1 each time, the bar goes 50, 40, 30, blinks and runs out. The",
        "stored hi-score is -5: held start shows it as the readout can, and the final",
        "score 0 beats it (write HiScoreA 0). Then the return to idle, and keys there."},
       {{"HiScoreA", "-5"}},
       20260303,
       TimeUpOnTheStub},
      {"b_hit_standing_still",
       {"Odd stored hi-scores in mixed-case names: HISCOREa holds a value beyond 32 bits",
        "(read as 0), hiscoreB the largest 32-bit value. Start held in both games; then a",
        "game B where the man never moves: every miss is a rubber reaching him, game",
        "over without a write (the stored value is not beaten), return to idle."},
       {{"HISCOREa", "99999999999"}, {"hiscoreB", "2147483647"}},
       20260404,
       HitStandingStill},
      {"power_off_mid_scenes",
       {"Power switched off in the start sequence, in a rescue scene, while a cake is on,",
        "in the middle of a climb, in a miss scene and in the game-over display; each time",
        "the screen blanks and the sounds stop (silence). Keys and start while off; game B",
        "chosen while off. Stored hi-scores as text the store does not take (junk) and",
        "with a plus sign; the second HiscoreB line replaces the first."},
       {{"HiScoreA", "junk"}, {"HiScoreB", "12"}, {"HISCOREB", "+7"}},
       20260505,
       PowerOffMidScenes},
      {"start_held_across_game_over",
       {"Game A: start pressed while the last life is played and held across the game over;",
        "let go in the game-over display it starts a new game and stops the old display.",
        "That game's game-over display is cut short by a start press showing the",
        "hi-score; a third game; start pressed while playing does nothing but its look."},
       {},
       20260606,
       StartHeldAcrossGameOver},
      {"reset_hiscores_during_a_game",
       {"Stored hi-scores 500 (A) and 300 (B) under mixed-case names. The menu's",
        "hi-score reset during a game A (write HiScoreA 0, write HiScoreB 0), the game",
        "goes on and its score then beats the new 0 at game over. Game B then shows 00000;",
        "start let go after power-off starts nothing; a reset while idle."},
       {{"hiscorea", "500"}, {"HiScoreb", "300"}},
       20260707,
       ResetDuringAGame},
      {"game_select_during_play",
       {"A stored 10000 for game A (beyond the four digits). Game select pressed during a",
        "game A: the game goes on as A, with game A's difficulty and hi-score; its score",
        "does not beat 10000, so nothing is written. The next start begins game B."},
       {{"HiScoreA", "10000"}},
       20260808,
       GameSelectDuringPlay},
  };
  return kAll;
}

}  // namespace
}  // namespace vinelark

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_recording DIR\n");
    // 2 means a wrong call; 1 below means that a game failed its check or couldn't be written.
    return 2;
  }
  for (const vinelark::Recording& r : vinelark::Recordings()) {
    // Each game gets a session of its own: engine, clock, draws and counts all start anew.
    vinelark::Session session(r.about, r.settings, r.seed);
    r.play(session);
    std::string why;
    // Checked before the file is opened, so a failing game leaves an older file of that name as it
    // was. Files already written in this run stay.
    if (!session.Check(why)) {
      std::fprintf(stderr, "make_recording: %s does not replay as played: %s\n", r.name, why.c_str());
      return 1;
    }
    const std::string path = std::string(argv[1]) + "/" + r.name + ".txt";
    // Binary, so that line ends are the same bytes on each platform.
    std::ofstream out(path, std::ios::binary);
    out << session.Text();
    if (!out) {
      std::fprintf(stderr, "make_recording: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
