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
  const auto found = values_.find(SettingKey(name));
  int v = 0;
  if (found == values_.end() || !ParseStoredInteger(found->second.second, v)) return defaultValue;
  return v;
}

void MemorySettings::WriteInteger(const std::string& name, int value) {
  writes_.emplace_back(name, value);
  SetText(name, std::to_string(value));
}

void MemorySettings::SetText(const std::string& name, const std::string& text) {
  auto [it, added] = values_.try_emplace(SettingKey(name), name, text);
  if (!added) it->second.second = text;
}

bool MemorySettings::Has(const std::string& name) const { return values_.count(SettingKey(name)) != 0; }

std::string MemorySettings::Text(const std::string& name) const {
  const auto found = values_.find(SettingKey(name));
  return found != values_.end() ? found->second.second : std::string();
}

}  // namespace vinelark
