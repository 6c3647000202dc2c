/*
 * Reads stored numbers and folds setting names by fixed ASCII rules, so the locale plays no part.
 */
#include "settings_text.h"

#include <climits>
#include <cstdint>

namespace vinelark {

bool ParseStoredInteger(const std::string& text, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // The extra 1 lets 2147483648 through for "-2147483648"; without the minus the range check
    // below refuses it. Testing after each digit stops a long text before v can overflow.
    if (v > static_cast<int64_t>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

std::string SettingKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool SameSettingName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && SettingKey(a) == SettingKey(b);
}

}  // namespace vinelark
