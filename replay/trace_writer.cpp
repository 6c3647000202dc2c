/*
 * Turns the engine's display calls, sounds and setting writes into trace lines, one millisecond at
 * a time. They pass through Stamp, which prints the gathered millisecond once the clock has moved
 * on, and only then is the new change noted. Screen changes are found by comparing shown_ with
 * printed_, while events wait in a list. The tees pass sounds and settings on to the real ones.
 */
#include "trace_writer.h"

#include <algorithm>
#include <utility>

namespace vinelark {

void TraceWriter::Follow(Engine& engine) {
  clock_ = &engine.Clock();
  current_ = clock_->Now();
  // Both start as the current screen, so what is already lit is not printed as a change.
  shown_ = printed_ = engine.Screen();
  engine.AttachDisplay(*this);
}

void TraceWriter::Stamp() {
  if (clock_ == nullptr) return;  // nothing to stamp before the engine is followed
  const int64_t now = clock_->Now();
  // Callers must stamp before they store a change: with one at 1000 and the next at 1200, the
  // lines for 1000 go out before the later change can mix in.
  if (now > current_ && !jumping_) {
    PrintPending();
    current_ = now;
  }
  gathered_ = true;
}

void TraceWriter::Passed() {
  if (clock_ == nullptr || jumping_ || !gathered_ || clock_->Now() <= current_) return;
  PrintPending();
  current_ = clock_->Now();
}

void TraceWriter::SetLit(SegmentId id, bool lit) {
  if (id < 0 || id >= kSegmentCount) return;
  Stamp();
  shown_.lit[id] = lit;
}

void TraceWriter::SetDigitShown(int pos, bool shown) {
  if (pos < 1 || pos > kDigitPositions) return;
  Stamp();
  shown_.digitShown[pos] = shown;
}

void TraceWriter::SetDigitGlyph(int pos, int glyph) {
  if (pos < 1 || pos > kDigitPositions) return;
  Stamp();
  shown_.digitGlyph[pos] = glyph;
}

void TraceWriter::Sound(Sample s) {
  Stamp();
  events_.push_back(std::string("sound ") + SampleName(s));
}

void TraceWriter::Silence() {
  Stamp();
  events_.emplace_back("silence");
}

void TraceWriter::Written(const std::string& name, int value) {
  Stamp();
  events_.push_back("write " + name + " " + std::to_string(value));
}

// Only the net change of the screen counts: a segment lit and put out within one millisecond
// prints nothing, while a sound played twice prints two lines.
void TraceWriter::PrintPending() {
  std::vector<std::pair<std::string, std::string>> lines;  // name, rest
  for (SegmentId id = 0; id < kSegmentCount; ++id) {
    if (shown_.lit[id] != printed_.lit[id]) lines.emplace_back(SegmentName(id), shown_.lit[id] ? "on" : "off");
  }
  for (int p = 1; p <= kDigitPositions; ++p) {
    if (shown_.digitShown[p] != printed_.digitShown[p]) {
      lines.emplace_back(DigitPositionName(p), shown_.digitShown[p] ? "shown" : "hidden");
    }
    if (shown_.digitGlyph[p] != printed_.digitGlyph[p]) {
      lines.emplace_back(DigitPositionName(p), shown_.digitGlyph[p] == kBlankGlyph
                                                   ? std::string("blank")
                                                   : std::to_string(shown_.digitGlyph[p]));
    }
  }
  // By name in byte order; a position's shown line stays before its picture.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::string stamp = std::to_string(current_) + " ";
  for (const auto& [name, rest] : lines) out_ << stamp << name << ' ' << rest << '\n';
  for (const std::string& e : events_) out_ << stamp << e << '\n';
  events_.clear();
  printed_ = shown_;
  gathered_ = false;
}

void TraceWriter::Flush() {
  // In a jump the screen is between two times, so only the stream is flushed.
  if (!jumping_) PrintPending();
  out_.flush();
}

void TraceWriter::Drop() { events_.clear(); }

void TraceWriter::BeginJump() {
  PrintPending();
  jumping_ = true;
}

void TraceWriter::EndJump(const std::string& what) {
  // Events on the way are dropped, but printed_ still holds the screen from before the jump, so
  // the last PrintPending writes the net difference at the new time.
  events_.clear();
  jumping_ = false;
  if (clock_ != nullptr) current_ = clock_->Now();
  out_ << current_ << ' ' << what << '\n';
  PrintPending();
}

void TracedSound::Play(Sample s) {
  trace_.Sound(s);
  inner_.Play(s);
}

void TracedSound::StopAll() {
  trace_.Silence();
  inner_.StopAll();
}

int TracedSettings::ReadInteger(const std::string& name, int defaultValue) {
  return inner_.ReadInteger(name, defaultValue);
}

void TracedSettings::WriteInteger(const std::string& name, int value) {
  trace_.Written(name, value);
  inner_.WriteInteger(name, value);
}

TraceTaps::TraceTaps(SoundSink& sound, SettingsStore& settings, std::ostream* out)
    : sound_(sound), settings_(settings) {
  // With no stream traced_ stays empty: the engine gets the real sink and store, and the calls
  // below do nothing.
  if (out != nullptr) traced_ = std::make_unique<Traced>(*out, sound, settings);
}

void TraceTaps::Follow(Engine& engine) {
  if (traced_) traced_->writer.Follow(engine);
}

void TraceTaps::Passed() {
  if (traced_) traced_->writer.Passed();
}

void TraceTaps::Flush() {
  if (traced_) traced_->writer.Flush();
}

void TraceTaps::Drop() {
  if (traced_) traced_->writer.Drop();
}

void TraceTaps::BeginJump() {
  if (traced_) traced_->writer.BeginJump();
}

void TraceTaps::EndJump(const std::string& what) {
  if (traced_) traced_->writer.EndJump(what);
}

}  // namespace vinelark
