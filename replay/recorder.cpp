#include "recorder.h"

#include "settings_text.h"

namespace vinelark {
namespace {

std::string EventText(const Input& input) {
  switch (input.kind) {
    case Input::Kind::KeyDown: return std::string("key ") + KeyName(input.key) + " down";
    case Input::Kind::KeyUp: return std::string("key ") + KeyName(input.key) + " up";
    case Input::Kind::Power: return "power";
    case Input::Kind::Game: return "game";
    case Input::Kind::StartDown: return "start down";
    case Input::Kind::StartUp: return "start up";
    case Input::Kind::Reset: return "reset";
  }
  return "power";
}

constexpr int kDrawsPerLine = 40;

}  // namespace

void GameRecording::Read(const std::string& name, int value) {
  for (const Setting& s : settings_) {
    if (SameSettingName(s.name, name)) return;
  }
  settings_.push_back({name, value, true});
}

void GameRecording::Written(const std::string& name) {
  for (const Setting& s : settings_) {
    if (SameSettingName(s.name, name)) return;
  }
  settings_.push_back({name, 0, false});
}

void GameRecording::Took(const Input& input, int64_t gameMs) {
  inputs_.push_back(static_cast<uint64_t>(gameMs) << 8 | static_cast<uint64_t>(input.kind) << 4 |
                    static_cast<uint64_t>(input.key));
}

size_t GameRecording::Bytes() const {
  return draws_.capacity() * sizeof(int32_t) + inputs_.capacity() * sizeof(uint64_t) +
         settings_.capacity() * sizeof(Setting);
}

std::string GameRecording::ReplayText(const std::vector<std::string>& comments, int64_t endMs, bool soundOn) const {
  std::string text;
  text.reserve(64 + draws_.size() * 3 + inputs_.size() * 20);
  for (const std::string& c : comments) text += "# " + c + "\n";
  if (!soundOn) text += "sound off\n";
  for (const Setting& s : settings_) {
    if (s.read) text += "setting " + s.name + " " + std::to_string(s.value) + "\n";
  }
  for (size_t i = 0; i < draws_.size(); i += kDrawsPerLine) {
    text += "random";
    for (size_t j = i; j < draws_.size() && j < i + kDrawsPerLine; ++j) text += " " + std::to_string(draws_[j]);
    text += "\n";
  }
  for (const uint64_t packed : inputs_) {
    const Input input{static_cast<Input::Kind>(packed >> 4 & 0xF), static_cast<Key>(packed & 0xF)};
    text += std::to_string(packed >> 8) + " " + EventText(input) + "\n";
  }
  text += std::to_string(endMs) + " end\n";
  return text;
}

int RecordingSettings::ReadInteger(const std::string& name, int defaultValue) {
  const int value = inner_.ReadInteger(name, defaultValue);
  recording_.Read(name, value);
  return value;
}

void RecordingSettings::WriteInteger(const std::string& name, int value) {
  recording_.Written(name);
  inner_.WriteInteger(name, value);
}

int RecordingRandom::Next(int n) {
  const int value = inner_.Next(n);
  recording_.Drew(value);
  return value;
}

}  // namespace vinelark

namespace vinelark {

RecordedRun::RecordedRun(SettingsStore& store, RandomSource& random, SoundSink& sound, const GameClock& clock,
                         std::ostream* trace)
    : settings_(store, recording_), random_(random, recording_), taps_(clock, sound, settings_, trace) {}

RecordedRun::~RecordedRun() = default;

}  // namespace vinelark
