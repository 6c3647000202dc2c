// How a settings value's stored text reads, and how names compare: the rules
// every settings store keeps, whatever holds the values.
#pragma once

#include <string>

namespace vinelark {

// Stored text of a settings value read as a decimal 32-bit integer with an
// optional sign; false for anything else (empty, blanks, "5x", "1e3",
// out of range).
bool ParseStoredInteger(const std::string& text, int& value);
// A settings name with ASCII letters lower-cased: names equal ignoring case
// have the same key.
std::string SettingKey(const std::string& name);
// Case-insensitive equality of settings names (ASCII).
bool SameSettingName(const std::string& a, const std::string& b);

}  // namespace vinelark
