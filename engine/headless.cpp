// Headless services: the hand-driven clock, the recording display, random
// sources and the in-memory settings store.
#include "headless.h"

#include <chrono>
#include <climits>

namespace vinelark {

// ---------------------------------------------------------------------------
// VirtualClock

VirtualClock::VirtualClock() {
  for (int i = 0; i < kTimerCount; ++i) slots_[i].interval = CreationInterval(static_cast<TimerId>(i));
}

void VirtualClock::SetInterval(TimerId id, int ms) {
  Slot& s = slots_[static_cast<int>(id)];
  // The floor of 1 ms puts the next due time after now_, so the loop in AdvanceTo gets past a
  // timer that re-arms itself.
  if (ms < 1) ms = 1;
  if (s.interval == ms) return;
  s.interval = ms;
  if (s.enabled) s.due = now_ + ms;
}

void VirtualClock::SetEnabled(TimerId id, bool enabled) {
  Slot& s = slots_[static_cast<int>(id)];
  if (s.enabled == enabled) return;
  s.enabled = enabled;
  // Enabling starts a full interval from now_, and time left over from before the timer was
  // disabled is not resumed. Enabling a running timer returns above and keeps its due time.
  if (enabled) s.due = now_ + s.interval;
}

int VirtualClock::Interval(TimerId id) const { return slots_[static_cast<int>(id)].interval; }
bool VirtualClock::Enabled(TimerId id) const { return slots_[static_cast<int>(id)].enabled; }

int64_t VirtualClock::DueAt(TimerId id) const {
  const Slot& s = slots_[static_cast<int>(id)];
  return s.enabled ? s.due : -1;
}

int64_t VirtualClock::NextDue() const {
  int64_t best = -1;
  for (const Slot& s : slots_) {
    if (s.enabled && (best < 0 || s.due < best)) best = s.due;
  }
  return best;
}

bool VirtualClock::FireNext(int64_t limit) {
  int pick = -1;
  for (int i = 0; i < kTimerCount; ++i) {
    const Slot& s = slots_[i];
    // Strictly earlier wins; at the same moment the table order does.
    if (s.enabled && s.due <= limit && (pick < 0 || s.due < slots_[pick].due)) pick = i;
  }
  if (pick < 0) return false;
  Slot& s = slots_[pick];
  // Time moves to the tick's own due moment, not to limit, so the handler sees that moment in
  // Now() and intervals it starts are measured from there.
  if (s.due > now_) now_ = s.due;
  // The next due time is set before the handler is called, so changes the handler makes to its own
  // timer stand.
  s.due = now_ + s.interval;
  if (handler_) handler_(static_cast<TimerId>(pick));
  return true;
}

void VirtualClock::AdvanceTo(int64_t t) {
  // With one timer of interval 100 enabled at 0, AdvanceTo(250) fires it at 100 and 200, then
  // leaves now_ at 250 and the next tick due at 300.
  while (FireNext(t)) {
  }
  if (t > now_) now_ = t;
}

// ---------------------------------------------------------------------------
// RecordingDisplay

void RecordingDisplay::SetLit(SegmentId id, bool lit) {
  if (id >= 0 && id < kSegmentCount) lit_[id] = lit;
}

bool RecordingDisplay::IsLit(SegmentId id) const {
  return id >= 0 && id < kSegmentCount && lit_[id];
}

void RecordingDisplay::SetDigitShown(int pos, bool shown) {
  // Positions count from 1, so slot 0 of the arrays stays unused, and a position out of range is
  // ignored.
  if (pos >= 1 && pos <= kDigitPositions) shown_[pos] = shown;
}

void RecordingDisplay::SetDigitGlyph(int pos, int glyph) {
  if (pos >= 1 && pos <= kDigitPositions) glyph_[pos] = (glyph >= 0 && glyph <= 9) ? glyph : kBlankGlyph;
}

std::string RecordingDisplay::Readout() const {
  std::string out;
  for (int p = 1; p <= kDigitPositions; ++p) {
    // Each position adds exactly one character, so the text keeps its length and a digit's column
    // tells its position.
    out += (shown_[p] && glyph_[p] != kBlankGlyph) ? static_cast<char>('0' + glyph_[p]) : ' ';
  }
  return out;
}

int RecordingDisplay::LitCount() const {
  int n = 0;
  for (bool b : lit_) n += b ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// Random sources

namespace {

uint64_t SplitMix(uint64_t& state) {
  // The caller's state moves by a fixed step and only a copy is mixed, so equal states give equal
  // sequences.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform 0 <= r < n from 32-bit draws, rejecting the biased low band.
template <typename Bits>
int Uniform(int n, Bits bits) {
  // A single possible outcome takes no draw, so the generator's state does not move.
  if (n <= 1) return 0;
  const uint32_t range = static_cast<uint32_t>(n);
  // The high half of draw times range is the result, the low half decides on rejection. For n =
  // 10, draw 0x80000001 gives 5 * 2^32 + 10, so the result is 5 and low is 10, which is accepted.
  uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(bits() >> 32)) * range;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < range) {
    // Unsigned wrap-around makes this 2^32 mod range: 6 for n = 10, so low values 0 to 5 are drawn
    // again. It is below range by construction, so the division is needed only when low < range. A
    // power of two gives 0 and never redraws.
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = static_cast<uint64_t>(static_cast<uint32_t>(bits() >> 32)) * range;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(m >> 32);
}

}  // namespace

TimeOfDayRandom::TimeOfDayRandom() { Reseed(); }

void TimeOfDayRandom::Seed(uint64_t seed) { state_ = seed; }

void TimeOfDayRandom::Reseed() {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // The state is the millisecond within the day, 0 to 86,399,999, so reseeding at the same
  // millisecond of another day repeats the sequence.
  state_ = static_cast<uint64_t>(ms % 86'400'000);
}

uint64_t TimeOfDayRandom::NextBits() { return SplitMix(state_); }

int TimeOfDayRandom::Next(int n) {
  return Uniform(n, [this] { return NextBits(); });
}

int SeededRandom::Next(int n) {
  return Uniform(n, [this] { return SplitMix(state_); });
}

int ScriptedRandom::Next(int n) {
  int64_t v = fallback_;
  if (next_ < values_.size()) {
    v = values_[next_++];
  } else if (onEmpty_) {
    // The callback does not replace the result: if it returns, this draw still uses the fallback,
    // and a value it pushes waits for the next draw.
    onEmpty_();
  }
  // Tested after the script has moved on, so a draw with n of 1 or less still uses up a value,
  // unlike Uniform, which takes no bits then.
  if (n <= 1) return 0;
  if (v < 0) v = -v;
  return static_cast<int>(v % n);
}

// ---------------------------------------------------------------------------
// Settings text

bool ParseStoredInteger(const std::string& text, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Rejects both empty text and a lone sign.
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Checked at each digit so that long text cannot overflow v. The limit is one above INT_MAX to
    // let the digits of -2147483648 through; without the minus sign, that number is refused by the
    // range check below.
    if (v > static_cast<int64_t>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  // The output is written only on success, so a caller's value survives a failed parse.
  value = static_cast<int>(v);
  return true;
}

std::string SettingKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool SameSettingName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && SettingKey(a) == SettingKey(b);
}

int MemorySettings::ReadInteger(const std::string& name, int defaultValue) {
  const auto found = values_.find(SettingKey(name));
  int v = 0;
  // A missing name and text that is not an integer both yield the default.
  if (found == values_.end() || !ParseStoredInteger(found->second.second, v)) return defaultValue;
  return v;
}

void MemorySettings::WriteInteger(const std::string& name, int value) {
  writes_.emplace_back(name, value);
  SetText(name, std::to_string(value));
}

void MemorySettings::SetText(const std::string& name, const std::string& text) {
  // try_emplace leaves an existing entry untouched, so the first spelling of the name stays and
  // only the text is replaced.
  auto [it, added] = values_.try_emplace(SettingKey(name), name, text);
  if (!added) it->second.second = text;
}

bool MemorySettings::Has(const std::string& name) const { return values_.count(SettingKey(name)) != 0; }

std::string MemorySettings::Text(const std::string& name) const {
  const auto found = values_.find(SettingKey(name));
  // A missing name and an empty stored text look the same here; Has tells them apart.
  return found != values_.end() ? found->second.second : std::string();
}

}  // namespace vinelark
