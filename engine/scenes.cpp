// The timed scenes between climbs: the start sequence and the rescue.
#include "engine.h"

namespace vinelark {

// The monkey carries the woman up the tree, stage 1 to 3: the same poses and
// pacing open a game and end a rescue.
void Engine::MonkeyClimbs(int stage, TimerId timer) {
  // Indexed by stage, so entry 0 is a filler. Each value is the wait after that stage's pose.
  static constexpr int kNextInterval[4] = {0, 200, 370, 1000};
  // Stage 1 swaps pose 2 for 3 and stage 3 swaps 4 for 5, so the caller must have pose 2 lit
  // beforehand.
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
  // Each step sets the wait before the next one, and the step number goes up after the switch.
  switch (StartStep) {
    case 1:
    case 2:
    case 3: MonkeyClimbs(StartStep, TimerId::TimerStart); break;
    case 4:
      Score = 0;
      TrasformaScore(Score);
      MostraTuttoScore(true);
      Level = 1;
      Lives = 3;
      PreparaSchermo();
      Enable(TimerId::TimerStart, false);
      break;
    default: break;
  }
  ++StartStep;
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
      // Added before TrasformaScore, which takes 10000 off a Score that has reached it and then
      // draws the digits.
      Score += BonusTime;
      TrasformaScore(Score);
      SetTimer(TimerId::TimerBonus, 1600);
      break;
    case 3:
      Level += 1;
      // Level 12 is followed by 9, so the last four levels repeat for as long as the game lasts.
      if (Level >= 13) Level = 9;
      if ((Level - 1) % 4 == 0) {
        // The increment after the switch turns this 8 into 9. It happens on reaching levels 5 and
        // 9, including the return from 12 to 9. The steps then run 3, 9 to 12, 4 to 8; on other
        // levels they run straight from 3 to 8.
        BonusStep = 8;  // the monkey falls first (step 9)
      } else {
        Lit(WomanSeg(4), false);
        Lit(WomanSeg(5), true);
        Lit(MonkeySeg(5), false);
        Lit(MonkeySeg(6), true);
      }
      // An extra life comes on reaching levels 3, 7 and 11.
      if ((Level + 1) % 4 == 0) Lives += 1;
      SetTimer(TimerId::TimerBonus, 450);
      break;
    case 4:
      Lit(ManSeg(1, 5), false);
      MostraTuttoWoman(false);
      MostraTuttoScore(false);
      // Step 4 is reached by two paths: the fall leaves pose 1 lit, the plain path pose 6. Both
      // are cleared before pose 2 starts the climb.
      Lit(MonkeySeg(1), false);
      Lit(MonkeySeg(6), false);
      Lit(MonkeySeg(2), true);
      Suona(Sample::Start);
      SetTimer(TimerId::TimerBonus, 2800);
      break;
    case 5:
    case 6:
    // Steps 5, 6 and 7 become stages 1, 2 and 3.
    case 7: MonkeyClimbs(BonusStep - 4, TimerId::TimerBonus); break;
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
    // Neither this step nor the next sets an interval, so the 210 ms from step 9 paces the whole
    // fall.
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
    default: break;
  }
  ++BonusStep;
}

}  // namespace vinelark
