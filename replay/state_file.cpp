/*
 * Writes and reads a saved state as recorded-game text between a first line with the rules version
 * and a last line with a check sum. StateText gathers the comments, has the recording write the
 * text and seals it; ReadState checks both lines before it parses the rest. ReadStateInfo and
 * SlotCaption need only the head of the file, so they leave the sum unchecked.
 */
#include "state_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "engine.h"
#include "recorder.h"
#include "saved_game.h"

namespace vinelark {

namespace {

const std::string kFirstWords = "# Vinelark state, rules ";
const std::string kSumWords = "# sum ";

// FNV-1a: any changed byte changes it.
uint32_t Sum(const std::string& text, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) {
    // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and the
    // sum would differ between platforms.
    h ^= static_cast<unsigned char>(text[i]);
    h *= 16777619u;
  }
  return h;
}

std::string SumLine(uint32_t sum) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%08" PRIx32, sum);
  return kSumWords + buffer + "\n";
}

}  // namespace

int StateSlotOf(int stored) { return std::clamp(stored, 1, kStateSlots); }

// These lines carry no "# ", but the readers look for it in front; a change of wording here needs
// the same change in kFirstWords and ReadStateInfo.
std::vector<std::string> StateComments(const StateInfo& info) {
  return {"Vinelark state, rules " + std::to_string(kRulesVersion),
          std::string("game ") + info.game + ", score " + std::to_string(info.score), "saved " + info.saved};
}

// The text must end with a line break, or ReadState will not accept the sum line as a line of its
// own.
std::string SealState(std::string text) {
  const uint32_t sum = Sum(text, text.size());
  return text + SumLine(sum);
}

bool ReadStateInfo(const std::string& head, StateInfo& info) {
  info = StateInfo();
  if (head.compare(0, kFirstWords.size(), kFirstWords) != 0) return false;
  std::istringstream lines(head);
  for (std::string line; std::getline(lines, line) && line.rfind('#', 0) == 0;) {
    char game = 0;
    int score = 0;
    // Both values must match, so a line cut off before its score leaves the defaults.
    if (std::sscanf(line.c_str(), "# game %c, score %d", &game, &score) == 2) {
      info.game = game;
      info.score = score;
    } else if (line.rfind("# saved ", 0) == 0) {
      info.saved = line.substr(8);
    }
  }
  return true;
}

bool ReadState(const std::string& bytes, ReplayScript& script, StateInfo& info, std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return false;
  }
  if (bytes.compare(0, kFirstWords.size(), kFirstWords) != 0) {
    error = "it is not a saved state of this game";
    return false;
  }
  const size_t lineEnd = bytes.find('\n');
  const std::string rules =
      bytes.substr(kFirstWords.size(), lineEnd == std::string::npos ? std::string::npos : lineEnd - kFirstWords.size());
  // Compared before the sum, so a state of other rules is reported as that even when it is damaged
  // too.
  if (rules != std::to_string(kRulesVersion)) {
    error = "it was made by a different version of the game's rules (" + rules.substr(0, 20) + "; this one plays " +
            std::to_string(kRulesVersion) + ")";
    return false;
  }
  // The sum line is the last, whole line.
  const size_t sumAt = bytes.rfind(kSumWords);
  if (sumAt == std::string::npos || (sumAt > 0 && bytes[sumAt - 1] != '\n') || bytes.back() != '\n' ||
      bytes.find('\n', sumAt) != bytes.size() - 1) {
    error = "it is cut short: its last line is missing";
    return false;
  }
  // The line is compared as text, not as a number: a sum of 0x1a2b must read 00001a2b.
  if (bytes.compare(sumAt, std::string::npos, SumLine(Sum(bytes, sumAt))) != 0) {
    error = "it is damaged: its check sum does not match what it holds";
    return false;
  }
  std::string parseError;
  if (!ParseReplay(bytes.substr(0, sumAt), script, parseError)) {
    error = "it is damaged: " + parseError;
    return false;
  }
  ReadStateInfo(bytes.substr(0, sumAt), info);
  return true;
}

std::string StateText(const GameRecording& recording, const EngineFields& s, int64_t now, const std::string& saved) {
  StateInfo info;
  info.game = GameLetter(s);
  info.score = ShownScore(s);
  info.saved = saved;
  return SealState(recording.ReplayText(StateComments(info), now, s.SoundOn));
}

std::string SlotCaption(int slot, const std::string* head) {
  const std::string number = std::to_string(slot) + ": ";
  if (head == nullptr) return number + "empty";
  StateInfo info;
  if (!ReadStateInfo(*head, info)) return number + "not a state";
  return number + "game " + info.game + ", score " + std::to_string(info.score) + ", " + info.saved;
}

}  // namespace vinelark
