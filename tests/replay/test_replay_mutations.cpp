// Recorded games mutated at random (bytes flipped, inserted and cut, lines
// doubled, swapped and dropped, numbers made huge, a line made far too
// long) are read and, when they read, replayed: every one either plays or
// is refused with its line number, and nothing else happens (under the
// sanitizers, no memory fault and no undefined behaviour).
//
// Environment:
//   VINELARK_MUTATIONS=n       mutated files (default 600)
//   VINELARK_MUTATION_SEED=n   the first seed (default 1)
// scripts/replay_mutations.sh runs many more this way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "replay_codec.h"
#include "replay_run.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

// Each seed drives one generator from the choice of a recording to its last mutation, so the seed
// named in a failure brings the same text back, given the same recordings and build. The
// recordings are loaded once, and each pass damages a copy of one and hands it to ParseReplay;
// only a script that parses goes on to RunReplay. Mutations of whole lines split the text, change
// the list and join it again.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::vector<std::string> Games() {
  std::vector<std::string> games;
  for (const auto& entry : fs::directory_iterator(VINELARK_RECORDINGS_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    games.push_back(text.str());
  }
  // Directory order is unspecified; sorting by content keeps an index, and so a seed, on the same
  // game.
  std::sort(games.begin(), games.end());
  return games;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Every line gets a newline, even a last one that had none: "a\nb" comes back from Joined as
  // "a\nb\n".
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l;
  return text;
}

std::string Mutated(std::string text, std::mt19937_64& rng) {
  // Gives 0 to n - 1, and 0 for an empty range, which would otherwise divide by zero.
  auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
  const int steps = 1 + static_cast<int>(pick(3));
  for (int s = 0; s < steps; ++s) {
    switch (pick(9)) {
      case 0:
        // Flips a single bit: bit 3 turns '1' (0x31) into '9' (0x39).
        if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1: text.insert(pick(text.size() + 1), 1, static_cast<char>(rng())); break;
      case 2:
        // Takes out 1 to 64 bytes, fewer when the text ends first, as erase stops there.
        if (!text.empty()) text.erase(pick(text.size()), 1 + pick(64));
        break;
      case 3: {
        std::vector<std::string> lines = Lines(text);
        if (!lines.empty()) lines.insert(lines.begin() + pick(lines.size()), lines[pick(lines.size())]);
        text = Joined(lines);
        break;
      }
      case 4: {
        std::vector<std::string> lines = Lines(text);
        if (lines.size() > 1) std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
        text = Joined(lines);
        break;
      }
      case 5: {
        std::vector<std::string> lines = Lines(text);
        if (!lines.empty()) lines.erase(lines.begin() + pick(lines.size()));
        text = Joined(lines);
        break;
      }
      case 6: {  // a number made huge, negative or long
        static const char* const kNumbers[] = {"9223372036854775807",
                                               "1234567890123456789",
                                               "-1",
                                               "86400001",
                                               "86400000",
                                               "999999999999999999",
                                               "0",
                                               "255"};
        // The search may start inside a number, and then only its tail is replaced: "1234" entered
        // at index 2 becomes "12255" with "255". Empty text, or no digit from there on, leaves the
        // text alone.
        const size_t at = text.find_first_of("0123456789", pick(text.size()));
        if (at != std::string::npos) {
          const size_t end = text.find_first_not_of("0123456789", at);
          text.replace(at, (end == std::string::npos ? text.size() : end) - at, kNumbers[pick(8)]);
        }
        break;
      }
      case 7:  // a line far too long, now and then
        // One time in 40, at least 1048576 digits go in at any byte. No newline comes with them,
        // so they lengthen the line they land in.
        if (pick(40) == 0) text.insert(pick(text.size() + 1), "random " + std::string((1 << 20) + pick(4096), '1'));
        break;
      case 8: text.resize(pick(text.size() + 1)); break;
    }
  }
  return text;
}

TEST(ReplayMutations, EachPlaysOrIsRefusedWithItsLineNumber) {
  const std::vector<std::string> games = Games();
  // The loop takes a remainder by games.size(), so it must not be reached with no recordings.
  ASSERT_FALSE(games.empty());
  const long count = EnvNumber("VINELARK_MUTATIONS", 600);
  const long first = EnvNumber("VINELARK_MUTATION_SEED", 1);
  long read = 0, refused = 0;
  for (long seed = first; seed < first + count; ++seed) {
    // A fresh generator per seed lets one failure be rerun alone, with that seed as the first and
    // a count of 1.
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    const std::string text = Mutated(games[rng() % games.size()], rng);
    ReplayScript script;
    std::string error;
    if (!ParseReplay(text, script, error)) {
      ++refused;
      // rfind from position 0 can match only at the start, so the message has to begin with "line
      // ".
      ASSERT_EQ(error.rfind("line ", 0), 0u) << "seed " << seed << ": " << error;
      continue;
    }
    ++read;
    std::ostringstream out, err;
    const int status = RunReplay(std::move(script), out, err);
    ASSERT_TRUE(status == 0 || status == 2) << "seed " << seed << ": " << err.str();
  }
  std::printf("%ld mutated files: %ld replayed, %ld refused\n", count, read, refused);
}

}  // namespace
}  // namespace vinelark
