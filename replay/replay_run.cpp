#include "replay_run.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "settings_text.h"

namespace vinelark {
namespace {

struct RandomsRanOut {};

// The file's draws, one a call: each yields R mod n.
class FileRandom : public RandomSource {
 public:
  explicit FileRandom(const std::vector<int64_t>& values) : values_(values) {}
  int Next(int n) override {
    if (next_ >= values_.size()) throw RandomsRanOut{};
    const int64_t v = values_[next_++];
    return n <= 1 ? 0 : static_cast<int>(v % n);
  }
  void Reseed() override {}

 private:
  const std::vector<int64_t>& values_;
  size_t next_ = 0;
};

// The file's settings in memory, with the store's rules, and a log of what
// the game did to the outside.
class EventLog : public SoundSink, public SettingsStore {
 public:
  // The file's settings, by lower-cased name.
  explicit EventLog(const std::map<std::string, std::pair<std::string, std::string>>& settings) {
    for (const auto& [key, setting] : settings) values_[key] = setting.second;
  }
  void Play(Sample s) override { events.push_back(std::string("sound ") + SampleName(s)); }
  void StopAll() override { events.push_back("silence"); }
  int ReadInteger(const std::string& name, int defaultValue) override {
    const auto it = values_.find(SettingKey(name));
    int v = 0;
    return it != values_.end() && ParseStoredInteger(it->second, v) ? v : defaultValue;
  }
  void WriteInteger(const std::string& name, int value) override {
    values_[SettingKey(name)] = std::to_string(value);
    events.push_back("write " + name + " " + std::to_string(value));
  }
  std::vector<std::string> events;

 private:
  std::map<std::string, std::string> values_;
};

class Tracer {
 public:
  Tracer(const Engine& engine, EventLog& log, std::ostream& out)
      : engine_(engine), log_(log), out_(out), last_(engine.Screen()) {}

  // Prints what changed during millisecond t.
  void Flush(int64_t t) {
    const Screen& now = engine_.Screen();
    std::vector<std::pair<std::string, std::string>> lines;  // name, rest
    for (SegmentId id = 0; id < kSegmentCount; ++id) {
      if (now.lit[id] != last_.lit[id]) lines.emplace_back(SegmentName(id), now.lit[id] ? "on" : "off");
    }
    for (int p = 1; p <= kDigitPositions; ++p) {
      if (now.digitShown[p] != last_.digitShown[p]) {
        lines.emplace_back(DigitPositionName(p), now.digitShown[p] ? "shown" : "hidden");
      }
      if (now.digitGlyph[p] != last_.digitGlyph[p]) {
        lines.emplace_back(DigitPositionName(p),
                           now.digitGlyph[p] == kBlankGlyph ? std::string("blank") : std::to_string(now.digitGlyph[p]));
      }
    }
    // By name in byte order; a position's shown line stays before its picture.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string stamp = std::to_string(t) + " ";
    for (const auto& [name, rest] : lines) out_ << stamp << name << ' ' << rest << '\n';
    for (const std::string& e : log_.events) out_ << stamp << e << '\n';
    log_.events.clear();
    last_ = now;
  }

  // Forgets what happened since the last flush (a millisecond cut short).
  void Drop() { log_.events.clear(); }

 private:
  const Engine& engine_;
  EventLog& log_;
  std::ostream& out_;
  Screen last_;  // as it stood at the end of the last millisecond printed
};

void Apply(Engine& engine, const ReplayEvent& ev) {
  switch (ev.action) {
    case ReplayAction::KeyDown: engine.FormKeyDown(ev.key); break;
    case ReplayAction::KeyUp: engine.FormKeyUp(ev.key); break;
    case ReplayAction::Power: engine.Puls_GameOnClick(); break;
    case ReplayAction::Game: engine.Puls_GameMouseDown(); break;
    case ReplayAction::StartDown: engine.Puls_StartMouseDown(); break;
    case ReplayAction::StartUp: engine.Puls_StartMouseUp(); break;
    case ReplayAction::Reset: engine.PM_8HiscoreClick(); break;
    case ReplayAction::End: break;
  }
}

}  // namespace

int RunReplay(const ReplayScript& script, std::ostream& out, std::ostream& err) {
  EventLog log(script.settings);
  FileRandom random(script.randoms);
  GameClock clock;
  Engine engine(clock, log, random, log);
  engine.SetSoundOn(true);

  Tracer tracer(engine, log, out);
  int64_t current = 0;  // the millisecond whose changes are being gathered
  auto moveTo = [&](int64_t t) {
    if (t > current) {
      tracer.Flush(current);
      current = t;
    }
  };
  try {
    for (const ReplayEvent& ev : script.events) {
      for (int64_t due = clock.NextDue(); due >= 0 && due <= ev.t; due = clock.NextDue()) {
        moveTo(due);
        clock.FireNext(due);
      }
      clock.AdvanceTo(ev.t);
      moveTo(ev.t);
      if (ev.action == ReplayAction::End) break;
      Apply(engine, ev);
    }
  } catch (const RandomsRanOut&) {
    tracer.Drop();
    out.flush();
    err << "vinelark-replay: the random draws ran out at " << current << " ms\n";
    return 2;
  }
  tracer.Flush(current);
  out.flush();
  return 0;
}

}  // namespace vinelark
