// A miss: its entry from the climb or a move, the miss scene that costs a
// life, and the game-over display that ends the game.
#include "engine.h"

namespace vinelark {

bool StoreBeatenHiScore(SettingsStore& store, const std::string& readName, const std::string& writeName, int& hi,
                        int score) {
  if (score <= hi || score <= store.ReadInteger(readName, hi)) return false;
  hi = score;
  store.WriteInteger(writeName, hi);
  return true;
}

void Engine::ProcMiss() {
  BloccaTimers();
  InputReady = false;
  Suona(Sample::Miss);
  MissStep = 1;
  SetTimer(TimerId::TimerMiss, 330);
  Enable(TimerId::TimerMiss, true);
}

void Engine::TimerMissTimer() {
  switch (MissStep) {
    case 1:
      MostraTuttoMonkey(false);
      MostraTuttoWoman(false);
      MostraTuttoMan(false);
      MostraTuttoRubber(false);
      MostraTuttoBonus(false);
      MostraTuttoBonusN(false);
      MostraTuttoLife(false);
      Lit(kMissSegment, true);
      SetTimer(TimerId::TimerMiss, 950);
      break;
    case 2:
      Lives -= 1;
      if (Lives > 0) {
        PreparaSchermo();
        Lit(MonkeySeg(5), true);
        Lit(WomanSeg(1), true);
        Lit(kMissSegment, false);
        Enable(TimerId::TimerMiss, false);
      } else {
        // Game over: a strictly better score replaces the stored one, unless
        // another copy of the program stored a better one meanwhile.
        if (GameState == GameState::GameA) StoreBeatenHiScore(settings_, "HiscoreA", "HiScoreA", HiA, Score);
        if (GameState == GameState::GameB) StoreBeatenHiScore(settings_, "HiscoreB", "HiScoreB", HiB, Score);
        Suona(Sample::Over);
        SetTimer(TimerId::TimerMiss, 3500);
      }
      break;
    case 3:
      OverMode = static_cast<vinelark::OverMode>(Value(GameState));
      GameState = GameState::GameOver;
      SetTimer(TimerId::TimerMiss, 500);
      break;
    default: SetTimer(TimerId::TimerMiss, 500); break;
  }

  // The game-over display blinks the indicator of the game just played.
  if (MissStep > 4) {
    if (MissStep % 2 != 0) {
      Lit(LifeSeg(Value(OverMode) % 2 != 0 ? 1 : 3), true);
    } else {
      MostraTuttoLife(false);
    }
  }
  if (MissStep == 54) {
    BloccaTimers();
    MostraTuttoLife(false);
    Lit(kMissSegment, false);
    GameState = GameState::Idle;
    for (int pos = 1; pos <= 4; ++pos) DigitGlyph(pos, kBlankGlyph);
  }
  ++MissStep;
}

}  // namespace vinelark
