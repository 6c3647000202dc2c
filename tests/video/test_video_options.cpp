// vinelark-replay's video options: what each command line asks for, and
// the reason for each it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video_options.h"

namespace vinelark {
namespace {

// Runs ParseVideoArguments over two tables of command lines, one it must accept and one it must
// refuse. An accepted line is compared field by field with the request it fills in; a refused one
// must return false and give an error containing the expected words. Each case starts with a new
// request and error, so nothing carries over from the case before.
struct Good {
  std::vector<std::string> args;
  std::string replay, output;
  VideoFormat format;
  // Rows without these options expect size 1 and unlit 0; the rows with --unlit expect 1 for faint
  // and 2 for visible.
  int size, unlit;
};

TEST(VideoOptions, TakesEveryFormOfTheOptions) {
  // Options may come before or after the game's name, with their value after "=" or as the next
  // argument, and the ending may be in capitals.
  const Good cases[] = {
      {{"game.txt", "--video", "out.webm"}, "game.txt", "out.webm", VideoFormat::WebM, 1, 0},
      {{"--video", "out.MP4", "game.txt"}, "game.txt", "out.MP4", VideoFormat::Mp4, 1, 0},
      {{"game.txt", "--video=a/b.gif", "--size=3", "--unlit=visible"}, "game.txt", "a/b.gif", VideoFormat::Gif, 3, 2},
      {{"--size", "2", "--unlit", "faint", "game.txt", "--video", "o.webm"},
       "game.txt",
       "o.webm",
       VideoFormat::WebM,
       2,
       1},
      // After "--", a name that looks like an option is a file.
      {{"--video", "o.webm", "--", "--size"}, "--size", "o.webm", VideoFormat::WebM, 1, 0},
  };
  for (const Good& c : cases) {
    VideoRequest r;
    std::string error;
    // ASSERT ends the whole test at the first refused line, as its fields would mean nothing.
    ASSERT_TRUE(ParseVideoArguments(c.args, r, error)) << error;
    EXPECT_EQ(r.replay, c.replay);
    EXPECT_EQ(r.output, c.output);
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.unlit, c.unlit);
  }
}

struct Bad {
  std::vector<std::string> args;
  // Only a part of the message, so a row can leave out wording it does not test.
  std::string says;
};

TEST(VideoOptions, RefusesWhatItCannotDoAndSaysWhy) {
  // The row with an escape byte expects it spelled out as the four characters \x1B, so the message
  // does not send a raw control code to the terminal.
  const Bad cases[] = {
      {{"game.txt", "--video", "out.avi"}, "'out.avi' does not end in .webm, .mp4 or .gif"},
      {{"game.txt", "--video", "webm"}, "'webm' does not end in"},
      {{"game.txt", "--video"}, "--video needs a value"},
      {{"game.txt", "--video="}, "--video needs a file name"},
      {{"game.txt", "--video", "a.gif", "--video", "b.gif"}, "--video is given twice"},
      {{"game.txt", "--video", "a.gif", "--size", "4"}, "--size is 1, 2 or 3, not '4'"},
      {{"game.txt", "--video", "a.gif", "--size", "1.5"}, "--size is 1, 2 or 3, not '1.5'"},
      {{"game.txt", "--video", "a.gif", "--unlit", "dim"}, "--unlit is off, faint or visible, not 'dim'"},
      {{"game.txt", "--video", "a.gif", "--unlit", "\x1b[2J"}, "not '\\x1B[2J'"},
      {{"game.txt", "--size", "2"}, "--size and --unlit go with --video"},
      {{"game.txt", "--video", "a.gif", "--fps", "30"}, "unknown option '--fps'"},
      {{"--video", "a.gif", "--size", "2"}, "no recorded game given"},
      {{"one.txt", "two.txt", "--video", "a.gif"}, "one recorded game at a time"},
  };
  for (const Bad& c : cases) {
    VideoRequest r;
    std::string error;
    // The expected words are printed on failure to tell which row was wrongly accepted.
    EXPECT_FALSE(ParseVideoArguments(c.args, r, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vinelark
