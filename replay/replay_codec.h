// A recorded game as text, read and written by one codec: the settings at
// start, the random draws, and the engine's inputs at their game
// millisecond, the last one an end. What the recorder writes is what the
// reader reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "engine.h"
#include "replay_lists.h"

namespace vinelark {

// The latest time a line may give: a day.
constexpr int64_t kReplayLastMs = 86'400'000;
// The longest line: far beyond the few hundred bytes a recorded line takes.
constexpr size_t kReplayLongestLine = 1024 * 1024;
// The most a recorded game's file is read of: a million inputs take about
// 20 MB.
constexpr int64_t kReplayLargestFile = 256LL * 1024 * 1024;

// A settings line as the file gives it. Names compare without regard to
// case: a name given again keeps its first spelling and takes the new value.
struct ReplaySetting {
  std::string name;
  std::string value;
};

struct ReplayScript {
  // "sound off": the run had no sound output, so its game made no sound.
  bool sound = true;
  std::vector<ReplaySetting> settings;  // in the file's order
  DrawList randoms;
  InputList inputs;  // in time order; an End stops the game
  // When the game stops: at its first End, else at its last input.
  int64_t EndMs() const;
};

// One line of the file that says something.
struct ReplayLine {
  enum class Kind { Setting, Sound, Random, Timed };
  Kind kind = Kind::Timed;
  ReplaySetting setting;         // Setting
  bool sound = true;             // Sound
  std::vector<int64_t> randoms;  // Random
  TimedInput timed;              // Timed
};

// Reads a recorded game line by line from a stream, holding one line at a
// time. Comments (from '#') and blank lines are skipped; CR LF reads as LF.
// A line longer than kReplayLongestLine, or more than kReplayLargestFile
// bytes in all, is an error whatever the stream is (a device, a pipe that
// never ends).
class ReplayReader {
 public:
  // A stop flag, when given, is looked at every line: set, the reading
  // ends with an error.
  explicit ReplayReader(std::istream& in, const std::atomic<bool>* stop = nullptr) : in_(in), stop_(stop) {}
  // The next line; false at the end of the stream, or on a line that does
  // not follow the format or a stream that fails to read (Error() says why,
  // naming the line number).
  bool Next(ReplayLine& line);
  const std::string& Error() const { return error_; }
  int64_t LineNumber() const { return number_; }

 private:
  bool Fail(const std::string& why);
  // The next line into text_; false at the end of the stream or on a
  // failure (error_ set).
  bool ReadLine();

  std::istream& in_;
  const std::atomic<bool>* stop_;
  std::vector<char> buffer_;
  std::string text_;
  std::vector<std::string> words_;
  int64_t number_ = 0;
  int64_t bytes_ = 0;  // read so far
  int64_t lastMs_ = 0;
  std::string error_;
};

// Reads a whole file into `script`; false with `error` on the first bad
// line, or when the stop flag is set.
bool ParseReplay(std::istream& in, ReplayScript& script, std::string& error, const std::atomic<bool>* stop = nullptr);
// The same for text already in memory.
bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error);

// "power", "start down", "key Left up", "end": an input's words in a line.
std::string InputWords(const Input& input);

// Appends the lines of a recorded game to a text, in the file's order:
// comments, the sound, settings, draws, then the timed inputs.
class ReplayWriter {
 public:
  explicit ReplayWriter(std::string& text) : text_(text) {}
  void Comment(const std::string& comment);
  // A run with sound needs no line.
  void Sound(bool on);
  void Setting(const std::string& name, const std::string& value);
  template <typename Values>
  void Randoms(const Values& values) {
    for (size_t i = 0; i < values.size(); i += kDrawsPerLine) {
      text_ += "random";
      for (size_t j = i; j < values.size() && j < i + kDrawsPerLine; ++j) text_ += " " + std::to_string(values[j]);
      text_ += '\n';
    }
  }
  void Timed(const TimedInput& timed);

 private:
  static constexpr size_t kDrawsPerLine = 40;
  std::string& text_;
};

// The whole script as the writer writes it.
std::string ReplayText(const ReplayScript& script, const std::vector<std::string>& comments = {});

}  // namespace vinelark
