// A climb: its set-up, the game tick with the rubber traffic and the throw,
// and the time bar.
#include "engine.h"

namespace vinelark {

void Engine::PreparaSchermo() {
  MostraLife();
  MostraTuttoBonus(true);
  BonusTime = 50;
  MostraBonusN();
  CakeOn = false;
  TimeWarning = false;
  SetTimer(TimerId::TimerGame, 300);
  TickCount = 1;
  Enable(TimerId::TimerGame, true);
  ManCol = 11;
  ManRow = 1;
  MostraMan(true);
  InputReady = true;
}

// Cell (col,row) takes what cell (fromCol,fromRow) holds; the source stays.
void Engine::Take(int col, int row, int fromCol, int fromRow) {
  SetRubber(col, row, RubberLit(fromCol, fromRow), kind_[fromCol][fromRow]);
}

// Odd rows: every cell from the right end down to `lowestTarget` takes its
// left neighbour, so the rubber at the right end leaves the row.
void Engine::RollRight(int row, int lowestTarget) {
  for (int c = 12; c >= lowestTarget; c -= 2) Take(c, row, c - 2, row);
}

// Even rows: every cell takes its right neighbour.
void Engine::RollLeft(int row) {
  for (int c = 0; c <= 10; c += 2) Take(c, row, c + 2, row);
}

// A faller on a short ladder drops a row two times in three.
void Engine::LadderFall(int col, int fromRow) {
  if (kind_[col][fromRow] == RubberKind::Faller && random_.Next(3) < 2) {
    SetRubber(col, fromRow, false, RubberKind::None);
    SetRubber(col, fromRow - 1, true, RubberKind::Faller);
  }
}

void Engine::TimerGameTimer() {
  bool movementTick = false;
  // Blink the call for help and, once warned, the last bar segment.
  if (TickCount % 2 != 0) {
    Lit(WomanSeg(2), false);
    if (TimeWarning) Lit(BonusBarSeg(3), true);
  } else {
    Lit(WomanSeg(2), true);
    if (TimeWarning) Lit(BonusBarSeg(3), false);
    movementTick = true;
  }

  if (movementTick) {
    bool hit = false;
    if (ManCol % 2 != 0) {
      if (ManRow % 2 != 0) {
        hit = RubberLit(ManCol - 1, ManRow);
      } else if (RubberLit(ManCol + 1, ManRow)) {
        if (CakeOn) {
          Score += 10;
          TrasformaScore(Score);
          SetRubber(ManCol + 1, ManRow, false, RubberKind::None);
        } else {
          hit = true;
        }
      }
    }

    if (hit) {
      ProcMiss();
    } else {
      random_.Reseed();
      RollRight(1, 2);
      Take(0, 1, 0, 2);
      LadderFall(8, 2);
      RollLeft(2);
      Take(12, 2, 12, 3);
      LadderFall(4, 3);
      RollRight(3, 2);
      Take(0, 3, 0, 4);
      LadderFall(8, 4);
      RollLeft(4);
      Take(12, 4, 12, 5);
      LadderFall(4, 5);
      RollRight(5, 4);

      // The tick runs only while playing, so GameState is the game (1 or 2)
      // and Level 1..12; the guard keeps a stray call inside the table.
      const int mode = GameState == GameState::GameB ? 2 : 1;
      const int level = Level < 1 ? 1 : (Level > 12 ? 12 : Level);
      const vinelark::Difficulty& d = DifficultyTable[mode][level];
      bool throwNow = false;
      if (IsLit(MonkeySeg(6))) {
        // Thrown on the previous movement tick: the rubber is on its way.
        Lit(MonkeySeg(6), false);
        Lit(random_.Next(2) == 0 ? MonkeySeg(7) : MonkeySeg(5), true);
        SetRubber(2, 5, false, RubberKind::None);
      } else {
        throwNow = random_.Next(d.p3) == 0;
      }

      int count = 0;
      for (int c = 2; c <= 12; c += 2) count += RubberLit(c, 5) ? 1 : 0;
      for (int row = 1; row <= 4; ++row) {
        for (int c = 0; c <= 12; c += 2) count += RubberLit(c, row) ? 1 : 0;
      }
      if (count == 0) {
        throwNow = true;
      } else if (count >= d.p1) {
        throwNow = false;
      }

      if (throwNow) {
        Lit(MonkeySeg(5), false);
        Lit(MonkeySeg(7), false);
        Lit(MonkeySeg(6), true);
        SetRubber(2, 5, true, random_.Next(d.p2) == 0 ? RubberKind::Faller : RubberKind::Roller);
      } else {
        SetRubber(2, 5, false, RubberKind::None);
      }

      // Every climb opens with a faller.
      if (TickCount == 2) {
        Lit(MonkeySeg(5), false);
        Lit(MonkeySeg(6), true);
        SetRubber(2, 5, true, RubberKind::Faller);
      }
    }
  }

  switch (TickCount) {
    case 48:
      BonusTime = 40;
      MostraBonusN();
      break;
    case 112:
      BonusTime = 30;
      MostraBonusN();
      break;
    case 176: TimeWarning = true; break;
    case 208:
      ProcMiss();  // time is up
      break;
    default: break;
  }
  ++TickCount;
}

}  // namespace vinelark
