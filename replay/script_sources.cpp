/*
 * Feeds a game settings and random draws from memory. Settings are found by SettingKey and held as
 * text, parsed only when read; draws are taken from a list in order, and asking past its end
 * raises a flag that stays up.
 */
#include "script_sources.h"

#include "settings_text.h"

namespace vinelark {

ScriptSettings::ScriptSettings(const std::vector<ReplaySetting>& settings) {
  for (const ReplaySetting& s : settings) SetText(s.name, s.value);
}

int ScriptSettings::ReadInteger(const std::string& name, int defaultValue) {
  const auto found = values_.find(SettingKey(name));
  int v = 0;
  if (found == values_.end() || !ParseStoredInteger(found->second.second, v)) return defaultValue;
  return v;
}

void ScriptSettings::WriteInteger(const std::string& name, int value) {
  writes_.emplace_back(name, value);
  SetText(name, std::to_string(value));
}

void ScriptSettings::SetText(const std::string& name, const std::string& text) {
  // An existing entry keeps its first spelling; only its text is replaced.
  auto [it, added] = values_.try_emplace(SettingKey(name), name, text);
  if (!added) it->second.second = text;
}

bool ScriptSettings::Has(const std::string& name) const { return values_.count(SettingKey(name)) != 0; }

std::string ScriptSettings::Text(const std::string& name) const {
  const auto found = values_.find(SettingKey(name));
  return found != values_.end() ? found->second.second : std::string();
}

int ScriptRandom::Next(int n) {
  int64_t v = fallback_;
  if (next_ < values_.size()) {
    v = values_[next_++];
  } else {
    ranOut_ = true;
  }
  // Tested after the draw is taken, so a call with n of 1 or less still uses one up.
  if (n <= 1) return 0;
  // A draw of -7 with n = 5 gives 7 % 5 = 2.
  if (v < 0) v = -v;
  return static_cast<int>(v % n);
}

}  // namespace vinelark
