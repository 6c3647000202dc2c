// The game engine: playfield state, segment groups, named timers and every
// game rule. It reaches the outside only through the small interfaces
// declared here, so it runs the same under a window or headless.
#pragma once

#include <cstdint>
#include <string>

namespace vinelark {

// ---------------------------------------------------------------------------
// Segments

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
constexpr int kBonusBarCount = 3;  // indexes 3..5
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
// and anything outside the grid.
SegmentId RubberSeg(int col, int row);
SegmentId MonkeySeg(int i);    // 1..7
SegmentId WomanSeg(int i);     // 1..5
SegmentId BonusSeg(int i);     // 1..4, the item of row i
SegmentId BonusBarSeg(int i);  // 3..5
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

// What the engine draws on. Lit flags are game state: IsLit answers the
// flag as last set, never anything read from a screen.
class SegmentDisplay {
 public:
  virtual ~SegmentDisplay() = default;
  virtual void SetLit(SegmentId id, bool lit) = 0;
  virtual bool IsLit(SegmentId id) const = 0;
  // Digit positions 1..5: shown flag and picture are independent.
  virtual void SetDigitShown(int pos, bool shown) = 0;
  // glyph 0..9, or kBlankGlyph; leaves the shown flag alone.
  virtual void SetDigitGlyph(int pos, int glyph) = 0;
};

// ---------------------------------------------------------------------------
// Timers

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

// Named repeating timers. Setting a different interval while enabled
// restarts the countdown; setting the same interval, or enabling an enabled
// timer, changes nothing; disabling stops further ticks at once. The owner
// delivers each tick to Engine::OnTimer.
class GameClock {
 public:
  virtual ~GameClock() = default;
  virtual void SetInterval(TimerId id, int ms) = 0;
  virtual void SetEnabled(TimerId id, bool enabled) = 0;
  virtual int Interval(TimerId id) const = 0;
  virtual bool Enabled(TimerId id) const = 0;
};

// ---------------------------------------------------------------------------
// Sound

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

// ---------------------------------------------------------------------------
// Settings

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
bool StoreBeatenHiScore(SettingsStore& store, const std::string& readName, const std::string& writeName,
                        int& hi, int score);

// ---------------------------------------------------------------------------
// Randomness

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform integer 0 <= r < n (n >= 1).
  virtual int Next(int n) = 0;
  // Called at the start of every movement step.
  virtual void Reseed() = 0;
};

// ---------------------------------------------------------------------------
// The console's looks, which the face draws; the engine says when they
// change. Every method has a do-nothing default so headless owners need
// not care.
class ConsoleLooks {
 public:
  virtual ~ConsoleLooks() = default;
  virtual void ShowJumpButton(bool /*shown*/) {}
  virtual void ShowStartButton(bool /*shown*/) {}
  virtual void SetPowerLook(bool /*on*/) {}
  virtual void SetGameLook(int /*mode*/) {}
};

enum class Key : int { Left, Right, Up, Down, Ctrl };

// ---------------------------------------------------------------------------
// The engine.

class Engine {
 public:
  // Builds the engine as the main window's creation does: every segment
  // dark, every timer off at its creation interval, the start values set,
  // and the hi-scores read from the store.
  Engine(SegmentDisplay& display, GameClock& clock, SettingsStore& settings,
         RandomSource& random);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void SetSoundSink(SoundSink* sink) { sound_ = sink; }
  void SetLooks(ConsoleLooks* looks) { looks_ = looks ? looks : &noLooks_; }

  // Delivers one tick of a timer.
  void OnTimer(TimerId id);

  // Playfield and group operations.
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

  // Readouts.
  void TrasformaScore(int& value);
  void TrasformaScoreZeri(const int& value);
  void MostraLife();
  void MostraBonusN();

  // Climb.
  void PreparaSchermo();
  void ProcMiss();
  void TimerGameTimer();

  // Game flow.
  void ProcAvvioGioco();
  void TimerStartTimer();
  void TimerMissTimer();
  void ProcBonus();
  void TimerBonusTimer();

  // Player control.
  void FormKeyDown(Key key);
  void FormKeyUp(Key key);
  void TimerMoveTimer();
  void TimerMoveUpTimer();
  void TimerMoveDownTimer();
  void TimerJumpLeftTimer();
  void TimerJumpRightTimer();
  void TimerCakeTimer();

  // Console buttons, game side. The face filters the mouse buttons: these
  // are the left-button actions.
  void Puls_GameOnClick();
  void Puls_GameMouseDown();
  void Puls_StartMouseDown();
  void Puls_StartMouseUp();
  void TimerGameAblinkTimer();
  void TimerGameBblinkTimer();
  // The popup menu's "Reset Hiscores", game side (the beep is the shell's).
  void PM_8HiscoreClick();

  // Rubber cell helpers; (col,row) must be a real cell.
  bool RubberLit(int col, int row) const;
  int RubberKind(int col, int row) const { return kind_[col][row]; }
  void SetRubber(int col, int row, bool lit, int kind);

  // Difficulty: p1 most rubbers, p2 faller odds, p3 throw odds.
  struct Difficulty {
    int p1, p2, p3;
  };
  Difficulty DifficultyTable[3][13] = {};

  // State variables, named as the game's rules name them.
  int GameState = 0;  // 0 off, 1 A, 2 B, 3 game over, 4 idle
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
  int OverMode = 0;
  bool SoundOn = false;

 private:
  void Lit(SegmentId id, bool lit) { display_.SetLit(id, lit); }
  bool IsLit(SegmentId id) const { return display_.IsLit(id); }
  void MoveManTo(int col, int row);
  void LockOut();
  void StartTimed(TimerId timer, int& step);
  void MonkeyClimbs(int stage, TimerId timer);
  void TimedMoveStep(TimerId timer, int& step, int col, int row, Sample sound, bool showScore);
  void RollRight(int row, int lowestTarget);
  void RollLeft(int row);
  void Take(int col, int row, int fromCol, int fromRow);
  void LadderFall(int col, int fromRow);
  void MoveLeft();
  void MoveRight();
  void Jump();
  void Up();
  void Down();
  void SetTimer(TimerId id, int ms) { clock_.SetInterval(id, ms); }
  void Enable(TimerId id, bool on) { clock_.SetEnabled(id, on); }

  SegmentDisplay& display_;
  GameClock& clock_;
  SettingsStore& settings_;
  RandomSource& random_;
  SoundSink* sound_ = nullptr;
  ConsoleLooks noLooks_;
  ConsoleLooks* looks_ = &noLooks_;
  int kind_[13][6] = {};  // RubberCell.Kind by column and row
  bool startPressOnlyLooked_ = false;  // the held start press came while playing or off
};

}  // namespace vinelark
