/*
 * Turns a recorded game's text into a ReplayScript and back. ParseReplay pulls lines from a
 * ReplayReader: ReadLine takes one bounded line off the stream, and Next strips it, splits it and
 * picks its kind by the first word, anything unknown being tried as a timed input. The first
 * message put in error_ ends the reading for good, because Next looks at it before each line.
 * ReplayWriter appends the same words the parser accepts, so a change to one side needs the same
 * change to the other.
 */
#include "replay_codec.h"

#include <sstream>
#include <utility>

#include "quoted_name.h"

namespace vinelark {
namespace {

// A token from the file as it may be shown in a message: at most 60
// characters, and nothing a terminal would act on.
std::string Shown(const std::string& token) {
  // The limit counts bytes of the token, not of the result: a byte written as a code takes four
  // characters of the message.
  constexpr size_t kLongest = 60;
  std::string out;
  for (size_t i = 0; i < token.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    out += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : ByteCode(c);
  }
  if (token.size() > kLongest) out += "...";
  return out;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

void SplitWords(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && Blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    // Blanks at the end of a line leave i equal to start, and must not add an empty word.
    if (i > start) out.emplace_back(line, start, i - start);
  }
}

bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// A non-negative decimal integer that fits in 63 bits.
bool ParseCount(const std::string& s, int64_t& v) {
  // Eighteen digits give at most 10^18 - 1, below 2^63, so the sum in the loop cannot overflow.
  // Leading zeros count as digits, and a sign is refused.
  if (s.empty() || s.size() > 18) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

bool ParseKey(const std::string& s, Key& k) {
  for (const Key key : kKeys) {
    if (s == KeyName(key)) {
      k = key;
      return true;
    }
  }
  return false;
}

// Parses "T INPUT" into `timed`; false when the words are not one of the
// inputs.
bool ParseTimed(const std::vector<std::string>& w, TimedInput& timed) {
  // Reads w[0] unchecked, so the caller must pass at least one word. The time is stored even when
  // the words after it turn out wrong; `timed` is of use only after true.
  if (!ParseCount(w[0], timed.gameMs)) return false;
  Input& in = timed.input;
  const size_t n = w.size();
  if (n == 2) {
    if (w[1] == "power") in.kind = Input::Kind::Power;
    else if (w[1] == "game") in.kind = Input::Kind::Game;
    else if (w[1] == "reset") in.kind = Input::Kind::Reset;
    else if (w[1] == "end") in.kind = Input::Kind::End;
    else return false;
    return true;
  }
  if (n == 3 && w[1] == "start") {
    if (w[2] == "down") in.kind = Input::Kind::StartDown;
    else if (w[2] == "up") in.kind = Input::Kind::StartUp;
    else return false;
    return true;
  }
  if (n == 4 && w[1] == "key" && ParseKey(w[2], in.key)) {
    if (w[3] == "down") in.kind = Input::Kind::KeyDown;
    else if (w[3] == "up") in.kind = Input::Kind::KeyUp;
    else return false;
    return true;
  }
  return false;
}

}  // namespace

int64_t ReplayScript::EndMs() const {
  // Inputs after the first End are still parsed and kept, so the last element need not be the one
  // that stops the game. The loop copies because the list unpacks each input as it is read.
  for (const TimedInput timed : inputs) {
    if (timed.input.kind == Input::Kind::End) return timed.gameMs;
  }
  return inputs.empty() ? 0 : inputs.back().gameMs;
}

bool ReplayReader::Fail(const std::string& why) {
  error_ = "line " + std::to_string(number_) + ": " + why;
  return false;
}

bool ReplayReader::ReadLine() {
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
    error_ = "not read to its end";
    return false;
  }
  // One byte more than the longest line and its end: a line that fills it
  // is too long.
  buffer_.resize(kReplayLongestLine + 1);
  in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (in_.bad()) return false;
  // An empty line still counts its '\n', so got is 0 only when nothing was left. "5 power\n" gives
  // 8, of which 7 are text; the same words ending the file without '\n' give 7, all text.
  const std::streamsize got = in_.gcount();
  if (got == 0 && in_.fail()) return false;  // the end
  bytes_ += got;
  const bool ended = !in_.fail() && !in_.eof();  // by '\n', which was counted
  text_.assign(buffer_.data(), static_cast<size_t>(ended ? got - 1 : got));
  ++number_;
  if (in_.fail() && !in_.eof()) {
    // The rest of the long line is still in the stream. The message from Fail keeps Next from
    // reading it as a line of its own.
    in_.clear(in_.rdstate() & ~std::ios::failbit);
    return Fail("longer than " + std::to_string(kReplayLongestLine) + " bytes");
  }
  if (bytes_ > kReplayLargestFile)
    return Fail("the file goes on beyond " + std::to_string(kReplayLargestFile / (1024 * 1024)) + " MB");
  return true;
}

bool ReplayReader::Next(ReplayLine& line) {
  while (error_.empty() && ReadLine()) {
    if (text_.empty()) continue;
    if (text_.back() == '\r') text_.pop_back();
    // Cut before the split, so a '#' inside a word ends the line as well: "setting A 1#2" has the
    // value 1. A setting's name or value can therefore hold neither '#' nor a blank.
    if (const size_t hash = text_.find('#'); hash != std::string::npos) text_.erase(hash);
    SplitWords(text_, words_);
    const std::vector<std::string>& w = words_;
    if (w.empty()) continue;
    if (w[0] == "setting") {
      if (w.size() != 3) return Fail("expected 'setting NAME VALUE'");
      line.kind = ReplayLine::Kind::Setting;
      line.setting = {w[1], w[2]};
      return true;
    }
    if (w[0] == "sound") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return Fail("expected 'sound on' or 'sound off'");
      line.kind = ReplayLine::Kind::Sound;
      line.sound = w[1] == "on";
      return true;
    }
    if (w[0] == "random") {
      if (w.size() < 2) return Fail("expected 'random R1 R2 ...'");
      line.kind = ReplayLine::Kind::Random;
      // The caller hands in the same ReplayLine each time; without this the draws of earlier lines
      // would be given again.
      line.randoms.clear();
      for (size_t i = 1; i < w.size(); ++i) {
        int64_t v = 0;
        if (!ParseCount(w[i], v)) return Fail("'" + Shown(w[i]) + "' is not a non-negative integer");
        line.randoms.push_back(v);
      }
      return true;
    }
    // A later time would have the clock run for ages of timer ticks.
    auto beyondADay = [&] {
      return Fail("time " + Shown(w[0]) + " is beyond 24 hours (" + std::to_string(kReplayLastMs) + " ms)");
    };
    TimedInput timed;
    if (w.size() < 2 || !ParseTimed(w, timed)) {
      // ParseCount refuses more than 18 digits, which would look like an unknown word. Such a
      // number is a time too late, and the message says so.
      if (AllDigits(w[0]) && w[0].size() > 18) return beyondADay();
      return Fail("not a setting, sound, random or timed event line");
    }
    if (timed.gameMs > kReplayLastMs) return beyondADay();
    // Equal times pass, as several inputs may share a millisecond; they keep the file's order.
    // 86400000 itself is still accepted above, 86400001 is not.
    if (timed.gameMs < lastMs_) return Fail("time " + w[0] + " is earlier than the line before");
    lastMs_ = timed.gameMs;
    line.kind = ReplayLine::Kind::Timed;
    line.timed = timed;
    return true;
  }
  // ReadLine returns false without a message both at the end and on a failed read; only the
  // stream's bad bit tells them apart. number_ is then the last line that was read whole.
  if (error_.empty() && in_.bad()) error_ = "cannot be read after line " + std::to_string(number_);
  return false;
}

bool ParseReplay(std::istream& in, ReplayScript& script, std::string& error, const std::atomic<bool>* stop) {
  // Whatever the caller had in the script is dropped first. After a failure it holds the lines
  // before the bad one, so it is complete only when true is returned.
  script = ReplayScript{};
  ReplayReader reader(in, stop);
  ReplayLine line;
  while (reader.Next(line)) {
    switch (line.kind) {
      case ReplayLine::Kind::Setting: script.settings.push_back(std::move(line.setting)); break;
      case ReplayLine::Kind::Sound: script.sound = line.sound; break;
      case ReplayLine::Kind::Random:
        // The draws of all random lines run on as one sequence; where the lines break has no
        // meaning. A later sound line, by contrast, replaces the earlier one.
        for (const int64_t v : line.randoms) script.randoms.push_back(v);
        break;
      case ReplayLine::Kind::Timed: script.inputs.push_back(line.timed); break;
    }
  }
  error = reader.Error();
  return error.empty();
}

bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error) {
  std::istringstream in(text);
  return ParseReplay(in, script, error);
}

// ParseTimed must know every wording given here, and KeyName must give the spelling ParseKey
// compares with.
std::string InputWords(const Input& input) {
  switch (input.kind) {
    case Input::Kind::KeyDown: return std::string("key ") + KeyName(input.key) + " down";
    case Input::Kind::KeyUp: return std::string("key ") + KeyName(input.key) + " up";
    case Input::Kind::Power: return "power";
    case Input::Kind::Game: return "game";
    case Input::Kind::StartDown: return "start down";
    case Input::Kind::StartUp: return "start up";
    case Input::Kind::Reset: return "reset";
    case Input::Kind::End: return "end";
  }
  return "end";
}

// The comment has to be a single line: what follows a line break would have no '#' and be read as
// data.
void ReplayWriter::Comment(const std::string& comment) { text_ += "# " + comment + "\n"; }

void ReplayWriter::Sound(bool on) {
  if (!on) text_ += "sound off\n";
}

void ReplayWriter::Setting(const std::string& name, const std::string& value) {
  text_ += "setting " + name + " " + value + "\n";
}

// Writes the time as given, without checking it, so the caller must pass inputs in time order for
// the reader to take them back.
void ReplayWriter::Timed(const TimedInput& timed) {
  text_ += std::to_string(timed.gameMs) + " " + InputWords(timed.input) + "\n";
}

std::string ReplayText(const ReplayScript& script, const std::vector<std::string>& comments) {
  std::string text;
  ReplayWriter writer(text);
  for (const std::string& c : comments) writer.Comment(c);
  writer.Sound(script.sound);
  for (const ReplaySetting& s : script.settings) writer.Setting(s.name, s.value);
  // Goes out 40 to a line: 85 draws make lines of 40, 40 and 5, which the parser joins again.
  writer.Randoms(script.randoms);
  for (const TimedInput timed : script.inputs) writer.Timed(timed);
  return text;
}

}  // namespace vinelark
