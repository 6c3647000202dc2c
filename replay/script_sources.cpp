#include "script_sources.h"

#include "settings_text.h"

namespace vinelark {
ScriptSettings::ScriptSettings(const ReplaySettings& settings) {
  for (const auto& [key, setting] : settings) values_[key] = setting.second;
}

int ScriptSettings::ReadInteger(const std::string& name, int defaultValue) {
  const auto it = values_.find(SettingKey(name));
  int v = 0;
  return it != values_.end() && ParseStoredInteger(it->second, v) ? v : defaultValue;
}

void ScriptSettings::WriteInteger(const std::string& name, int value) {
  values_[SettingKey(name)] = std::to_string(value);
}

int ScriptRandom::Next(int n) {
  if (next_ >= values_.size()) {
    ranOut_ = true;
    return 0;
  }
  const int64_t v = values_[next_++];
  return n <= 1 ? 0 : static_cast<int>(v % n);
}

Input InputOf(const ReplayEvent& event) {
  switch (event.action) {
    case ReplayAction::KeyDown: return {Input::Kind::KeyDown, event.key};
    case ReplayAction::KeyUp: return {Input::Kind::KeyUp, event.key};
    case ReplayAction::Game: return {Input::Kind::Game};
    case ReplayAction::StartDown: return {Input::Kind::StartDown};
    case ReplayAction::StartUp: return {Input::Kind::StartUp};
    case ReplayAction::Reset: return {Input::Kind::Reset};
    case ReplayAction::Power:
    case ReplayAction::End: break;
  }
  return {Input::Kind::Power};
}

int64_t EndOf(const ReplayScript& script) {
  for (const ReplayEvent& ev : script.events) {
    if (ev.action == ReplayAction::End) return ev.t;
  }
  return script.events.empty() ? 0 : script.events.back().t;
}

}  // namespace vinelark
