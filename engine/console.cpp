// What the console buttons and the menu's hi-score reset do to the game.
#include "engine.h"

namespace vinelark {

void Engine::Puls_GameOnClick() {
  if (GameState == 0) {
    GameState = 4;
    looks_->SetPowerLook(true);
    MostraTuttoScore(true);
    for (int pos = 1; pos <= 4; ++pos) display_.SetDigitGlyph(pos, kBlankGlyph);
    display_.SetDigitGlyph(5, 0);
    return;
  }
  BloccaTimers();
  SpegniSchermo();
  Silenzio();
  GameState = 0;
  InputReady = false;
  looks_->SetPowerLook(false);
}

void Engine::Puls_GameMouseDown() {
  GameMode = GameMode == 1 ? 2 : 1;
  looks_->SetGameLook(GameMode);
}

void Engine::Puls_StartMouseDown() {
  looks_->ShowStartButton(false);
  startPressOnlyLooked_ = GameState <= 2;
  if (GameState <= 2) return;
  BloccaTimers();
  SpegniSchermo();
  if (GameMode == 1) {
    TrasformaScoreZeri(HiA);
    Enable(TimerId::TimerGameAblink, true);
    Lit(LifeSeg(1), true);
  } else {
    TrasformaScoreZeri(HiB);
    Enable(TimerId::TimerGameBblink, true);
    Lit(LifeSeg(3), true);
  }
}

void Engine::Puls_StartMouseUp() {
  if (GameState > 2 && startPressOnlyLooked_) {
    // Pressed during play and held until the game ended: the press stopped
    // nothing, so the game-over display would run on into the new game and
    // end it. Do now what a press in game over does.
    BloccaTimers();
    SpegniSchermo();
  }
  startPressOnlyLooked_ = false;
  if (GameState > 2) {
    Lit(LifeSeg(1), false);
    Enable(TimerId::TimerGameAblink, false);
    Lit(LifeSeg(3), false);
    Enable(TimerId::TimerGameBblink, false);
    ProcAvvioGioco();
    GameState = GameMode;
  }
  looks_->ShowStartButton(true);
}

void Engine::TimerGameAblinkTimer() { Lit(LifeSeg(1), !IsLit(LifeSeg(1))); }

void Engine::TimerGameBblinkTimer() { Lit(LifeSeg(3), !IsLit(LifeSeg(3))); }

void Engine::PM_8HiscoreClick() {
  HiA = 0;
  settings_.WriteInteger("HiScoreA", 0);
  HiB = 0;
  settings_.WriteInteger("HiScoreB", 0);
}

}  // namespace vinelark
