// Player control: walking, jumping, ladders, the items and the cake.
#include "engine.h"

namespace vinelark {

// Limits walking to one step per TimerMove interval: keys are refused until TimerMoveTimer fires,
// sets InputReady again and stops the timer.
void Engine::LockOut() {
  InputReady = false;
  Enable(TimerId::TimerMove, true);
}

// `step` must be the counter that this timer's own handler passes to TimedMoveStep. It goes back
// to 1 because the previous move left it past 2.
void Engine::StartTimed(TimerId timer, int& step) {
  InputReady = false;
  step = 1;
  Enable(timer, true);
}

void Engine::FormKeyDown(Key key) {
  // The button look follows CTRL before the checks below, so it changes even when the jump itself
  // is refused.
  if (key == Key::Ctrl) JumpLook(false);
  if (!InputReady || Value(GameState) > 2) return;
  switch (key) {
    case Key::Left: MoveLeft(); break;
    case Key::Right: MoveRight(); break;
    case Key::Up: Up(); break;
    case Key::Down: Down(); break;
    case Key::Ctrl: Jump(); break;
  }
}

void Engine::FormKeyUp(Key key) {
  if (key == Key::Ctrl) JumpLook(true);
}

void Engine::MoveLeft() {
  if (ManCol > 1) {
    // An even column means mid-jump or on a ladder, where walking is ignored.
    if (ManCol % 2 == 0) return;
    if (RubberLit(ManCol - 1, ManRow)) {
      if (CakeOn) {
        MoveManTo(ManCol - 2, ManRow);
        Score += 10;
        TrasformaScore(Score);
        // ManCol has already moved, so the eaten rubber is now on the right: from column 5 the man
        // is at 3 and the rubber at 4. MoveRight clears the cell before moving and so uses the old
        // column.
        SetRubber(ManCol + 1, ManRow, false, RubberKind::None);
        LockOut();
      } else {
        // Tested before the rescue below, so a rubber at (4,5) costs a miss even when the man
        // stands at (5,5).
        ProcMiss();
      }
    } else if (ManCol == 5 && ManRow == 5) {
      ProcBonus();
    } else {
      MoveManTo(ManCol - 2, ManRow);
      if (!CakeOn) Suona(Sample::Move);
      LockOut();
    }
    return;
  }
  // At the left end: the row's item, once.
  if (ManCol == 1 && ManRow >= 1 && ManRow <= 4 && IsLit(BonusSeg(ManRow))) {
    Lit(BonusSeg(ManRow), false);
    if (ManRow % 2 != 0) {
      Score += 10;
      TrasformaScore(Score);
      if (!CakeOn) Suona(Sample::Move);
    } else {
      // Steps are paced at 440 ms while the cake lasts; TimerCakeTimer sets 300 again.
      SetTimer(TimerId::TimerMove, 440);
      CakeStep = 1;
      CakeOn = true;
      SetTimer(TimerId::TimerCake, 440);
      Enable(TimerId::TimerCake, true);
    }
  }
}

void Engine::MoveRight() {
  if (ManCol >= 11 || ManCol % 2 == 0) return;
  if (RubberLit(ManCol + 1, ManRow)) {
    if (CakeOn) {
      SetRubber(ManCol + 1, ManRow, false, RubberKind::None);
      MoveManTo(ManCol + 2, ManRow);
      Score += 10;
      TrasformaScore(Score);
      LockOut();
    } else {
      ProcMiss();
    }
    return;
  }
  MoveManTo(ManCol + 2, ManRow);
  if (!CakeOn) Suona(Sample::Move);
  LockOut();
}

// Jumps go against the traffic: left on odd rows, where rubbers roll right, and right on even
// rows. The man hangs in an even column until the first timer tick, and TimerGameTimer tests for a
// hit only in odd columns.
void Engine::Jump() {
  if (ManCol % 2 == 0) return;
  if (ManRow % 2 != 0) {
    if (ManCol < 3 || (ManCol == 5 && ManRow == 5)) return;
    MoveManTo(ManCol - 1, ManRow);
    // Credited now, shown at the landing.
    if (RubberLit(ManCol, ManRow)) Score += 1;
    StartTimed(TimerId::TimerJumpLeft, JumpLeftStep);
  } else {
    if (ManCol > 9) return;
    MoveManTo(ManCol + 1, ManRow);
    if (RubberLit(ManCol, ManRow)) Score += 1;
    StartTimed(TimerId::TimerJumpRight, JumpRightStep);
  }
}

// The row changes at the end of a climb: (3,1) goes to (2,1), then TimerMoveUpTimer lands him on
// (1,2). On even rows the way is (9,2), (10,2), (11,3).
void Engine::Up() {
  if (CakeOn) return;
  if (ManRow % 2 != 0) {
    if (ManCol == 9) {
      // Column 8 is a dead end: walking, jumping and Up do nothing there, and Down steps off to
      // column 7.
      MoveManTo(8, ManRow);
      Suona(Sample::MoveUp);
      LockOut();
    }
    if (ManCol == 3) {
      MoveManTo(2, ManRow);
      StartTimed(TimerId::TimerMoveUp, ClimbUpStep);
    }
  } else {
    if (ManCol == 3) {
      MoveManTo(4, ManRow);
      Suona(Sample::MoveUp);
    }
    if (ManCol == 9) {
      MoveManTo(10, ManRow);
      StartTimed(TimerId::TimerMoveUp, ClimbUpStep);
    }
  }
}

void Engine::Down() {
  if (CakeOn) return;
  if (ManRow % 2 != 0) {
    if (ManCol == 8) {
      MoveManTo(7, ManRow);
      Suona(Sample::MoveUp);
      LockOut();
    }
    if (ManCol == 11 && ManRow >= 3) {
      // Unlike a climb, the row changes at once, so TimerMoveDownTimer picks its column from the
      // lower row: (11,3) goes to (10,2), then (9,2).
      MoveManTo(10, ManRow - 1);
      StartTimed(TimerId::TimerMoveDown, ClimbDownStep);
    }
  } else {
    if (ManCol == 4) {
      MoveManTo(5, ManRow);
      Suona(Sample::MoveUp);
    }
    if (ManCol == 1) {
      MoveManTo(2, ManRow - 1);
      StartTimed(TimerId::TimerMoveDown, ClimbDownStep);
    }
  }
}

void Engine::TimerMoveTimer() {
  InputReady = true;
  Enable(TimerId::TimerMove, false);
}

// Step 1 of a climb or jump puts the man on the far side with its sound;
// step 2 gives the keys back.
void Engine::TimedMoveStep(TimerId timer, int& step, int col, int row, Sample sound, bool showScore) {
  if (step == 1) {
    MoveManTo(col, row);
    Suona(sound);
  } else if (step == 2) {
    InputReady = true;
    Enable(timer, false);
    if (showScore) TrasformaScore(Score);
  }
  ++step;
}

void Engine::TimerMoveUpTimer() {
  TimedMoveStep(TimerId::TimerMoveUp, ClimbUpStep, ManRow % 2 != 0 ? 1 : 11, ManRow + 1, Sample::MoveUp, false);
}

void Engine::TimerMoveDownTimer() {
  TimedMoveStep(TimerId::TimerMoveDown, ClimbDownStep, ManRow % 2 != 0 ? 3 : 9, ManRow, Sample::MoveUp, false);
}

// The target column is worked out on both ticks but used only on the first. A jump from 5 hangs at
// 4 and lands on 3; the 2 computed next is ignored.
void Engine::TimerJumpLeftTimer() {
  TimedMoveStep(TimerId::TimerJumpLeft, JumpLeftStep, ManCol - 1, ManRow, Sample::Jump, true);
}

void Engine::TimerJumpRightTimer() {
  TimedMoveStep(TimerId::TimerJumpRight, JumpRightStep, ManCol + 1, ManRow, Sample::Jump, true);
}

void Engine::TimerCakeTimer() {
  // CakeStep starts at 1, so ticks 1 to 14 play the sound and the 15th ends the cake, 15 x 440 ms
  // = 6.6 s after it was taken.
  if (CakeStep < 15) {
    Suona(Sample::Cake);
  } else {
    CakeOn = false;
    SetTimer(TimerId::TimerMove, 300);
    Enable(TimerId::TimerCake, false);
  }
  ++CakeStep;
}

}  // namespace vinelark
