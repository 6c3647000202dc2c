#include "replay_file.h"

#include <cstdio>
#include <sstream>

#include "settings_text.h"

namespace vinelark {
namespace {

// A token from the file as it may be shown in a message: at most 60
// characters, and nothing a terminal would act on.
std::string Shown(const std::string& token) {
  constexpr size_t kLongest = 60;
  std::string out;
  for (size_t i = 0; i < token.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  if (token.size() > kLongest) out += "...";
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A non-negative decimal integer that fits in 63 bits.
bool ParseCount(const std::string& s, int64_t& v) {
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

// Parses "T EVENT" into `ev`; false when the words are not one of the events.
bool ParseTimedEvent(const std::vector<std::string>& w, ReplayEvent& ev) {
  if (!ParseCount(w[0], ev.t)) return false;
  const size_t n = w.size();
  if (n == 2) {
    if (w[1] == "power") ev.action = ReplayAction::Power;
    else if (w[1] == "game") ev.action = ReplayAction::Game;
    else if (w[1] == "reset") ev.action = ReplayAction::Reset;
    else if (w[1] == "end") ev.action = ReplayAction::End;
    else return false;
    return true;
  }
  if (n == 3 && w[1] == "start") {
    if (w[2] == "down") ev.action = ReplayAction::StartDown;
    else if (w[2] == "up") ev.action = ReplayAction::StartUp;
    else return false;
    return true;
  }
  if (n == 4 && w[1] == "key" && ParseKey(w[2], ev.key)) {
    if (w[3] == "down") ev.action = ReplayAction::KeyDown;
    else if (w[3] == "up") ev.action = ReplayAction::KeyUp;
    else return false;
    return true;
  }
  return false;
}

}  // namespace

bool ParseReplay(std::istream& in, ReplayScript& script, std::string& error) {
  script = ReplayScript{};
  std::string line;
  int64_t number = 0;
  int64_t lastT = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "setting") {
      if (w.size() != 3) return fail("expected 'setting NAME VALUE'");
      // A name given again keeps its first spelling and takes the new value.
      auto [it, added] = script.settings.try_emplace(SettingKey(w[1]), w[1], w[2]);
      if (!added) it->second.second = w[2];
      continue;
    }
    if (w[0] == "sound") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("expected 'sound on' or 'sound off'");
      script.sound = w[1] == "on";
      continue;
    }
    if (w[0] == "random") {
      if (w.size() < 2) return fail("expected 'random R1 R2 ...'");
      for (size_t i = 1; i < w.size(); ++i) {
        int64_t v = 0;
        if (!ParseCount(w[i], v)) return fail("'" + Shown(w[i]) + "' is not a non-negative integer");
        script.randoms.push_back(v);
      }
      continue;
    }
    ReplayEvent ev;
    if (w.size() < 2 || !ParseTimedEvent(w, ev)) return fail("not a setting, sound, random or timed event line");
    // A later time would have the clock run for ages of timer ticks.
    if (ev.t > kReplayLastMs)
      return fail("time " + w[0] + " is beyond 24 hours (" + std::to_string(kReplayLastMs) + " ms)");
    if (ev.t < lastT) return fail("time " + w[0] + " is earlier than the line before");
    lastT = ev.t;
    script.events.push_back(ev);
  }
  if (in.bad()) {
    error = "cannot be read after line " + std::to_string(number);
    return false;
  }
  return true;
}

bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error) {
  std::istringstream in(text);
  return ParseReplay(in, script, error);
}

}  // namespace vinelark
