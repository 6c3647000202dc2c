// Test doubles.
#include "test_doubles.h"

#include "random_bits.h"

namespace vinelark {

// ---------------------------------------------------------------------------
// RecordingDisplay

void RecordingDisplay::SetLit(SegmentId id, bool lit) {
  if (id >= 0 && id < kSegmentCount) screen_.lit[id] = lit;
}

void RecordingDisplay::SetDigitShown(int pos, bool shown) {
  if (pos >= 1 && pos <= kDigitPositions) screen_.digitShown[pos] = shown;
}

void RecordingDisplay::SetDigitGlyph(int pos, int glyph) {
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
  return Uniform(n, [this] { return SplitMix(state_); });
}

int ScriptedRandom::Next(int n) {
  int64_t v = fallback_;
  if (next_ < values_.size()) v = values_[next_++];
  if (n <= 1) return 0;
  if (v < 0) v = -v;
  return static_cast<int>(v % n);
}

// ---------------------------------------------------------------------------
// Settings

int MemorySettings::ReadInteger(const std::string& name, int defaultValue) {
  for (const auto& [n, text] : values_) {
    if (SameSettingName(n, name)) {
      int v = 0;
      return ParseStoredInteger(text, v) ? v : defaultValue;
    }
  }
  return defaultValue;
}

void MemorySettings::WriteInteger(const std::string& name, int value) {
  writes_.emplace_back(name, value);
  SetText(name, std::to_string(value));
}

void MemorySettings::SetText(const std::string& name, const std::string& text) {
  for (auto& [n, t] : values_) {
    if (SameSettingName(n, name)) {
      t = text;
      return;
    }
  }
  values_.emplace_back(name, text);
}

bool MemorySettings::Has(const std::string& name) const {
  for (const auto& [n, t] : values_) {
    if (SameSettingName(n, name)) return true;
  }
  return false;
}

std::string MemorySettings::Text(const std::string& name) const {
  for (const auto& [n, t] : values_) {
    if (SameSettingName(n, name)) return t;
  }
  return {};
}

}  // namespace vinelark
