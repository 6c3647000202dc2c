// The game engine: all the game's state, its segment groups, the game clock
// and every rule. Its inputs are the keys, the console buttons and the
// hi-score reset; its outputs the segment display, the console looks, the
// sound sink and the settings store; it draws from a random source. It
// reaches the outside only through the interfaces declared here, so a
// window, a replay and the tests drive one and the same game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vinelark {

// The version of the game's rules: raised by any change that makes a
// recorded game play differently, so a kept game from other rules is told
// apart.
constexpr int kRulesVersion = 1;

// ---------------------------------------------------------------------------
// Segments (segments.cpp)

// A segment is one LCD element that is lit or dark. Every segment of the
// engine's groups has a small integer id; the face binds each id to the
// element of the same component name (SegmentName).
using SegmentId = int;
constexpr SegmentId kNoSegment = -1;

constexpr int kManCellCount = 52;
constexpr int kRubberCellCount = 34;
constexpr int kMonkeyCount = 7;
constexpr int kWomanCount = 5;
constexpr int kBonusCount = 4;
constexpr int kBonusBarCount = 3;
// The time bar's segments are Im_BonusN3..Im_BonusN5: a lit one shows the
// tens of the bonus time.
constexpr int kFirstBonusBarIndex = 3;
constexpr int kLastBonusBarIndex = kFirstBonusBarIndex + kBonusBarCount - 1;
constexpr int kLifeCount = 3;
constexpr int kDigitPositions = 5;

// Ids are laid out group after group in this order.
constexpr SegmentId kFirstMan = 0;
constexpr SegmentId kFirstRubber = kFirstMan + kManCellCount;
constexpr SegmentId kFirstMonkey = kFirstRubber + kRubberCellCount;
constexpr SegmentId kFirstWoman = kFirstMonkey + kMonkeyCount;
constexpr SegmentId kFirstBonus = kFirstWoman + kWomanCount;
constexpr SegmentId kFirstBonusBar = kFirstBonus + kBonusCount;
constexpr SegmentId kFirstLife = kFirstBonusBar + kBonusBarCount;
constexpr SegmentId kMissSegment = kFirstLife + kLifeCount;
constexpr int kSegmentCount = kMissSegment + 1;

// Man cell (col 1..11, row 1..5); kNoSegment for (2,5), (3,5), (4,5) and
// anything outside the grid.
SegmentId ManSeg(int col, int row);
// Rubber cell (even col 0..12, row 1..5); kNoSegment for (0,5), odd columns
// and anything outside the grid. Inline: every movement tick asks it about
// a hundred times. The cells run row after row from the bottom, seven a
// row, and the top row lacks column 0.
constexpr SegmentId RubberSeg(int col, int row) {
  if (col < 0 || col > 12 || col % 2 != 0 || row < 1 || row > 5 || (row == 5 && col == 0)) return kNoSegment;
  return kFirstRubber + (row - 1) * 7 + col / 2 - (row == 5 ? 1 : 0);
}
SegmentId MonkeySeg(int i);    // 1..7
SegmentId WomanSeg(int i);     // 1..5
SegmentId BonusSeg(int i);     // 1..4, the item of row i
SegmentId BonusBarSeg(int i);  // kFirstBonusBarIndex..kLastBonusBarIndex
SegmentId LifeSeg(int i);      // 1..3

// Component name of a segment: "Im_Man0805", "Im_Rubber1202", "Im_Monkey6",
// "Im_BonusN3", "Im_Miss", ...; empty for an unknown id.
std::string SegmentName(SegmentId id);
// "Im_NumPos1" .. "Im_NumPos5".
std::string DigitPositionName(int pos);

// Column and row of a man or rubber segment (false for other groups).
bool ManCellOf(SegmentId id, int& col, int& row);
bool RubberCellOf(SegmentId id, int& col, int& row);

constexpr int kBlankGlyph = -1;

// Where the engine shows its segments: the window, or a replay's recorder.
// Write-only: what is lit is the engine's own state (Engine::Screen), and a
// display attached later is brought up to date at once.
class SegmentDisplay {
 public:
  virtual ~SegmentDisplay() = default;
  virtual void SetLit(SegmentId id, bool lit) = 0;
  // Digit positions 1..5: shown flag and picture are independent.
  virtual void SetDigitShown(int pos, bool shown) = 0;
  // glyph 0..9, or kBlankGlyph; leaves the shown flag alone.
  virtual void SetDigitGlyph(int pos, int glyph) = 0;
};

// What the LCD shows: every segment's lit flag and the five digit positions.
struct Screen {
  std::array<bool, kSegmentCount> lit{};
  std::array<bool, kDigitPositions + 1> digitShown{};  // [1..5]
  std::array<int, kDigitPositions + 1> digitGlyph{kBlankGlyph, kBlankGlyph, kBlankGlyph,
                                                  kBlankGlyph, kBlankGlyph, kBlankGlyph};
  bool Lit(SegmentId id) const { return id >= 0 && id < kSegmentCount && lit[id]; }
  // The five positions as the player sees them: a glyph where shown and
  // set, a blank otherwise ("   70" for a score of 7).
  std::string Readout() const;
  bool operator==(const Screen&) const = default;
};

// ---------------------------------------------------------------------------
// Timers (game_clock.cpp)

// In the order ticks due at the same moment are delivered.
enum class TimerId : int {
  TimerGame,
  TimerStart,
  TimerMiss,
  TimerBonus,
  TimerMove,
  TimerMoveUp,
  TimerMoveDown,
  TimerJumpLeft,
  TimerJumpRight,
  TimerCake,
  TimerGameAblink,
  TimerGameBblink,
};
constexpr int kTimerCount = 12;
const char* TimerName(TimerId id);
// The interval a timer has when the main window is created.
int CreationInterval(TimerId id);

// The game's named repeating timers on a time that moves only when its
// owner says so: a test or a replay moves it by hand, the window to the
// wall clock's now. Setting a different interval while enabled restarts the
// countdown; setting the same interval, or enabling an enabled timer,
// changes nothing; disabling stops further ticks at once. Ticks due at the
// same moment run in timer-table order, each handler to its end first.
class GameClock {
 public:
  using TickHandler = std::function<void(TimerId)>;

  GameClock();
  GameClock(const GameClock&) = delete;
  GameClock& operator=(const GameClock&) = delete;
  // The engine sets this once, when it is built on the clock.
  void SetTickHandler(TickHandler handler) { handler_ = std::move(handler); }

  void SetInterval(TimerId id, int ms);
  void SetEnabled(TimerId id, bool enabled);
  int Interval(TimerId id) const;
  bool Enabled(TimerId id) const;

  // The game's time in milliseconds.
  int64_t Now() const { return now_; }
  // Runs every tick due up to and including now + ms, then sets now to it.
  void Advance(int64_t ms) { AdvanceTo(now_ + ms); }
  void AdvanceTo(int64_t t);
  // Earliest due time of an enabled timer, or -1 when none runs.
  int64_t NextDue() const;
  // Fires the earliest tick due at or before `limit` and says which timer
  // it was; nothing when none is due.
  std::optional<TimerId> FireNext(int64_t limit);
  // When the given timer is next due (-1 when disabled).
  int64_t DueAt(TimerId id) const;

  struct Slot {
    int interval = 1;
    bool enabled = false;
    int64_t due = 0;
    bool operator==(const Slot&) const = default;
  };
  // Every timer and the time, to take the clock back to a moment; the tick
  // handler stays the owner's.
  struct Timers {
    std::array<Slot, kTimerCount> table;
    int64_t now = 0;
    bool operator==(const Timers&) const = default;
  };
  Timers Save() const { return {slots_, now_}; }
  void Restore(const Timers& timers) {
    slots_ = timers.table;
    now_ = timers.now;
  }

 private:
  std::array<Slot, kTimerCount> slots_;
  int64_t now_ = 0;
  TickHandler handler_;
};

// ---------------------------------------------------------------------------
// Sound (out: playfield.cpp plays and silences)

enum class Sample : int { Start, Move, Jump, MoveUp, Bonus, Bonus2, Miss, Cake, Over };
constexpr int kSampleCount = 9;
const char* SampleName(Sample s);  // "Start", "Move", ...

// Where Suona and Silenzio go while sound is on.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void Play(Sample s) = 0;  // start a new voice, return at once
  virtual void StopAll() = 0;
};

// The sink of a program that never makes a sound.
class SilentSound : public SoundSink {
 public:
  void Play(Sample) override {}
  void StopAll() override {}
};

// ---------------------------------------------------------------------------
// Settings (in and out: playfield.cpp reads the hi-scores, miss.cpp and
// console.cpp write them)

// Per-user named integers; names compare without regard to case.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int ReadInteger(const std::string& name, int defaultValue) = 0;
  virtual void WriteInteger(const std::string& name, int value) = 0;
};

// The game-over rule for one game's hi-score: score is stored under
// writeName only when it beats both hi and what is stored under readName
// now, which another copy of the program may have raised meanwhile. True
// when it wrote; hi then holds score.
bool StoreBeatenHiScore(SettingsStore& store, const std::string& readName, const std::string& writeName, int& hi,
                        int score);

// ---------------------------------------------------------------------------
// Randomness (in: climb.cpp draws)

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform integer 0 <= r < n (n >= 1).
  virtual int Next(int n) = 0;
  // Called at the start of every movement step.
  virtual void Reseed() = 0;
};

// ---------------------------------------------------------------------------
// Console looks (out: console.cpp, control.cpp)

// The console's looks, which the face draws. Write-only like the display;
// every method has a do-nothing default.
class ConsoleLooks {
 public:
  virtual ~ConsoleLooks() = default;
  virtual void ShowJumpButton(bool /*shown*/) {}
  virtual void ShowStartButton(bool /*shown*/) {}
  virtual void SetPowerLook(bool /*on*/) {}
  virtual void SetGameLook(int /*mode*/) {}
};

// The console as it looks now.
struct Console {
  bool jumpShown = true;   // hidden while CTRL is held
  bool startShown = true;  // hidden while start is held
  bool powerOn = false;
  int gameLook = 1;  // the game the select switch shows, 1 or 2
  bool operator==(const Console&) const = default;
};

// ---------------------------------------------------------------------------
// The game's state (playfield.cpp for the start values)

enum class Key : int { Left, Right, Up, Down, Ctrl };
constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Ctrl};
// "Left", "Right", "Up", "Down", "Ctrl": a key as recorded games name it.
const char* KeyName(Key key);

// One input of the game as the window, a gamepad or a recorded game gives it.
// End marks where a recorded game stops; the game itself ignores it.
struct Input {
  enum class Kind : int { KeyDown, KeyUp, Power, Game, StartDown, StartUp, Reset, End };
  Kind kind = Kind::Power;
  Key key = Key::Left;  // for KeyDown and KeyUp
  bool operator==(const Input&) const = default;
};

enum class GameState : int { Off = 0, GameA = 1, GameB = 2, GameOver = 3, Idle = 4 };
// The game that just ended, for the indicator blink of the game-over display.
enum class OverMode : int { None = 0, GameA = 1, GameB = 2 };
enum class RubberKind : int { None = 0, Roller = 1, Faller = 2 };
constexpr int Value(GameState s) { return static_cast<int>(s); }
constexpr int Value(OverMode m) { return static_cast<int>(m); }

// Difficulty: p1 most rubbers, p2 faller odds, p3 throw odds.
struct Difficulty {
  int p1, p2, p3;
  bool operator==(const Difficulty&) const = default;
};

// The state variables, named as the game's rules name them.
struct EngineFields {
  Difficulty DifficultyTable[3][13] = {};
  vinelark::GameState GameState = vinelark::GameState::Off;
  int GameMode = 1;
  int Score = 0;
  int HiA = 0;
  int HiB = 0;
  int Lives = 0;
  int Level = 0;
  int BonusTime = 0;
  int ManCol = 0;
  int ManRow = 0;
  bool InputReady = false;
  bool CakeOn = false;
  bool TimeWarning = false;
  int TickCount = 0;
  int StartStep = 0;
  int MissStep = 0;
  int BonusStep = 0;
  int CakeStep = 0;
  int ClimbUpStep = 0;
  int ClimbDownStep = 0;
  int JumpLeftStep = 0;
  int JumpRightStep = 0;
  vinelark::OverMode OverMode = vinelark::OverMode::None;
  bool SoundOn = false;
  bool operator==(const EngineFields&) const = default;
};

// The score as the unit shows it: the readout adds a fixed 0 to what the
// game counts. Every score a user reads elsewhere (file names, headers,
// slots, the page) is this one.
int ShownScore(const EngineFields& s);

// ---------------------------------------------------------------------------
// The engine

class Engine : private EngineFields {
 public:
  // Builds the engine as the main window's creation does: every segment
  // dark, every timer off at its creation interval, the start values set,
  // and the hi-scores read from the store. The game's clock is the
  // engine's own: whoever drives the game moves it.
  Engine(SettingsStore& settings, RandomSource& random, SoundSink& sound);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Inputs (control.cpp, console.cpp) ---
  // Any one of the inputs below, by value.
  void Apply(const Input& input);
  void FormKeyDown(Key key);  // auto-repeat arrives as repeated key-downs
  void FormKeyUp(Key key);
  // The console buttons' left-button actions.
  void Puls_GameOnClick();
  void Puls_GameMouseDown();
  void Puls_StartMouseDown();
  void Puls_StartMouseUp();
  // The popup menu's "Reset Hiscores", game side (the beep is the shell's).
  void PM_8HiscoreClick();
  // The sound output chosen at start-up: on for either output, off for
  // "(no sound)".
  void SetSoundOn(bool on) { SoundOn = on; }

  // --- Outputs (playfield.cpp) ---
  // Views are written to from now on, brought up to date at once.
  void AttachDisplay(SegmentDisplay& display);
  void DetachDisplay(SegmentDisplay& display);
  void AttachLooks(ConsoleLooks& looks);
  void DetachLooks(ConsoleLooks& looks);

  // The game's time: a driver moves it (a test or a replay by hand, the
  // window to the wall clock).
  GameClock& Clock() { return clock_; }
  const GameClock& Clock() const { return clock_; }

  // Everything the game is at a moment: its fields, its screen and console,
  // the rubbers' kinds and its clock. A game restored to a moment plays on
  // exactly as it did from there; the store, random source, sound and views
  // it is wired to stay its own.
  struct Moment {
    EngineFields fields;
    vinelark::Screen screen;
    vinelark::Console console;
    std::array<std::array<vinelark::RubberKind, 6>, 13> kind{};
    bool startPressOnlyLooked = false;
    GameClock::Timers clock;
    bool operator==(const Moment&) const = default;
  };
  Moment Save() const;
  // Takes the game to a moment saved earlier, silently; every view is told
  // of what changes on the way.
  void Restore(const Moment& moment);

  // --- Read-only view ---
  const EngineFields& State() const { return *this; }
  const vinelark::Screen& Screen() const { return screen_; }
  const vinelark::Console& Console() const { return console_; }
  vinelark::RubberKind KindAt(int col, int row) const { return kind_[col][row]; }

 private:
  friend class EngineTestSeam;

  // Timer dispatch (playfield.cpp).
  void OnTimer(TimerId id);

  // Playfield and group operations (playfield.cpp).
  void MostraMan(bool lit);
  void MostraTuttoMan(bool lit);
  void MostraTuttoRubber(bool lit);
  void MostraTuttoMonkey(bool lit);
  void MostraTuttoWoman(bool lit);
  void MostraTuttoBonus(bool lit);
  void MostraTuttoBonusN(bool lit);
  void MostraTuttoLife(bool lit);
  void MostraTuttoScore(bool lit);
  void SpegniSchermo();
  void BloccaTimers();
  void Suona(Sample s);
  void Silenzio();
  bool RubberLit(int col, int row) const;
  void SetRubber(int col, int row, bool lit, vinelark::RubberKind kind);
  void MoveManTo(int col, int row);

  // Readouts (readouts.cpp).
  void TrasformaScore(int& value);
  void TrasformaScoreZeri(const int& value);
  void MostraLife();
  void MostraBonusN();

  // Climb (climb.cpp).
  void PreparaSchermo();
  void TimerGameTimer();
  void Take(int col, int row, int fromCol, int fromRow);
  void RollRight(int row, int lowestTarget);
  void RollLeft(int row);
  void LadderFall(int col, int fromRow);

  // The miss scene and the game-over display (miss.cpp).
  void ProcMiss();
  void TimerMissTimer();

  // The start sequence and the rescue (scenes.cpp).
  void ProcAvvioGioco();
  void TimerStartTimer();
  void ProcBonus();
  void TimerBonusTimer();
  void MonkeyClimbs(int stage, TimerId timer);

  // Player control (control.cpp).
  void TimerMoveTimer();
  void TimerMoveUpTimer();
  void TimerMoveDownTimer();
  void TimerJumpLeftTimer();
  void TimerJumpRightTimer();
  void TimerCakeTimer();
  void LockOut();
  void StartTimed(TimerId timer, int& step);
  void TimedMoveStep(TimerId timer, int& step, int col, int row, Sample sound, bool showScore);
  void MoveLeft();
  void MoveRight();
  void Jump();
  void Up();
  void Down();

  // Console (console.cpp).
  void TimerGameAblinkTimer();
  void TimerGameBblinkTimer();

  // What the rules draw with: the engine's own state first, then every view.
  // Inline up to the common case of no change.
  void Lit(SegmentId id, bool lit) {
    if (id >= 0 && id < kSegmentCount && screen_.lit[id] != lit) ChangeLit(id, lit);
  }
  void ChangeLit(SegmentId id, bool lit);
  bool IsLit(SegmentId id) const { return screen_.Lit(id); }
  void DigitShown(int pos, bool shown);
  void DigitGlyph(int pos, int glyph);
  void JumpLook(bool shown);
  void StartLook(bool shown);
  void PowerLook(bool on);
  void GameLook(int mode);
  void SetTimer(TimerId id, int ms) { clock_.SetInterval(id, ms); }
  void Enable(TimerId id, bool on) { clock_.SetEnabled(id, on); }

  GameClock clock_;
  SettingsStore& settings_;
  RandomSource& random_;
  SoundSink& sound_;
  std::vector<SegmentDisplay*> displays_;
  std::vector<ConsoleLooks*> looks_;
  vinelark::Screen screen_;
  vinelark::Console console_;
  vinelark::RubberKind kind_[13][6] = {};  // RubberCell.Kind by column and row
  bool startPressOnlyLooked_ = false;      // the held start press came while playing or off
};

}  // namespace vinelark
