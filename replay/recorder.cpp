#include "recorder.h"

#include "settings_text.h"

namespace vinelark {

namespace {

// Every n the game draws with is at most 12, and this is a multiple of each
// of them: a draw reduced by it gives the same results.
constexpr int64_t kEveryDrawWidth = 27720;

}  // namespace

void GameRecording::Read(const std::string& name, int value) {
  for (const Setting& s : settings_) {
    if (SameSettingName(s.name, name)) return;
  }
  settings_.push_back({name, std::to_string(value), true});
  store_.SetText(name, std::to_string(value));
}

void GameRecording::Written(const std::string& name, int value) {
  store_.WriteInteger(name, value);
  for (const Setting& s : settings_) {
    if (SameSettingName(s.name, name)) return;
  }
  settings_.push_back({name, std::string(), false});
}

void GameRecording::Cut(size_t draws, size_t inputs, const ScriptSettings& store) {
  if (draws < draws_.size()) draws_.resize(draws);
  if (inputs < inputs_.size()) inputs_.resize(inputs);
  store_ = store;
  rewritten_ = true;
}

void GameRecording::Adopt(const ReplayScript& script, size_t draws, size_t inputs, const ScriptSettings& store) {
  settings_.clear();
  for (const ReplaySetting& s : script.settings) {
    bool known = false;
    for (Setting& kept : settings_) {
      if (SameSettingName(kept.name, s.name)) {
        kept.value = s.value;
        known = true;
      }
    }
    if (!known) settings_.push_back({s.name, s.value, true});
  }
  draws_.clear();
  for (size_t i = 0; i < draws && i < script.randoms.size(); ++i) {
    const int64_t v = script.randoms[i];
    draws_.push_back(
        static_cast<int32_t>(v >= 0 && v <= INT32_MAX ? v : (v < 0 ? -(v % kEveryDrawWidth) : v % kEveryDrawWidth)));
  }
  inputs_.clear();
  for (size_t i = 0; i < inputs && i < script.inputs.size(); ++i) inputs_.push_back(script.inputs[i]);
  store_ = store;
  rewritten_ = true;
}

size_t GameRecording::Bytes() const {
  return draws_.capacity() * sizeof(int32_t) + inputs_.capacity() * sizeof(TimedInput) +
         settings_.capacity() * sizeof(Setting);
}

ReplayScript GameRecording::Script(int64_t endMs, bool soundOn) const {
  ReplayScript script;
  script.sound = soundOn;
  for (const Setting& s : settings_) {
    if (s.read) script.settings.push_back({s.name, s.value});
  }
  for (const int32_t draw : draws_) script.randoms.push_back(draw);
  for (const TimedInput& timed : inputs_) script.inputs.push_back(timed);
  script.inputs.push_back({endMs, {Input::Kind::End}});
  return script;
}

std::string GameRecording::ReplayText(const std::vector<std::string>& comments, int64_t endMs, bool soundOn) const {
  std::string text;
  text.reserve(64 + draws_.size() * 3 + inputs_.size() * 20);
  ReplayWriter writer(text);
  for (const std::string& c : comments) writer.Comment(c);
  writer.Sound(soundOn);
  for (const Setting& s : settings_) {
    if (s.read) writer.Setting(s.name, s.value);
  }
  writer.Randoms(draws_);
  for (const TimedInput& timed : inputs_) writer.Timed(timed);
  writer.Timed({endMs, {Input::Kind::End}});
  return text;
}

int RecordingSettings::ReadInteger(const std::string& name, int defaultValue) {
  if (recording_.Rewritten() && recording_.Knows(name)) return recording_.ReadKept(name, defaultValue);
  const int value = inner_.ReadInteger(name, defaultValue);
  recording_.Read(name, value);
  return value;
}

void RecordingSettings::WriteInteger(const std::string& name, int value) {
  recording_.Written(name, value);
  if (recording_.Rewritten() && value != 0 && value < inner_.ReadInteger(name, value)) return;
  inner_.WriteInteger(name, value);
}

int RecordingRandom::Next(int n) {
  const int value = inner_.Next(n);
  recording_.Drew(value);
  return value;
}

}  // namespace vinelark
