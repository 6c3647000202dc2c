// The encoder fed with pictures and sound made here, read back as a player
// would: each format's streams and length, the pictures at their times and
// the sound's onset where it was put.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "video_encoder.h"
#include "video_probe.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

// A picture of its own for each of three moments: a gradient with a block
// whose place and shade tell them apart.
std::vector<uint32_t> Pattern(int w, int h, int which) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool block = x >= which * w / 4 && x < which * w / 4 + w / 5 && y > h / 3 && y < 2 * h / 3;
      const uint32_t r = block ? 30 : 80 + x * 120 / w, g = block ? 30 : 90 + y * 100 / h, b = block ? 60 * which : 140;
      pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return pixels;
}

struct Case {
  const char* name;
  VideoFormat format;
  const char* videoCodec;
  const char* soundCodec;  // "" for none
  int width, height;
  int storedWidth, storedHeight;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EncodedVideo : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vinelark-encoder-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Three seconds: pictures at 0, 1 and 2 s, a tone from 1.5 s to 1.7 s.
TEST_P(EncodedVideo, PlaysBackThePicturesAndTheSoundAtTheirTimes) {
  const Case& c = GetParam();
  const int fps = FramesPerSecond(c.format);
  const std::string path = (dir_ / (std::string("v.") + c.name)).string();
  VideoEncoder encoder;
  VideoShape shape;
  shape.format = c.format;
  shape.width = c.width;
  shape.height = c.height;
  const std::vector<uint32_t> pictures[3] = {Pattern(c.width, c.height, 0), Pattern(c.width, c.height, 1),
                                             Pattern(c.width, c.height, 2)};
  // A GIF's colours: the last picture's block is in neither of the others.
  shape.palettePixels = pictures[2].data();
  ASSERT_TRUE(encoder.Open(path, shape)) << encoder.Error();
  const int onset = 48000 * 3 / 2, offset = onset + 48000 / 5;
  for (int frame = 0; frame < 3 * fps; ++frame) {
    if (frame % fps == 0) {
      ASSERT_TRUE(encoder.Picture(pictures[frame / fps].data(), frame)) << encoder.Error();
    }
    std::vector<int16_t> sound(48000 / fps * 2);
    for (size_t i = 0; i < sound.size(); i += 2) {
      const int at = frame * (48000 / fps) + static_cast<int>(i / 2);
      const int16_t v = at >= onset && at < offset ? static_cast<int16_t>(8000 * std::sin(at * 0.06)) : 0;
      sound[i] = sound[i + 1] = v;
    }
    ASSERT_TRUE(encoder.Sound(sound.data(), sound.size() / 2)) << encoder.Error();
  }
  ASSERT_TRUE(encoder.Finish(3 * fps)) << encoder.Error();

  const double frame = 1.0 / fps;
  std::vector<double> times;
  for (int which = 0; which < 3; ++which)
    for (const double at : {which + 0.0, which + 0.5, which + 1 - frame}) times.push_back(at);
  VideoProbe probe;
  ASSERT_TRUE(probe.Open(path, times)) << probe.Error();
  ASSERT_EQ(probe.Streams().size(), *c.soundCodec ? 2u : 1u);
  const ProbedStream& video = probe.Streams()[0];
  EXPECT_EQ(video.codec, c.videoCodec);
  EXPECT_EQ(video.width, c.storedWidth);
  EXPECT_EQ(video.height, c.storedHeight);
  EXPECT_NEAR(video.end, 3.0, frame);
  EXPECT_NEAR(probe.Duration(), 3.0, frame);
  for (size_t i = 0; i < times.size(); ++i) {
    const int which = static_cast<int>(i / 3);
    const double at = times[i];
    {
      const ProbedPicture* shown = probe.ShownAt(i);
      ASSERT_NE(shown, nullptr) << at;
      // Lossy, so near the picture given, and nearer it than the others.
      double differences[3];
      for (int k = 0; k < 3; ++k) differences[k] = MeanDifference(*shown, pictures[k].data(), c.width, c.height);
      EXPECT_LT(differences[which], 4.0) << "at " << at << " s";
      for (int k = 0; k < 3; ++k) {
        if (k == which) continue;
        EXPECT_GT(differences[k], 2 * differences[which]) << "at " << at << " s";
      }
    }
  }
  // An even size's extra column and row repeat the edge.
  // Pictures are stored only when they change (a still costs nothing);
  // the formats that repeat frames get the last once more at the end.
  EXPECT_EQ(probe.PictureCount(), c.format == VideoFormat::Gif ? 3 : 4);
  const ProbedPicture& end = *probe.ShownAt(times.size() - 1);
  for (int y = 0; y < end.height; y += 7)
    EXPECT_NEAR(end.At(end.width - 1, y)[0], end.At(c.width - 1, std::min(y, c.height - 1))[0], 12) << y;
  for (int x = 0; x < end.width; x += 7)
    EXPECT_NEAR(end.At(x, end.height - 1)[1], end.At(std::min(x, c.width - 1), c.height - 1)[1], 12) << x;
  if (!*c.soundCodec) return;
  const ProbedStream& sound = probe.Streams()[1];
  EXPECT_EQ(sound.codec, c.soundCodec);
  EXPECT_EQ(sound.sampleRate, 48000);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_NEAR(sound.end, 3.0, frame);
  const std::vector<int16_t>& pcm = probe.Sound();
  size_t first = pcm.size(), last = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i]) < 2000) continue;
    first = std::min(first, i / 2);
    last = i / 2;
  }
  // Within a millisecond: the codecs' priming samples are accounted for.
  EXPECT_NEAR(static_cast<double>(first), onset, 48);
  EXPECT_NEAR(static_cast<double>(last), offset, 48);
}

INSTANTIATE_TEST_SUITE_P(Formats, EncodedVideo,
                         ::testing::Values(Case{"webm", VideoFormat::WebM, "vp9", "opus", 160, 120, 160, 120},
                                           Case{"mp4", VideoFormat::Mp4, "h264", "aac", 160, 120, 160, 120},
                                           Case{"gif", VideoFormat::Gif, "gif", "", 160, 120, 160, 120},
                                           // The 4:2:0 formats store an even size, the edge copied.
                                           Case{"odd_webm", VideoFormat::WebM, "vp9", "opus", 161, 119, 162, 120},
                                           Case{"odd_mp4", VideoFormat::Mp4, "h264", "aac", 161, 119, 162, 120},
                                           Case{"odd_gif", VideoFormat::Gif, "gif", "", 161, 119, 161, 119}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vinelark
