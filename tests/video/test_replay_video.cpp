// Recorded games as videos, read back as a player would and held against
// their traces: the length, the pictures at chosen times as the trace says
// the LCD stood then, each sound starting within a frame of its trace line.
// Then what must leave no file: a full disk, a cancel, a game that cannot
// be played to its end; and the replay program's own messages.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_renderer.h"
#include "replay_file.h"
#include "replay_video.h"
#include "sample_mixer.h"
#include "script_player.h"
#include "small_disk.h"
#include "video_probe.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

const std::string kGames = VINELARK_RECORDINGS_DIR;
// 73.5 s: a game B the man loses standing still; five sounds, each after a
// quiet spell.
const std::string kGame = "b_hit_standing_still";

ReplayScript Recorded(const std::string& name) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ReadReplayFile(kGames + "/" + name + ".txt", script, error)) << error;
  return script;
}

// A trace read back: the LCD at any millisecond, and its sound lines.
class Trace {
 public:
  explicit Trace(const std::string& name) {
    std::map<std::string, SegmentId> segments;
    for (int id = 0; id < kSegmentCount; ++id) segments[SegmentName(id)] = id;
    std::ifstream in(kGames + "/" + name + ".trace");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      Line l;
      words >> l.ms >> l.name >> l.value;
      l.segment = segments.count(l.name) ? segments[l.name] : -1;
      for (int pos = 1; pos <= kDigitPositions; ++pos)
        if (l.name == DigitPositionName(pos)) l.digit = pos;
      lines_.push_back(l);
    }
  }
  // As the LCD stands once everything up to `ms` is done.
  Screen At(int64_t ms) const {
    Screen screen;
    for (const Line& l : lines_) {
      if (l.ms > ms) break;
      if (l.segment >= 0) screen.lit[l.segment] = l.value == "on";
      if (l.digit == 0) continue;
      if (l.value == "shown" || l.value == "hidden") {
        screen.digitShown[l.digit] = l.value == "shown";
      } else {
        screen.digitGlyph[l.digit] = l.value == "blank" ? kBlankGlyph : std::stoi(l.value);
      }
    }
    return screen;
  }
  // The milliseconds the LCD changed at.
  std::vector<int64_t> Changes() const {
    std::vector<int64_t> times;
    for (const Line& l : lines_)
      if ((l.segment >= 0 || l.digit > 0) && (times.empty() || times.back() != l.ms)) times.push_back(l.ms);
    return times;
  }
  std::vector<std::pair<int64_t, Sample>> Sounds() const {
    std::vector<std::pair<int64_t, Sample>> sounds;
    for (const Line& l : lines_) {
      if (l.name != "sound") continue;
      for (int s = 0; s < kSampleCount; ++s)
        if (l.value == SampleName(static_cast<Sample>(s))) sounds.emplace_back(l.ms, static_cast<Sample>(s));
    }
    return sounds;
  }

 private:
  struct Line {
    int64_t ms = 0;
    std::string name, value;
    SegmentId segment = -1;
    int digit = 0;
  };
  std::vector<Line> lines_;
};

bool Loud(int16_t v) { return std::abs(v) >= 1000; }

// Where a sample's first loud frame is, from its start.
int64_t Lead(Sample s) {
  SampleMixer mixer([] { return int64_t{0}; });
  mixer.Play(s);
  std::vector<int16_t> pcm;
  mixer.MixTo(5000, pcm);
  for (size_t i = 0; i < pcm.size(); ++i)
    if (Loud(pcm[i])) return static_cast<int64_t>(i / 2);
  return -1;
}

// Over the pixels where two pictures differ: how far a decoded one is
// from each.
void DistancesWhereTheyDiffer(const ProbedPicture& decoded, const std::vector<uint32_t>& a,
                              const std::vector<uint32_t>& b, double& fromA, double& fromB, int& pixels) {
  fromA = fromB = 0;
  pixels = 0;
  for (int y = 0; y < decoded.height && y * decoded.width < static_cast<int>(a.size()); ++y)
    for (int x = 0; x < decoded.width; ++x) {
      const size_t i = static_cast<size_t>(y) * decoded.width + x;
      if (i >= a.size() || a[i] == b[i]) continue;
      const uint8_t* d = decoded.At(x, y);
      for (int c = 0; c < 3; ++c) {
        fromA += std::abs(int(d[c]) - int(a[i] >> (16 - 8 * c) & 0xFF));
        fromB += std::abs(int(d[c]) - int(b[i] >> (16 - 8 * c) & 0xFF));
      }
      ++pixels;
    }
}

class VideoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vinelark-video-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

struct Format {
  const char* extension;
  VideoFormat format;
  const char* video;
  const char* sound;  // "" for none
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.extension; }

class RecordedGameVideo : public VideoFolder, public ::testing::WithParamInterface<Format> {};

TEST_P(RecordedGameVideo, ShowsAndSoundsWhatTheTraceSaysWhenItSaysIt) {
  const Format& f = GetParam();
  const int fps = FramesPerSecond(f.format);
  const ReplayScript script = Recorded(kGame);
  const int64_t end = script.EndMs();
  VideoJob job;
  job.output = (dir_ / (kGame + "." + f.extension)).string();
  job.format = f.format;
  job.unlit = 1;  // faint: the dark segments are drawn too, and must stay dark
  VideoMade made;
  std::string error;
  ASSERT_EQ(MakeReplayVideo(script, job, {}, made, error), VideoOutcome::Made) << error;
  EXPECT_EQ(made.gameMs, end);

  // Chosen moments: every eighth change of the LCD, each seen in the frame
  // that first shows it and in the frame before.
  const Trace trace(kGame);
  const auto msOf = [fps](int64_t frame) { return frame * 1000 / fps; };
  std::vector<int64_t> frames;
  const std::vector<int64_t> changes = trace.Changes();
  for (size_t i = 1; i < changes.size(); i += 8) {
    const int64_t first = (changes[i] * fps + 999) / 1000;
    if (first >= 1 && (frames.empty() || frames.back() < first - 1)) frames.push_back(first);
  }
  ASSERT_GE(frames.size(), 15u);
  std::vector<double> times;
  for (const int64_t frame : frames) {
    times.push_back((frame - 0.5) / fps);
    times.push_back((frame + 0.5) / fps);
  }
  VideoProbe probe;
  ASSERT_TRUE(probe.Open(job.output, times)) << probe.Error();

  const double frame = 1.0 / fps;
  ASSERT_EQ(probe.Streams().size(), *f.sound ? 2u : 1u);
  EXPECT_EQ(probe.Streams()[0].codec, f.video);
  EXPECT_NEAR(probe.Duration(), end / 1000.0, frame);
  EXPECT_NEAR(probe.Streams()[0].end, end / 1000.0, frame);

  // The pictures: as the renderer draws the trace's LCD (the console's
  // looks from a game played beside it), the frame before as it stood then.
  SilentSound silent;
  ScriptPlayer beside(script, silent);
  FrameRenderer renderer(1, UnlitLook::Faint);
  const auto picture = [&](int64_t ms) {
    beside.RunTo(ms);
    EXPECT_EQ(beside.engine().Screen(), trace.At(ms)) << "the trace read back wrongly at " << ms;
    renderer.Draw(trace.At(ms), beside.engine().Console());
    // The lossy formats store the colours at half the size: against the
    // picture as they store it at best, small coloured segments would be
    // taken for what is around them.
    if (*f.sound) return Through420(renderer.Pixels(), renderer.Width(), renderer.Height());
    return std::vector<uint32_t>(renderer.Pixels(), renderer.Pixels() + size_t(renderer.Width()) * renderer.Height());
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::vector<uint32_t> before = picture(msOf(frames[i] - 1));
    const std::vector<uint32_t> after = picture(msOf(frames[i]));
    const ProbedPicture* shownBefore = probe.ShownAt(2 * i);
    const ProbedPicture* shownAfter = probe.ShownAt(2 * i + 1);
    ASSERT_TRUE(shownBefore && shownAfter);
    EXPECT_LT(MeanDifference(*shownAfter, after.data(), renderer.Width(), renderer.Height()), 3.0);
    double fromBefore = 0, fromAfter = 0;
    int pixels = 0;
    DistancesWhereTheyDiffer(*shownAfter, after, before, fromAfter, fromBefore, pixels);
    if (pixels == 0) continue;  // what changed cancelled out within the frame
    EXPECT_LT(fromAfter * 2, fromBefore) << "frame " << frames[i] << " does not show " << msOf(frames[i]) << " ms";
    DistancesWhereTheyDiffer(*shownBefore, after, before, fromAfter, fromBefore, pixels);
    EXPECT_LT(fromBefore * 2, fromAfter) << "frame " << frames[i] - 1 << " shows " << msOf(frames[i]) << " ms early";
  }
  if (!*f.sound) {
    // Frames only when the picture changes.
    EXPECT_EQ(probe.RepeatedPictures(), 0);
    EXPECT_EQ(probe.PictureCount(), made.pictures);
    EXPECT_LT(made.pictures, end * fps / 1000 / 10);
    return;
  }
  const ProbedStream& sound = probe.Streams()[1];
  EXPECT_EQ(sound.codec, f.sound);
  EXPECT_EQ(sound.sampleRate, 48000);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_NEAR(sound.end, end / 1000.0, frame);
  // Each sound after a quiet spell starts within a frame of its line.
  const std::vector<int16_t>& pcm = probe.Sound();
  const int64_t perFrame = 48000 / fps;
  int heard = 0;
  for (const auto& [ms, sample] : trace.Sounds()) {
    const int64_t from = ms * 48 - 4800, to = ms * 48 + 4800;
    int64_t onset = -1;
    bool quietBefore = true;
    for (int64_t k = std::max<int64_t>(from, 0); k < to && 2 * k + 1 < static_cast<int64_t>(pcm.size()); ++k) {
      if (!Loud(pcm[2 * k]) && !Loud(pcm[2 * k + 1])) continue;
      if (k < ms * 48 - 2 * perFrame) quietBefore = false;
      onset = k;
      break;
    }
    if (!quietBefore) continue;
    ++heard;
    EXPECT_NEAR(onset, ms * 48 + Lead(sample), perFrame) << SampleName(sample) << " at " << ms << " ms";
  }
  EXPECT_EQ(heard, 5);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordedGameVideo,
                         ::testing::Values(Format{"webm", VideoFormat::WebM, "vp9", "opus"},
                                           Format{"mp4", VideoFormat::Mp4, "h264", "aac"},
                                           Format{"gif", VideoFormat::Gif, "gif", ""}),
                         [](const ::testing::TestParamInfo<Format>& info) { return info.param.extension; });

// A disk that fills up on the way: told, and nothing is left on it, in
// every format (an MP4's index is moved to its front at the end).
TEST_F(VideoFolder, AFullDiskIsToldAndLeavesNoFile) {
  for (const auto& [extension, format] :
       {std::pair{"webm", VideoFormat::WebM}, std::pair{"mp4", VideoFormat::Mp4}, std::pair{"gif", VideoFormat::Gif}}) {
    SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
    disk.FillLeaving(48 * 1024);
    VideoJob job;
    job.output = disk.Path(std::string("game.") + extension);
    job.format = format;
    VideoMade made;
    std::string error;
    EXPECT_EQ(MakeReplayVideo(Recorded(kGame), job, {}, made, error), VideoOutcome::Failed) << extension;
    EXPECT_EQ(error, "cannot make '" + job.output + "': No space left on device");
    EXPECT_EQ(Entries(fs::path(disk.Path(""))), std::vector<std::string>{"filler"});
  }
}

// A cancel part way leaves no file, and the older one of that name as it was.
TEST_F(VideoFolder, ACancelLeavesNoFileAndKeepsTheOlderOne) {
  std::ofstream(dir_ / "game.webm") << "the older video";
  VideoJob job;
  job.output = (dir_ / "game.webm").string();
  VideoMade made;
  std::string error;
  double told = 0;
  const auto outcome = MakeReplayVideo(
      Recorded(kGame), job,
      [&](double done) {
        told = done;
        return done < 0.5;
      },
      made, error);
  EXPECT_EQ(outcome, VideoOutcome::Cancelled);
  EXPECT_GE(told, 0.5);
  EXPECT_LT(told, 0.6);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"game.webm"});
  std::ifstream in(dir_ / "game.webm");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the older video");
}

// A recorded game whose random draws run out before its end is no video.
TEST_F(VideoFolder, AGameThatCannotBePlayedToItsEndMakesNone) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseReplay("random 1 1\n0 power\n100 start down\n200 start up\n60000 end\n", script, error));
  VideoJob job;
  job.output = (dir_ / "game.gif").string();
  job.format = VideoFormat::Gif;
  VideoMade made;
  EXPECT_EQ(MakeReplayVideo(script, job, {}, made, error), VideoOutcome::BadGame);
  EXPECT_EQ(error, "the recorded game's random draws ran out at 5770 ms");
  EXPECT_TRUE(Entries(dir_).empty());
}

// The program: a plain last line where the output is no terminal, a bar
// on one; the exit status and the reason for each failure.
struct ProgramRun {
  int status = 0;
  std::string out, err;
};

class ReplayProgramVideo : public VideoFolder {
 protected:
  ProgramRun Start(const std::string& args, bool terminal = false) {
    const std::string program = "'" + std::string(VINELARK_REPLAY_BIN) + "' " + args;
    // script(1) gives the program a terminal of its own.
    const std::string line = terminal ? "env TERM=xterm script -qec \"" + program + "\" /dev/null" : program;
    const std::string cmd = "cd '" + dir_.string() + "' && timeout 120 " + line + " > out 2> err";
    ProgramRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(dir_ / "out"), err(dir_ / "err");
    r.out.assign(std::istreambuf_iterator<char>(out), {});
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove(dir_ / "out");
    fs::remove(dir_ / "err");
    return r;
  }
  const std::string game_ = kGames + "/" + kGame + ".txt";
};

TEST_F(ReplayProgramVideo, WritesTheVideoAndSaysSoInOneLine) {
  const ProgramRun r = Start("'" + game_ + "' --video game.gif --size 2 --unlit visible");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("vinelark-replay: wrote 'game.gif': 1:13.5 of game, 1032x1158, GIF, in ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"game.gif"});
}

TEST_F(ReplayProgramVideo, OnATerminalShowsTheProgress) {
  if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "no script(1) to give a terminal";
  const ProgramRun r = Start("'" + game_ + "' --video game.webm", true);
  EXPECT_EQ(r.status, 0) << r.out;
  // The bar, redrawn in place, then cleared for the last line.
  EXPECT_NE(r.out.find("\r  0% [..............................] --:-- left "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("vinelark-replay: wrote 'game.webm': 1:13.5 of game, 516x580, WebM (VP9 + Opus)"),
            std::string::npos)
      << r.out;
}

TEST_F(ReplayProgramVideo, SaysWhyItCannotAndLeavesNoFile) {
  std::ofstream(dir_ / "a_file") << "x";
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"'" + game_ + "' --video game.avi", 2, "vinelark-replay: 'game.avi' does not end in .webm, .mp4 or .gif\n"},
      {"'" + game_ + "' --video game.gif --size 5", 2, "vinelark-replay: --size is 1, 2 or 3, not '5'\n"},
      {"missing.txt --video game.gif", 2, "vinelark-replay: cannot read 'missing.txt': No such file or directory\n"},
      {"'" + game_ + "' --video no/game.gif", 1, "vinelark-replay: cannot write in 'no/': No such file or directory\n"},
      {"'" + game_ + "' --video a_file/game.gif", 1, "vinelark-replay: cannot write in 'a_file/': Not a directory\n"},
      {"'" + game_ + "' --video .", 2, "vinelark-replay: '.' does not end in .webm, .mp4 or .gif\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Start(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    // The usage first for a wrong command line, then the reason.
    ASSERT_GE(r.err.size(), c.says.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.says.size()), c.says);
  }
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a_file"});
}

}  // namespace
}  // namespace vinelark
