#include "replay_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "headless.h"

namespace vinelark {
namespace {

struct RandomsRanOut {};

class EventLog : public SoundSink, public SettingsStore {
 public:
  explicit EventLog(MemorySettings& store) : store_(store) {}
  void Play(Sample s) override { events.push_back(std::string("sound ") + SampleName(s)); }
  void StopAll() override { events.push_back("silence"); }
  int ReadInteger(const std::string& name, int defaultValue) override {
    return store_.ReadInteger(name, defaultValue);
  }
  void WriteInteger(const std::string& name, int value) override {
    store_.WriteInteger(name, value);
    events.push_back("write " + name + " " + std::to_string(value));
  }
  std::vector<std::string> events;

 private:
  MemorySettings& store_;
};

class Tracer {
 public:
  Tracer(const RecordingDisplay& display, EventLog& log, std::ostream& out)
      : display_(display), log_(log), out_(out), last_(display) {}

  // Prints what changed during millisecond t.
  void Flush(int64_t t) {
    const RecordingDisplay& now = display_;
    std::vector<std::pair<std::string, std::string>> lines;  // name, rest
    for (SegmentId id = 0; id < kSegmentCount; ++id) {
      if (now.IsLit(id) != last_.IsLit(id)) lines.emplace_back(SegmentName(id), now.IsLit(id) ? "on" : "off");
    }
    for (int p = 1; p <= kDigitPositions; ++p) {
      if (now.DigitShown(p) != last_.DigitShown(p)) {
        lines.emplace_back(DigitPositionName(p), now.DigitShown(p) ? "shown" : "hidden");
      }
      if (now.DigitGlyph(p) != last_.DigitGlyph(p)) {
        lines.emplace_back(DigitPositionName(p),
                           now.DigitGlyph(p) == kBlankGlyph ? std::string("blank") : std::to_string(now.DigitGlyph(p)));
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
  const RecordingDisplay& display_;
  EventLog& log_;
  std::ostream& out_;
  RecordingDisplay last_;  // as it stood at the end of the last millisecond printed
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
  MemorySettings store;
  for (const auto& [key, setting] : script.settings) store.SetText(setting.first, setting.second);
  EventLog log(store);
  ScriptedRandom random(script.randoms);
  random.SetOnEmpty([] { throw RandomsRanOut{}; });
  RecordingDisplay display;
  VirtualClock clock;
  Engine engine(display, clock, log, random);
  engine.SetSoundSink(&log);
  engine.SoundOn = true;
  clock.SetTickHandler([&](TimerId id) { engine.OnTimer(id); });

  Tracer tracer(display, log, out);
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
