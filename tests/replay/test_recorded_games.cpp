// Every recorded game in tests/recorded_games, replayed, must print its expected
// trace byte for byte: these games pin what the game does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay_codec.h"
#include "replay_run.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

// Turns a folder of recordings into test cases: the folder is listed while the tests are
// registered, so a .txt file put there becomes a case with no change to the code. Each recording
// goes through two checks, one that replays it and compares the output with the .trace file of the
// same stem, and one that parses it and writes it back as text. A plain test at the end looks the
// other way, from traces to recordings, so that neither half of a pair can be missing unnoticed.
// The checks compare whole strings; splitting into lines serves the failure messages and the
// dropping of comments.
const fs::path kFolder = VINELARK_RECORDINGS_DIR;

// The extension is given with its dot. A directory iterator promises no order, so the sort is what
// keeps the cases in the same order on every machine.
std::vector<fs::path> FilesEndingIn(const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kFolder)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps line ends as they are, which a byte for byte comparison needs. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A last newline leaves no trace in the result: "a" and "a\n" both give one line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where two traces part, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> e = Lines(expected);
  const std::vector<std::string> a = Lines(actual);
  size_t i = 0;
  while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
  // Takes i by value, so it must be made after the loop has settled it. A trace that has run out
  // at that line is shown as ended, which is how a trace cut short appears.
  auto at = [i](const std::vector<std::string>& lines) {
    return i < lines.size() ? "'" + lines[i] + "'" : std::string("(end of trace)");
  };
  // Called for texts known to differ, so equal lines leave only the line ends: "a\nb" and "a\nb\n"
  // both split into two lines.
  if (i == e.size() && i == a.size()) return "the lines agree; the line ends or the last newline differ";
  return "first difference at line " + std::to_string(i + 1) + "\n  expected: " + at(e) + "\n  replayed: " + at(a);
}

// A type of its own in this namespace lets gtest find the PrintTo below by argument-dependent
// lookup.
struct Recording {
  fs::path path;
};
// Names the file alone in test listings.
void PrintTo(const Recording& r, std::ostream* os) { *os << r.path.filename().string(); }

std::vector<Recording> Recordings() {
  std::vector<Recording> all;
  for (const fs::path& path : FilesEndingIn(".txt")) all.push_back({path});
  return all;
}

class RecordedGame : public ::testing::TestWithParam<Recording> {};

TEST_P(RecordedGame, ReplaysToItsTrace) {
  const fs::path recording = GetParam().path;
  fs::path tracePath = recording;
  tracePath.replace_extension(".trace");
  ASSERT_TRUE(fs::exists(tracePath)) << tracePath << " is missing; see tests/recorded_games/README.md";

  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(ReadAll(recording), script, error)) << error;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReplay(std::move(script), out, err), 0) << err.str();

  const std::string expected = ReadAll(tracePath);
  const std::string actual = out.str();
  if (actual != expected) ADD_FAILURE() << recording.filename() << ": " << FirstDifference(expected, actual);
}

// The codec writes back what it read: every line that says something, byte
// for byte, in its place; only comments and blank lines are not kept.
TEST_P(RecordedGame, WritesBackAsItWasReadApartFromComments) {
  const std::string text = ReadAll(GetParam().path);
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, script, error)) << error;
  std::string saying;
  for (const std::string& line : Lines(text)) {
    // Spaces before the # still make it a comment line. A kept line goes in whole, its leading
    // spaces included, and gets a newline even if the file's last line had none.
    if (line.find_first_not_of(' ') != std::string::npos && line[line.find_first_not_of(' ')] != '#') {
      saying += line + "\n";
    }
  }
  const std::string written = ReplayText(script);
  if (written != saying) ADD_FAILURE() << FirstDifference(saying, written);
}

// gtest takes only letters, digits and underscores here and stops on a name given twice, so
// a-b.txt and a_b.txt could not both be in the folder.
std::string TestName(const ::testing::TestParamInfo<Recording>& info) {
  std::string name = info.param.path.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Folder, RecordedGame, ::testing::ValuesIn(Recordings()), TestName);

// A trace whose recording is gone would pin nothing.
TEST(RecordedGames, EveryTraceHasItsRecording) {
  for (const fs::path& trace : FilesEndingIn(".trace")) {
    fs::path recording = trace;
    recording.replace_extension(".txt");
    EXPECT_TRUE(fs::exists(recording)) << trace << " has no recording beside it";
  }
}

}  // namespace
}  // namespace vinelark
