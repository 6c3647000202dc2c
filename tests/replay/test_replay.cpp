// Recorded games replayed headless: the trace format and the timings of the
// scenes, the first faller and the time bar.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay_codec.h"
#include "replay_run.h"

namespace vinelark {
namespace {

// Tests replaying at two levels. Many tests hand a recording's text to Replay(), which parses and
// runs it inside the test process and gathers exit status, trace lines and error text in a Result;
// LinesAt() and Has() then pick out what happened at a given millisecond. The others run the built
// program through the shell and judge its exit status and what it wrote to files in a temporary
// folder, which carries the process id in its name so that test processes running side by side do
// not share it. Both levels use 0 for a full replay and 2 for input that is refused.
struct Result {
  int status = 0;
  std::vector<std::string> lines;
  std::string err;
};

// The text is parsed to its end before anything runs, so a bad line anywhere leaves lines empty
// and status 2. When the run itself fails, the lines traced up to then are still collected, which
// the test of running out of draws relies on.
Result Replay(const std::string& text) {
  Result r;
  ReplayScript script;
  std::string error;
  if (!ParseReplay(text, script, error)) {
    r.status = 2;
    r.err = error;
    return r;
  }
  std::ostringstream out;
  std::ostringstream err;
  r.status = RunReplay(std::move(script), out, err);
  r.err = err.str();
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// The stamp includes the space after the time, so asking for 100 does not also match a line at
// 1000. The lines come back in trace order without their time; an empty result means that nothing
// was traced at that millisecond.
std::vector<std::string> LinesAt(const Result& r, int64_t t) {
  std::vector<std::string> out;
  const std::string stamp = std::to_string(t) + " ";
  for (const auto& l : r.lines) {
    if (l.rfind(stamp, 0) == 0) out.push_back(l.substr(stamp.size()));
  }
  return out;
}

// Compares the whole line, so the caller must put the time in front.
bool Has(const Result& r, const std::string& line) {
  return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
}

// Ones(3) gives "random 1 1 1" and a newline: three draws of 1 for the game to use up.
std::string Ones(int n) {
  std::string s = "random";
  for (int i = 0; i < n; ++i) s += " 1";
  return s + "\n";
}

// Power on at 0, start held from 100 to 200: the start sequence's poses at
// 2800, 200, 370 and 1000 ms, then the climb; its first movement tick 600 ms
// later throws the opening faller.
TEST(Replay, TheStartSequenceAndTheOpeningFaller) {
  // Two draws are enough up to 5200; with a single one the replay stops at 5170, as a test further
  // down shows.
  const Result r = Replay(
      "# start a game A\n"
      "random 1 1   # no throw by the draw; the empty field throws a roller\n"
      "0 power\n100 start down\n200 start up\n5200 end\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Whole lists are compared, so the order within a millisecond is pinned too. In the lists of
  // this test the pictures stand in order of name, with the sound after them.
  const std::vector<std::string> positionsShown = {"Im_NumPos1 shown", "Im_NumPos2 shown", "Im_NumPos3 shown",
                                                   "Im_NumPos4 shown", "Im_NumPos5 shown"};
  std::vector<std::string> at0 = positionsShown;
  at0.push_back("Im_NumPos5 0");
  EXPECT_EQ(LinesAt(r, 0), at0);
  EXPECT_EQ(LinesAt(r, 100),
            (std::vector<std::string>{"Im_Life1 on", "Im_NumPos1 0", "Im_NumPos2 0", "Im_NumPos3 0", "Im_NumPos4 0"}));
  EXPECT_EQ(LinesAt(r, 200),
            (std::vector<std::string>{"Im_Life1 off", "Im_Monkey2 on", "Im_NumPos1 hidden", "Im_NumPos2 hidden",
                                      "Im_NumPos3 hidden", "Im_NumPos4 hidden", "Im_NumPos5 hidden", "sound Start"}));
  // Each time is the one before plus the length of a pose: 200 + 2800 = 3000, then + 200 = 3200, +
  // 370 = 3570 and + 1000 = 4570, where the climb begins.
  EXPECT_EQ(LinesAt(r, 3000), (std::vector<std::string>{"Im_Monkey2 off", "Im_Monkey3 on"}));
  EXPECT_EQ(LinesAt(r, 3200), (std::vector<std::string>{"Im_Monkey3 off", "Im_Monkey4 on"}));
  EXPECT_EQ(LinesAt(r, 3570), (std::vector<std::string>{"Im_Monkey4 off", "Im_Monkey5 on", "Im_Woman1 on"}));
  // Positions 1 to 4 still held the 0 they got at 100 ms, so each is shown and then blanked.
  // Position 5 has kept its 0 since power on and is meant to keep it, so it has a shown line and
  // no other.
  EXPECT_EQ(LinesAt(r, 4570),
            (std::vector<std::string>{"Im_Bonus1 on", "Im_Bonus2 on", "Im_Bonus3 on", "Im_Bonus4 on", "Im_BonusN5 on",
                                      "Im_Life1 on", "Im_Life2 on", "Im_Man1101 on", "Im_NumPos1 shown",
                                      "Im_NumPos1 blank", "Im_NumPos2 shown", "Im_NumPos2 blank", "Im_NumPos3 shown",
                                      "Im_NumPos3 blank", "Im_NumPos4 shown", "Im_NumPos4 blank", "Im_NumPos5 shown"}));
  EXPECT_EQ(LinesAt(r, 4870), std::vector<std::string>{});  // tick 1 blinks the sign dark: no change
  EXPECT_EQ(LinesAt(r, 5170),
            (std::vector<std::string>{"Im_Monkey5 off", "Im_Monkey6 on", "Im_Rubber0205 on", "Im_Woman2 on"}));
  // The replay runs on to 5200, but reaching the end adds no line of its own.
  EXPECT_EQ(r.lines.back(), "5170 Im_Woman2 on");
}

// The draws must last until 70000 ms, or the replay would stop with status 2. The end lies after
// the last event checked, which comes at 4570 + 62400 + 1280 = 68250.
TEST(Replay, TheTimeBarRunsOutWhileTheManWaitsOnAStub) {
  // Climb at 4570; LEFT to (9,1), UP onto the stub at (8,1), where no
  // rubber can reach him.
  const Result r = Replay(Ones(600) +
                          "0 power\n100 start down\n200 start up\n"
                          "4600 key Left down\n4650 key Left up\n5000 key Up down\n5050 key Up up\n"
                          "70000 end\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LinesAt(r, 4600), (std::vector<std::string>{"Im_Man0901 on", "Im_Man1101 off", "sound Move"}));
  EXPECT_EQ(LinesAt(r, 5000), (std::vector<std::string>{"Im_Man0801 on", "Im_Man0901 off", "sound MoveUp"}));
  // The offsets added to this are multiples of the 300 ms tick: 14400 is tick 48, 33600 tick 112,
  // 53400 tick 178, 53700 tick 179 and 62400 tick 208. A step of the bar shows as two lines at the
  // same millisecond, the new segment on and the old one off.
  const int64_t climb = 4570;
  EXPECT_TRUE(Has(r, std::to_string(climb + 14400) + " Im_BonusN4 on"));
  EXPECT_TRUE(Has(r, std::to_string(climb + 14400) + " Im_BonusN5 off"));
  EXPECT_TRUE(Has(r, std::to_string(climb + 33600) + " Im_BonusN3 on"));
  EXPECT_TRUE(Has(r, std::to_string(climb + 33600) + " Im_BonusN4 off"));
  // Warned from tick 176; the segment goes dark on even ticks from 178.
  EXPECT_TRUE(Has(r, std::to_string(climb + 53400) + " Im_BonusN3 off"));
  // Tick 179 is odd, so the warned segment is lit again.
  EXPECT_TRUE(Has(r, std::to_string(climb + 53700) + " Im_BonusN3 on"));
  int misses = 0;
  // Counted over the whole trace, whatever the time. Has() alone would prove that a miss came at
  // tick 208, but not that there was no other before or after it.
  for (const auto& l : r.lines) misses += l.find(" sound Miss") != std::string::npos ? 1 : 0;
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(Has(r, std::to_string(climb + 62400) + " sound Miss"));
  EXPECT_TRUE(Has(r, std::to_string(climb + 62400 + 330) + " Im_Miss on"));
  EXPECT_TRUE(Has(r, std::to_string(climb + 62400 + 1280) + " Im_Miss off"));
}

// The value junk is no error: a setting's value is not checked for being a number when the text is
// read.
TEST(Replay, SettingsAreReadAtStartAndWritesAreTraced) {
  const Result r = Replay(
      "setting hiscorea 123\nsetting HiScoreB junk\n"
      "0 power\n10 start down\n20 start up\n30 reset\n40 game\n50 start down\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The setting was written as hiscorea and is still found, so the case of a name does not matter.
  // Its 123 fills positions 1 to 4 as 0, 1, 2, 3.
  EXPECT_EQ(LinesAt(r, 10),
            (std::vector<std::string>{"Im_Life1 on", "Im_NumPos1 0", "Im_NumPos2 1", "Im_NumPos3 2", "Im_NumPos4 3"}));
  // A write is traced under the game's own spelling of the name, not the one in the setting line.
  // Both scores are written, whichever game was played.
  EXPECT_EQ(LinesAt(r, 30), (std::vector<std::string>{"write HiScoreA 0", "write HiScoreB 0"}));
  // Game B during the start sequence: pressing start does nothing then.
  EXPECT_EQ(LinesAt(r, 40), std::vector<std::string>{});
  EXPECT_EQ(LinesAt(r, 50), std::vector<std::string>{});
}

TEST(Replay, ChangesUndoneWithinTheSameMillisecondPrintNothing) {
  const Result r = Replay("0 power\n0 power\n");
  ASSERT_EQ(r.status, 0);
  // A single power would also print "Im_NumPos5 0", as the first test shows. Here the second power
  // takes that digit away within the same millisecond, so no line tells of it. The positions stay
  // shown, and the silence comes from switching off.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"0 Im_NumPos1 shown", "0 Im_NumPos2 shown", "0 Im_NumPos3 shown",
                                               "0 Im_NumPos4 shown", "0 Im_NumPos5 shown", "0 silence"}));
}

// The single draw does not see the game through its tick at 5170. The error names that time, and
// nothing of the half-done millisecond is printed: the trace ends with the lines of 4570.
TEST(Replay, RunningOutOfDrawsStopsAtTheLastCompletedMillisecond) {
  const Result r = Replay("random 1\n0 power\n100 start down\n200 start up\n9000 end\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("5170"), std::string::npos) << r.err;
  // Must stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back().rfind("4570 ", 0), 0u);
}

class BadLine : public ::testing::TestWithParam<const char*> {};

TEST_P(BadLine, IsRefusedWithItsLineNumberAndNothingIsReplayed) {
  const Result r = Replay(std::string("# fine\n0 power\n\n") + GetParam() + "\n100 power\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
  EXPECT_TRUE(r.lines.empty());
}

// The time 86400001 is one millisecond past a day, 24 * 60 * 60 * 1000 = 86400000. Unlike the
// names of settings, key names are read with their case, so left is refused where Left is taken. A
// random line needs at least one number, and a sound line needs on or off with nothing after it.
INSTANTIATE_TEST_SUITE_P(Lines, BadLine,
                         ::testing::Values("50 jump", "50 key left down", "50 key Left", "50 start",
                                           "50 start sideways", "-5 power", "5x power", "random", "random 1 -2",
                                           "random 1 x", "setting HiScoreA", "setting A 1 2", "power", "0 power extra",
                                           "10 reset now", "86400001 end", "999999999999999999 end", "sound",
                                           "sound maybe", "sound off now"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // The line in letters, digits and underscores.
                           std::string name = info.param;
                           // "-5 power" becomes _5_power. Names must stay different after this, so
                           // two bad lines that differ only in punctuation would clash.
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A run without a sound output: its game made no sound, so its trace has
// none, while everything else is the same as with sound.
TEST(Replay, ARunWithoutSoundTracesNoSounds) {
  // The power at 5200 switches the unit off, so the loud trace holds a silence line as well as
  // sounds.
  const std::string game = "random 1 1\n0 power\n100 start down\n200 start up\n5200 power\n5300 end\n";
  const Result loud = Replay(game);
  const Result silent = Replay("sound off\n" + game);
  ASSERT_EQ(silent.status, 0) << silent.err;
  std::vector<std::string> quietened;
  for (const std::string& l : loud.lines) {
    // What the silent run must print is worked out from the loud one by leaving out the two kinds
    // of sound line, so any other change caused by "sound off" would show.
    if (l.find(" sound ") == std::string::npos && l.find(" silence") == std::string::npos) quietened.push_back(l);
  }
  // This and the next check make sure that there was something to leave out; without them a game
  // with no sounds at all would pass.
  EXPECT_TRUE(Has(loud, "200 sound Start"));
  EXPECT_TRUE(Has(loud, "5200 silence"));
  EXPECT_EQ(silent.lines, quietened);
  // Sound is on unless the text says otherwise, so the line "sound on" changes nothing.
  EXPECT_EQ(Replay("sound on\n" + game).lines, loud.lines);
}

// Start is held and not let go. The game would begin on the release, so this replay needs no draws
// for its whole day. One millisecond more is among the bad lines above.
TEST(Replay, ADayIsTheLatestTime) {
  const Result r = Replay("0 power\n10 start down\n86400000 end\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines.front().rfind("0 ", 0), 0u);
}

// What a bad token shows of itself: 60 characters at most, and no byte a
// terminal would take as a command.
TEST(Replay, AQuotedTokenIsCutAndItsControlBytesShownAsCodes) {
  struct Case {
    std::string token;
    std::string shown;
  };
  // The limit counts the token's own bytes, not the length of their codes: in the second case 59
  // letters and the byte 0x9B make up the 60, though that byte is shown as four characters, and
  // the tail becomes dots. In the third the x that spoils the number lies beyond the cut, so the
  // message shows only sevens.
  const std::vector<Case> cases = {
      {"\x1b[2J\x1b]0;owned\x07", "'\\x1B[2J\\x1B]0;owned\\x07'"},
      {std::string(59, 'x') + "\x9b" + "tail", "'" + std::string(59, 'x') + "\\x9B...'"},
      {std::string(5000, '7') + "x", "'" + std::string(60, '7') + "...'"},
  };
  for (const Case& c : cases) {
    const Result r = Replay("random 1 " + c.token + "\n");
    EXPECT_EQ(r.status, 2);
    // The whole message is compared, so nothing may follow it, not even a newline.
    EXPECT_EQ(r.err, "line 1: " + c.shown + " is not a non-negative integer");
  }
}

// A big file's draws and inputs are held compactly; every value still
// reads back as the file gave it, the large ones too.
TEST(Replay, DrawsAndInputsReadBackExactlyFromTheirCompactForm) {
  // The values lie on both sides of what one byte holds (254, 255, 256), with one past two bytes
  // (65536) and one of 18 digits. Small values follow the large ones, so a large value that
  // shifted its followers would be noticed.
  const std::vector<int64_t> draws = {0, 1, 254, 255, 256, 7, 999999999999999999, 3, 255, 65536};
  std::string text = "random";
  for (const int64_t d : draws) text += " " + std::to_string(d);
  text += "\n0 power\n86400000 key Ctrl up\n86400000 end\n";
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, script, error)) << error;
  ASSERT_EQ(script.randoms.size(), draws.size());
  for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(script.randoms[i], draws[i]) << i;
  // The end line is kept as an input too, which makes three of them.
  ASSERT_EQ(script.inputs.size(), 3u);
  EXPECT_EQ(script.inputs[1], (TimedInput{86'400'000, {Input::Kind::KeyUp, Key::Ctrl}}));
  EXPECT_EQ(script.inputs.back().input.kind, Input::Kind::End);
  // This works as an exact comparison because the text has no comments or blank lines, which
  // writing back would lose.
  EXPECT_EQ(ReplayText(script), text);
}

// A reading stopped from outside (the window's, when the user stops it)
// ends at the next line, blank lines too.
TEST(Replay, AStoppedReadingEndsAtTheNextLine) {
  // The stop is set before reading starts, and a million blank lines come before the first input.
  // If the stop were looked at only on lines that say something, the reading would run through all
  // of them first.
  std::istringstream in(std::string(1000000, '\n') + "0 power\n");
  const std::atomic<bool> stop{true};
  ReplayScript script;
  std::string error;
  EXPECT_FALSE(ParseReplay(in, script, error, &stop));
  EXPECT_EQ(error, "not read to its end");
  // At most one newline may have been taken from the stream.
  EXPECT_LT(in.tellg(), 2);
}

// Covers the places where a stray carriage return could stick: after a setting's value, after the
// last draw, after a comment that follows an input, and after up, down and end.
TEST(Replay, CrlfLineEndingsReadAsLf) {
  const std::string text = "setting HiscoreA 42\nrandom 1 1\n0 power # on\n100 start down\n200 start up\n5200 end\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Result lf = Replay(text);
  const Result dos = Replay(crlf);
  ASSERT_EQ(lf.status, 0) << lf.err;
  EXPECT_EQ(dos.status, 0) << dos.err;
  EXPECT_EQ(dos.lines, lf.lines);
}

// Settings are looked up by name, not searched, and a name given again in
// another spelling takes its last value. 200,000 lines take 0.2 s (3.5 s
// under the sanitizers); the bound only guards against a search that would
// take many minutes.
TEST(Replay, ManySettingLinesAreReadAndTheLastValueOfANameCounts) {
  // The first 100,000 lines each have a new name and fill the table. The next 100,000 give one
  // name over and over in two spellings, so they must replace a value and not add to it.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "setting Name" + std::to_string(i) + " " + std::to_string(i) + "\n";
  for (int i = 0; i < 100000; ++i)
    text += std::string(i % 2 ? "setting hiscorea " : "setting HISCOREA ") + std::to_string(i % 9000) + "\n";
  // The loop's last line sets the score to 99999 % 9000 = 999. Had this line not counted, the
  // positions would read 0, 9, 9, 9 and not 0, 4, 5, 6.
  text += "setting HiScoreA 456\n0 power\n10 start down\n";
  const auto began = std::chrono::steady_clock::now();
  const Result r = Replay(text);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(seconds, 120.0);
  EXPECT_EQ(LinesAt(r, 10),
            (std::vector<std::string>{"Im_Life1 on", "Im_NumPos1 0", "Im_NumPos2 4", "Im_NumPos3 5", "Im_NumPos4 6"}));
}

// Only an earlier time is refused. Equal times are fine, as the tests with two inputs at the same
// millisecond show.
TEST(Replay, TimeMayNotGoBackwards) {
  const Result r = Replay("100 power\n99 power\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos);
}

// The installed program works from any folder and reads only its file.
TEST(ReplayProgram, PrintsTheSameTraceFromAnotherFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-" + std::to_string(::getpid()));
  fs::create_directories(dir / "elsewhere");
  const std::string text = "random 1 1 1 1 1 1\n0 power\n100 start down\n200 start up\n6000 end\n";
  std::ofstream(dir / "game.txt") << text;
  // The file is named relative to the folder the program is started in, and its output goes one
  // folder up, so elsewhere stays empty.
  const std::string cmd = "cd '" + (dir / "elsewhere").string() + "' && '" + VINELARK_REPLAY_BIN +
                          "' ../game.txt > ../out.txt 2> ../err.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream outFile(dir / "out.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(outFile, line);) lines.push_back(line);
  // Ties the program to the in-process tests: for the same text both must give the same trace.
  EXPECT_EQ(lines, Replay(text).lines);
  EXPECT_EQ(fs::file_size(dir / "err.txt"), 0u);
  const std::string bad = "cd '" + dir.string() + "' && '" + VINELARK_REPLAY_BIN + "' missing.txt 2>/dev/null";
  // std::system returns a wait status, not the exit code, so a code other than 0 has to be taken
  // out with WEXITSTATUS.
  EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
  fs::remove_all(dir);
}

// --help asks for the usage (exit 0, on standard output); no file at all is
// wrong usage (exit 2, on standard error).
TEST(ReplayProgram, HelpPrintsTheUsage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-help-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The arguments go into the command unquoted, so an empty string means no argument at all. Gives
  // back what was written to standard output and standard error, in that order; status receives
  // the raw wait status. Each run overwrites the files of the one before.
  const auto run = [&](const std::string& args, int& status) {
    const std::string cmd = "'" + std::string(VINELARK_REPLAY_BIN) + "' " + args + " > '" + (dir / "out").string() +
                            "' 2> '" + (dir / "err").string() + "'";
    status = std::system(cmd.c_str());
    std::ifstream out(dir / "out"), err(dir / "err");
    return std::pair{std::string{std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>()},
                     std::string{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()}};
  };
  int status = 0;
  for (const char* help : {"--help", "-h"}) {
    const auto [out, err] = run(help, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << help;
    // Only the first line of the usage is fixed; what follows it may change without breaking this.
    EXPECT_EQ(out.rfind("usage: vinelark-replay FILE\n", 0), 0u) << out;
    EXPECT_EQ(err, "");
  }
  const auto [out, err] = run("", status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("usage: vinelark-replay FILE\n", 0), 0u) << err;
  fs::remove_all(dir);
}

// Standard output that takes nothing: the trace is lost, and the exit
// status and the message say so.
TEST(ReplayProgram, ATraceThatCannotBeWrittenIsExitOneWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-full-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "game.txt") << "random 1 1 1 1 1 1\n0 power\n100 start down\n200 start up\n6000 end\n";
  // On Linux every write to /dev/full fails as on a full disk. Standard error goes to an ordinary
  // file, so the message can still be read.
  const std::string cmd = "'" + std::string(VINELARK_REPLAY_BIN) + "' '" + (dir / "game.txt").string() +
                          "' > /dev/full 2> '" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream errFile(dir / "err.txt");
  const std::string err{std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>()};
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 1 sets a lost trace apart from the 2 given for bad input or wrong usage.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "vinelark-replay: cannot write the trace: No space left on device\n");
}

// A reader that takes the first line and goes away (| head -1): the replay
// ends quietly with 0, never killed by SIGPIPE mid-line, and says nothing.
TEST(Replay, AReaderThatGoesAwayEndsItQuietly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-head-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Without pipefail the status would be that of head, which succeeds whatever happens to the
  // replay.
  const std::string cmd = "set -o pipefail; '" + std::string(VINELARK_REPLAY_BIN) + "' '" + VINELARK_RECORDINGS_DIR +
                          "/a_levels_to_12_and_back_to_9.txt' 2> '" + (dir / "err.txt").string() + "' | head -1 > '" +
                          (dir / "out.txt").string() + "'";
  // pipefail is not in every sh, and std::system uses sh, so bash is called by name. The command
  // goes inside double quotes and may therefore hold only single ones.
  const int status = std::system(("bash -c \"" + cmd + "\"").c_str());
  std::ifstream errFile(dir / "err.txt");
  const std::string err{std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>()};
  std::ifstream outFile(dir / "out.txt");
  std::string first;
  std::getline(outFile, first);
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "128 + 13 is a death by SIGPIPE; " << err;
  EXPECT_EQ(err, "");
  // Shows that the reader did get its line, so the quiet end is not that of a replay that printed
  // nothing.
  EXPECT_FALSE(first.empty());
}

// A pipe is refused at once, writer or none: it is never waited for.
TEST(Replay, APipeIsRefusedAtOnce) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-fifo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string fifo = (dir / "game.txt").string();
  // Nothing ever opens this pipe for writing, so an ordinary open for reading would block; timeout
  // would then end the program with 124, not the expected 2.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string cmd =
      "timeout 60 '" + std::string(VINELARK_REPLAY_BIN) + "' '" + fifo + "' 2> '" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream errFile(dir / "err.txt");
  const std::string err{std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>()};
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "124 is a wait timeout(1) ended; " << err;
  EXPECT_NE(err.find("is not a regular file: a device or a pipe is not read"), std::string::npos) << err;
}

// Files the program must refuse with exit 2 and a message naming the
// problem; timeout(1) ends one that would hang.
struct BadFile {
  const char* name;
  std::string text;  // the file's bytes, unless path is given
  std::string path;  // a path to use as it is
  const char* says;  // part of the message
};

// Prints the name alone because the text may be megabytes long or hold terminal codes, which must
// not land in the test's output.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class ReplayBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReplayBadFile, ExitsWithTwoAndSaysWhy) {
  namespace fs = std::filesystem;
  const BadFile& f = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("vinelark-replay-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = f.path;
  // A case with a path of its own writes no file. Otherwise the text is written in binary, so
  // carriage returns and control bytes reach the program as given.
  if (path.empty()) {
    path = (dir / "game.txt").string();
    std::ofstream(path, std::ios::binary) << f.text;
  }
  // timeout(1) ends a run that would go on for ever with status 124.
  const std::string cmd = "timeout 60 '" + std::string(VINELARK_REPLAY_BIN) + "' '" + path + "' > '" +
                          (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream errFile(dir / "err.txt", std::ios::binary);
  const std::string err{std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>()};
  // Taken now because the folder is removed before the checks.
  const auto outSize = fs::file_size(dir / "out.txt");
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << err;
  EXPECT_NE(err.find(f.says), std::string::npos) << err;
  // An escape byte from the file or its name may appear only as the characters \x1B.
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
  // Some of these files begin with a good power line, so an empty output also shows that nothing
  // is replayed before the whole file is accepted.
  EXPECT_EQ(outSize, 0u);
}

// The time of 19 digits still fits in 64 bits and is refused for passing a day. The long line has
// 3 << 20 = 3145728 digits against a limit of 1048576 bytes. The cases with a path leave the text
// empty, and the two with terminal codes check the file's name and its contents separately.
INSTANTIATE_TEST_SUITE_P(Files, ReplayBadFile,
                         ::testing::Values(BadFile{"TimeBeyondADay", "0 power\n10 start down\n999999999999999999 end\n",
                                                   "", "line 3: time"},
                                           BadFile{"TimeOf19Digits", "0 power\n1234567890123456789 end\n", "",
                                                   "line 2: time 1234567890123456789 is beyond 24 hours"},
                                           BadFile{"ALineTooLong", "random " + std::string(3 << 20, '1') + "\n", "",
                                                   "line 1: longer than 1048576 bytes"},
                                           // A device is never read: it may not end.
                                           BadFile{"DevZero", "", "/dev/zero", "'/dev/zero' is not a regular file"},
                                           BadFile{"AFolder", "", "/tmp", "'/tmp' is a folder"},
                                           // Opens, but every read fails.
                                           BadFile{"ReadFails", "", "/proc/self/mem", "cannot be read"},
                                           BadFile{"Missing", "", "/nonexistent/game.txt",
                                                   "cannot read '/nonexistent/game.txt': No such file or directory"},
                                           BadFile{"ANameWithTerminalCodes", "", "/nonexistent/\x1b]0;x\x07.txt",
                                                   "cannot read '/nonexistent/\\x1B]0;x\\x07.txt': "},
                                           BadFile{"EscapeSequence", "0 power\r\nrandom \x1b]2;title\x07\x1b[2J\r\n",
                                                   "", "line 2: '\\x1B]2;"}),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vinelark
