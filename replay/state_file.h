// A saved state: a recorded game up to a moment, in the recorded-game
// format (so the replay program reads it), with a first line naming the
// game's rules and a last line holding a check sum of all before it, so a
// damaged, cut short or foreign file is told apart from a state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay_codec.h"

namespace vinelark {

// The user keeps states in this many slots, numbered from 1.
inline constexpr int kStateSlots = 5;
// A slot's caption reads no more of its file than this.
inline constexpr int kStateHeadBytes = 1024;

// The slot a stored "StateSlot" names, within 1..kStateSlots.
int StateSlotOf(int stored);

// What a slot shows of its state.
struct StateInfo {
  char game = 'A';
  int score = 0;
  std::string saved;  // date and time, as written
};

// The comment lines a state starts with, the first naming the rules.
std::vector<std::string> StateComments(const StateInfo& info);
// The replay text with its check sum line appended.
std::string SealState(std::string text);

class GameRecording;
struct EngineFields;
// The whole state file of a game recorded up to game millisecond now, as
// the engine stands then; saved is the date and time its slot shows.
std::string StateText(const GameRecording& recording, const EngineFields& s, int64_t now, const std::string& saved);
// What the first lines of a state say of it (its file's start is enough);
// false when they are not a state's.
bool ReadStateInfo(const std::string& head, StateInfo& info);
// A slot's menu caption, from the first bytes of its file (nullptr: there
// is none): "2: game A, score 12, 2026-12-30 21:41", "2: empty".
std::string SlotCaption(int slot, const std::string* head);
// Reads a state's bytes: false with the reason, in words a user reads
// after the file's name, when the file is empty, not a state, cut short,
// damaged, or made by other rules.
bool ReadState(const std::string& bytes, ReplayScript& script, StateInfo& info, std::string& error);

}  // namespace vinelark
