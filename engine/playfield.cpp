// The engine's creation, its views, timer dispatch and the whole-group
// operations.
#include "engine.h"

namespace vinelark {

namespace {
// Indexed by level. Play uses 1 to 12, since the rescue scene sends level 13 back to 9.
constexpr Difficulty kGameA[13] = {{0, 1, 1},  {4, 12, 8}, {4, 12, 8}, {5, 11, 8}, {5, 11, 8}, {6, 10, 7}, {6, 10, 7},
                                   {6, 10, 7}, {7, 9, 7},  {7, 9, 6},  {7, 9, 6},  {7, 9, 6},  {8, 8, 6}};
constexpr Difficulty kGameB[13] = {{0, 1, 1}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 7, 7}, {8, 7, 7},
                                   {9, 7, 7}, {9, 7, 7}, {9, 6, 6}, {9, 6, 6}, {9, 6, 6}, {9, 5, 6}};

}  // namespace

Engine::Engine(SettingsStore& settings, RandomSource& random, SoundSink& sound)
    : settings_(settings), random_(random), sound_(sound) {
  for (int level = 0; level <= 12; ++level) {
    // The first index is the game, 1 or 2; row 0 is not filled here.
    DifficultyTable[1][level] = kGameA[level];
    DifficultyTable[2][level] = kGameB[level];
  }
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    // Disabled first, so that setting the interval does not arm a due time.
    clock_.SetEnabled(id, false);
    clock_.SetInterval(id, CreationInterval(id));
  }
  // The handler captures this, so the engine must stay at the same address for as long as its
  // clock can fire.
  clock_.SetTickHandler([this](TimerId id) { OnTimer(id); });
  // The field's current value goes in as the default, so a store without a usable entry leaves it
  // as it was.
  HiA = settings_.ReadInteger("HiscoreA", HiA);
  HiB = settings_.ReadInteger("HiscoreB", HiB);
}

// --- Views ------------------------------------------------------------------

void Engine::AttachDisplay(SegmentDisplay& display) {
  // Detaching first keeps a view from being listed twice and told of each change twice.
  DetachDisplay(display);
  displays_.push_back(&display);
  // The whole state is sent once on attaching, because later calls carry single changes and a new
  // view would otherwise miss what is already lit.
  for (SegmentId id = 0; id < kSegmentCount; ++id) display.SetLit(id, screen_.lit[id]);
  for (int pos = 1; pos <= kDigitPositions; ++pos) {
    display.SetDigitShown(pos, screen_.digitShown[pos]);
    display.SetDigitGlyph(pos, screen_.digitGlyph[pos]);
  }
}

// The list holds plain pointers and owns nothing, so a display must be detached before it is
// destroyed.
void Engine::DetachDisplay(SegmentDisplay& display) { std::erase(displays_, &display); }

void Engine::AttachLooks(ConsoleLooks& looks) {
  DetachLooks(looks);
  looks_.push_back(&looks);
  // Brings new looks up to date at once, since the setters below stay silent when a value does not
  // change.
  looks.ShowJumpButton(console_.jumpShown);
  looks.ShowStartButton(console_.startShown);
  looks.SetPowerLook(console_.powerOn);
  looks.SetGameLook(console_.gameLook);
}

void Engine::DetachLooks(ConsoleLooks& looks) { std::erase(looks_, &looks); }

// Views hear only of changes: each already holds the state before it.
void Engine::ChangeLit(SegmentId id, bool lit) {
  // The engine's record changes before the views are told, and unlike the digit setters this one
  // does not compare with the old value.
  screen_.lit[id] = lit;
  for (SegmentDisplay* d : displays_) d->SetLit(id, lit);
}

void Engine::DigitShown(int pos, bool shown) {
  if (pos < 1 || pos > kDigitPositions || screen_.digitShown[pos] == shown) return;
  screen_.digitShown[pos] = shown;
  for (SegmentDisplay* d : displays_) d->SetDigitShown(pos, shown);
}

void Engine::DigitGlyph(int pos, int glyph) {
  // Turned into the blank before the comparison, so an out-of-range glyph on a position that is
  // already blank sends nothing.
  if (glyph < 0 || glyph > 9) glyph = kBlankGlyph;
  if (pos < 1 || pos > kDigitPositions || screen_.digitGlyph[pos] == glyph) return;
  screen_.digitGlyph[pos] = glyph;
  for (SegmentDisplay* d : displays_) d->SetDigitGlyph(pos, glyph);
}

void Engine::JumpLook(bool shown) {
  if (console_.jumpShown == shown) return;
  console_.jumpShown = shown;
  for (ConsoleLooks* l : looks_) l->ShowJumpButton(shown);
}

void Engine::StartLook(bool shown) {
  if (console_.startShown == shown) return;
  console_.startShown = shown;
  for (ConsoleLooks* l : looks_) l->ShowStartButton(shown);
}

void Engine::PowerLook(bool on) {
  if (console_.powerOn == on) return;
  console_.powerOn = on;
  for (ConsoleLooks* l : looks_) l->SetPowerLook(on);
}

void Engine::GameLook(int mode) {
  if (console_.gameLook == mode) return;
  console_.gameLook = mode;
  for (ConsoleLooks* l : looks_) l->SetGameLook(mode);
}

// --- Timers and groups --------------------------------------------------------

void Engine::OnTimer(TimerId id) {
  // Runs inside the clock's FireNext, after the timer has been re-armed: a scene that does nothing
  // about its timer gets another tick after the same interval, and one that is finished must
  // disable it.
  switch (id) {
    case TimerId::TimerGame: TimerGameTimer(); break;
    case TimerId::TimerStart: TimerStartTimer(); break;
    case TimerId::TimerMiss: TimerMissTimer(); break;
    case TimerId::TimerBonus: TimerBonusTimer(); break;
    case TimerId::TimerMove: TimerMoveTimer(); break;
    case TimerId::TimerMoveUp: TimerMoveUpTimer(); break;
    case TimerId::TimerMoveDown: TimerMoveDownTimer(); break;
    case TimerId::TimerJumpLeft: TimerJumpLeftTimer(); break;
    case TimerId::TimerJumpRight: TimerJumpRightTimer(); break;
    case TimerId::TimerCake: TimerCakeTimer(); break;
    case TimerId::TimerGameAblink: TimerGameAblinkTimer(); break;
    case TimerId::TimerGameBblink: TimerGameBblinkTimer(); break;
  }
}

void Engine::MostraMan(bool lit) { Lit(ManSeg(ManCol, ManRow), lit); }

void Engine::MostraTuttoMan(bool lit) {
  for (int i = 0; i < kManCellCount; ++i) Lit(kFirstMan + i, lit);
}

void Engine::MostraTuttoRubber(bool lit) {
  for (int i = 0; i < kRubberCellCount; ++i) {
    int col = 0;
    int row = 0;
    RubberCellOf(kFirstRubber + i, col, row);
    Lit(kFirstRubber + i, lit);
    // The kind is dropped whether the cells are lit or cleared, so a cell's kind has to be set
    // after this call, as SetRubber does.
    kind_[col][row] = RubberKind::None;
  }
}

void Engine::MostraTuttoMonkey(bool lit) {
  for (int i = 1; i <= kMonkeyCount; ++i) Lit(MonkeySeg(i), lit);
}

void Engine::MostraTuttoWoman(bool lit) {
  for (int i = 1; i <= kWomanCount; ++i) Lit(WomanSeg(i), lit);
}

void Engine::MostraTuttoBonus(bool lit) {
  for (int i = 1; i <= kBonusCount; ++i) Lit(BonusSeg(i), lit);
}

void Engine::MostraTuttoBonusN(bool lit) {
  for (int i = kFirstBonusBarIndex; i <= kLastBonusBarIndex; ++i) Lit(BonusBarSeg(i), lit);
}

void Engine::MostraTuttoLife(bool lit) {
  for (int i = 1; i <= kLifeCount; ++i) Lit(LifeSeg(i), lit);
}

void Engine::MostraTuttoScore(bool lit) {
  for (int pos = 1; pos <= kDigitPositions; ++pos) DigitShown(pos, lit);
}

void Engine::SpegniSchermo() {
  MostraTuttoMan(false);
  MostraTuttoMonkey(false);
  MostraTuttoWoman(false);
  MostraTuttoRubber(false);
  MostraTuttoBonus(false);
  MostraTuttoBonusN(false);
  MostraTuttoLife(false);
  // The digit positions are switched on but their glyphs blanked next, so the readout looks empty
  // and a later DigitGlyph shows without another call.
  MostraTuttoScore(true);
  for (int pos = 1; pos <= kDigitPositions; ++pos) DigitGlyph(pos, kBlankGlyph);
  Lit(kMissSegment, false);
}

void Engine::BloccaTimers() {
  // This also stops the timer whose tick is being handled, so ProcMiss and ProcBonus call it first
  // and enable their own timer afterwards.
  for (int i = 0; i < kTimerCount; ++i) clock_.SetEnabled(static_cast<TimerId>(i), false);
}

void Engine::Suona(Sample s) {
  if (SoundOn) sound_.Play(s);
}

void Engine::Silenzio() {
  // Does nothing once SoundOn is false, so a sound still playing has to be stopped before the flag
  // is cleared.
  if (SoundOn) sound_.StopAll();
}

bool Engine::RubberLit(int col, int row) const { return IsLit(RubberSeg(col, row)); }

void Engine::SetRubber(int col, int row, bool lit, RubberKind kind) {
  Lit(RubberSeg(col, row), lit);
  // Lamp and kind are written together so that they stay in step.
  kind_[col][row] = kind;
}

void Engine::MoveManTo(int col, int row) {
  // MostraMan works from ManCol and ManRow, so the old cell must go dark before they change, or it
  // would stay lit.
  MostraMan(false);
  ManCol = col;
  ManRow = row;
  MostraMan(true);
}

}  // namespace vinelark
