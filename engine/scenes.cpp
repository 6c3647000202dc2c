// The timed scenes between climbs: the start sequence, the miss scene with
// the game-over display, and the rescue.
#include "engine.h"

namespace vinelark {

bool StoreBeatenHiScore(SettingsStore& store, const std::string& readName, const std::string& writeName,
                        int& hi, int score) {
  if (score <= hi || score <= store.ReadInteger(readName, hi)) return false;
  hi = score;
  store.WriteInteger(writeName, hi);
  return true;
}

// The monkey carries the woman up the tree, stage 1 to 3: the same poses and
// pacing open a game and end a rescue.
void Engine::MonkeyClimbs(int stage, TimerId timer) {
  static constexpr int kNextInterval[4] = {0, 200, 370, 1000};
  Lit(MonkeySeg(stage + 1), false);
  Lit(MonkeySeg(stage + 2), true);
  if (stage == 3) Lit(WomanSeg(1), true);
  SetTimer(timer, kNextInterval[stage]);
}

void Engine::ProcAvvioGioco() {
  MostraTuttoScore(false);
  Lit(MonkeySeg(2), true);
  StartStep = 1;
  SetTimer(TimerId::TimerStart, 2800);
  Enable(TimerId::TimerStart, true);
  Suona(Sample::Start);
}

void Engine::TimerStartTimer() {
  switch (StartStep) {
    case 1:
    case 2:
    case 3:
      MonkeyClimbs(StartStep, TimerId::TimerStart);
      break;
    case 4:
      Score = 0;
      TrasformaScore(Score);
      MostraTuttoScore(true);
      Level = 1;
      Lives = 3;
      PreparaSchermo();
      Enable(TimerId::TimerStart, false);
      break;
    default:
      break;
  }
  ++StartStep;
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
        // Game over: a strictly better score replaces the stored one.
        if (GameState == 1) StoreBeatenHiScore(settings_, "HiscoreA", "HiScoreA", HiA, Score);
        if (GameState == 2) StoreBeatenHiScore(settings_, "HiscoreB", "HiScoreB", HiB, Score);
        Suona(Sample::Over);
        SetTimer(TimerId::TimerMiss, 3500);
      }
      break;
    case 3:
      OverMode = GameState;
      GameState = 3;
      SetTimer(TimerId::TimerMiss, 500);
      break;
    default:
      SetTimer(TimerId::TimerMiss, 500);
      break;
  }

  // The game-over display blinks the indicator of the game just played.
  if (MissStep > 4) {
    if (MissStep % 2 != 0) {
      Lit(LifeSeg(OverMode % 2 != 0 ? 1 : 3), true);
    } else {
      MostraTuttoLife(false);
    }
  }
  if (MissStep == 54) {
    BloccaTimers();
    MostraTuttoLife(false);
    Lit(kMissSegment, false);
    GameState = 4;
    for (int pos = 1; pos <= 4; ++pos) display_.SetDigitGlyph(pos, kBlankGlyph);
  }
  ++MissStep;
}

void Engine::ProcBonus() {
  BloccaTimers();
  InputReady = false;
  MostraMan(false);
  Lit(ManSeg(1, 5), true);
  Lit(WomanSeg(2), true);
  Suona(Sample::Move);
  BonusStep = 1;
  SetTimer(TimerId::TimerBonus, 100);
  Enable(TimerId::TimerBonus, true);
}

void Engine::TimerBonusTimer() {
  switch (BonusStep) {
    case 1:
      Suona(Sample::Bonus);
      SetTimer(TimerId::TimerBonus, 1400);
      break;
    case 2:
      MostraTuttoBonus(false);
      MostraTuttoBonusN(false);
      MostraTuttoRubber(false);
      MostraTuttoWoman(false);
      MostraTuttoLife(false);
      Lit(MonkeySeg(6), false);
      Lit(MonkeySeg(7), false);
      Lit(MonkeySeg(5), true);
      Lit(WomanSeg(3), true);
      Lit(WomanSeg(4), true);
      Score += BonusTime;
      TrasformaScore(Score);
      SetTimer(TimerId::TimerBonus, 1600);
      break;
    case 3:
      Level += 1;
      if (Level >= 13) Level = 9;
      if ((Level - 1) % 4 == 0) {
        BonusStep = 8;  // the monkey falls first (step 9)
      } else {
        Lit(WomanSeg(4), false);
        Lit(WomanSeg(5), true);
        Lit(MonkeySeg(5), false);
        Lit(MonkeySeg(6), true);
      }
      if ((Level + 1) % 4 == 0) Lives += 1;
      SetTimer(TimerId::TimerBonus, 450);
      break;
    case 4:
      Lit(ManSeg(1, 5), false);
      MostraTuttoWoman(false);
      MostraTuttoScore(false);
      Lit(MonkeySeg(1), false);
      Lit(MonkeySeg(6), false);
      Lit(MonkeySeg(2), true);
      Suona(Sample::Start);
      SetTimer(TimerId::TimerBonus, 2800);
      break;
    case 5:
    case 6:
    case 7:
      MonkeyClimbs(BonusStep - 4, TimerId::TimerBonus);
      break;
    case 8:
      TrasformaScore(Score);
      MostraTuttoScore(true);
      PreparaSchermo();
      Enable(TimerId::TimerBonus, false);
      break;
    case 9:
      Lit(MonkeySeg(5), false);
      Lit(MonkeySeg(4), true);
      Suona(Sample::Bonus2);
      SetTimer(TimerId::TimerBonus, 210);
      break;
    case 10:
      Lit(MonkeySeg(4), false);
      Lit(MonkeySeg(3), true);
      break;
    case 11:
      Lit(MonkeySeg(3), false);
      Lit(MonkeySeg(2), true);
      break;
    case 12:
      Lit(MonkeySeg(2), false);
      Lit(MonkeySeg(1), true);
      BonusStep = 3;  // back to the climb up (step 4)
      SetTimer(TimerId::TimerBonus, 2000);
      break;
    default:
      break;
  }
  ++BonusStep;
}

}  // namespace vinelark
