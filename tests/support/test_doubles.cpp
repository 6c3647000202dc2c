// Test doubles.
#include "test_doubles.h"

#include "random_bits.h"

namespace vinelark {

// ---------------------------------------------------------------------------
// RecordingDisplay

void RecordingDisplay::SetLit(SegmentId id, bool lit) {
  // An id outside the table is dropped, which keeps the write inside the array.
  if (id >= 0 && id < kSegmentCount) screen_.lit[id] = lit;
}

void RecordingDisplay::SetDigitShown(int pos, bool shown) {
  // Positions count from 1, so 0 is ignored like one past kDigitPositions.
  if (pos >= 1 && pos <= kDigitPositions) screen_.digitShown[pos] = shown;
}

void RecordingDisplay::SetDigitGlyph(int pos, int glyph) {
  // A glyph outside 0 to 9 is kept as blank: 7 stays 7, while 12 or -1 becomes kBlankGlyph.
  if (pos >= 1 && pos <= kDigitPositions) screen_.digitGlyph[pos] = (glyph >= 0 && glyph <= 9) ? glyph : kBlankGlyph;
}

int RecordingDisplay::LitCount() const {
  int n = 0;
  for (bool b : screen_.lit) n += b ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// Random sources

int SeededRandom::Next(int n) {
  // The bits come from this object's own state_, so equal seeds and equal calls give equal draws.
  return Uniform(n, [this] { return SplitMix(state_); });
}

}  // namespace vinelark
