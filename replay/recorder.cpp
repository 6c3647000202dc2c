/*
 * Passes the engine's settings calls and random draws on to the real store and source, noting each
 * result in one GameRecording on the way back. ReplayText later turns those notes into a file that
 * starts a replay from the same values.
 */
#include "recorder.h"

#include "settings_text.h"

namespace vinelark {

// An entry left by Written blocks this too: the replay makes that write itself, so the file needs
// no line. Read 3, write 5, read 5 keeps only the 3.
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

size_t GameRecording::Bytes() const {
  return draws_.capacity() * sizeof(int32_t) + inputs_.capacity() * sizeof(TimedInput) +
         settings_.capacity() * sizeof(Setting);
}

std::string GameRecording::ReplayText(const std::vector<std::string>& comments, int64_t endMs, bool soundOn) const {
  std::string text;
  text.reserve(64 + draws_.size() * 3 + inputs_.size() * 20);
  ReplayWriter writer(text);
  for (const std::string& c : comments) writer.Comment(c);
  writer.Sound(soundOn);
  for (const Setting& s : settings_) {
    if (s.read) writer.Setting(s.name, std::to_string(s.value));
  }
  writer.Randoms(draws_);
  for (const TimedInput& timed : inputs_) writer.Timed(timed);
  // endMs must not lie before the last input, since the reader refuses a time that goes backwards.
  writer.Timed({endMs, {Input::Kind::End}});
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
