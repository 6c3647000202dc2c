// The score, hi-score, lives and time-bar readouts.
#include "engine.h"

namespace vinelark {

int ShownScore(const EngineFields& s) { return s.Score * 10; }

void Engine::TrasformaScore(int& value) {
  // One subtraction, not a remainder: the unit only ever gains a few
  // hundred units at a time.
  if (Score >= 10000) Score -= 10000;
  const int v = value;
  DigitGlyph(1, v >= 1000 ? (v / 1000) % 10 : kBlankGlyph);
  DigitGlyph(2, v >= 100 ? (v / 100) % 10 : kBlankGlyph);
  DigitGlyph(3, v >= 10 ? (v / 10) % 10 : kBlankGlyph);
  DigitGlyph(4, v >= 1 ? v % 10 : kBlankGlyph);
  DigitGlyph(5, 0);
}

void Engine::TrasformaScoreZeri(const int& value) {
  // Stored hi-scores may lie outside what four digits show (a negative
  // value from the store, or 10000 from a jump cut short by a miss): show
  // the nearest value the readout can hold, and leave the value alone.
  int v = value;
  if (v < 0) v = 0;
  if (v > 9999) v = 9999;
  DigitGlyph(1, v / 1000);
  DigitGlyph(2, (v / 100) % 10);
  DigitGlyph(3, (v / 10) % 10);
  DigitGlyph(4, v % 10);
  DigitGlyph(5, 0);
}

void Engine::MostraLife() {
  if (Lives <= 0) return;
  Lit(LifeSeg(1), Lives >= 2);
  Lit(LifeSeg(2), Lives >= 3);
  Lit(LifeSeg(3), Lives >= 4);
}

void Engine::MostraBonusN() {
  for (int i = kFirstBonusBarIndex; i <= kLastBonusBarIndex; ++i) Lit(BonusBarSeg(i), i == BonusTime / 10);
}

}  // namespace vinelark
