// What the console buttons and the menu's hi-score reset do to the game.
#include "engine.h"

namespace vinelark {

void Engine::Apply(const Input& input) {
  switch (input.kind) {
    case Input::Kind::KeyDown: FormKeyDown(input.key); break;
    case Input::Kind::KeyUp: FormKeyUp(input.key); break;
    case Input::Kind::Power: Puls_GameOnClick(); break;
    case Input::Kind::Game: Puls_GameMouseDown(); break;
    case Input::Kind::StartDown: Puls_StartMouseDown(); break;
    case Input::Kind::StartUp: Puls_StartMouseUp(); break;
    case Input::Kind::Reset: PM_8HiscoreClick(); break;
    case Input::Kind::End: break;
  }
}

void Engine::Puls_GameOnClick() {
  if (GameState == GameState::Off) {
    GameState = GameState::Idle;
    PowerLook(true);
    MostraTuttoScore(true);
    for (int pos = 1; pos <= 4; ++pos) DigitGlyph(pos, kBlankGlyph);
    DigitGlyph(5, 0);
    return;
  }
  BloccaTimers();
  SpegniSchermo();
  Silenzio();
  GameState = GameState::Off;
  InputReady = false;
  PowerLook(false);
}

void Engine::Puls_GameMouseDown() {
  GameMode = GameMode == 1 ? 2 : 1;
  GameLook(GameMode);
}

void Engine::Puls_StartMouseDown() {
  StartLook(false);
  startPressOnlyLooked_ = Value(GameState) <= 2;
  if (Value(GameState) <= 2) return;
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
  if (Value(GameState) > 2 && startPressOnlyLooked_) {
    // Pressed during play and held until the game ended: the press stopped
    // nothing, so the game-over display would run on into the new game and
    // end it. Do now what a press in game over does.
    BloccaTimers();
    SpegniSchermo();
  }
  startPressOnlyLooked_ = false;
  if (Value(GameState) > 2) {
    Lit(LifeSeg(1), false);
    Enable(TimerId::TimerGameAblink, false);
    Lit(LifeSeg(3), false);
    Enable(TimerId::TimerGameBblink, false);
    ProcAvvioGioco();
    GameState = GameMode == 2 ? GameState::GameB : GameState::GameA;
  }
  StartLook(true);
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
