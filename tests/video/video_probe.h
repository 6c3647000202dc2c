// A video file read back with FFmpeg's libraries, as a player would: its
// streams, its length, the picture shown at a time and the whole sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vinelark {

struct ProbedStream {
  std::string codec;  // "vp9", "opus", "h264", "aac", "gif"
  int width = 0, height = 0;
  int sampleRate = 0, channels = 0;
  double end = 0;  // seconds: the last packet's time and length
};

struct ProbedPicture {
  double time = 0;  // seconds
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // packed
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class VideoProbe {
 public:
  // False with the reason in `Error()`.
  bool Open(const std::string& path);
  const std::vector<ProbedStream>& Streams() const { return streams_; }
  double Duration() const { return duration_; }
  // Every picture decoded, in time order.
  const std::vector<ProbedPicture>& Pictures() const { return pictures_; }
  // The picture on show at `seconds`: the last one that starts at or before.
  const ProbedPicture* ShownAt(double seconds) const;
  // The sound as 48 kHz stereo, left and right interleaved, from time 0.
  const std::vector<int16_t>& Sound() const { return sound_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<ProbedStream> streams_;
  double duration_ = 0;
  std::vector<ProbedPicture> pictures_;
  std::vector<int16_t> sound_;
  std::string error_;
};

// The mean difference of the channels of a picture (pixels 0xFFRRGGBB)
// and the top left width x height of one decoded.
double MeanDifference(const ProbedPicture& decoded, const uint32_t* pixels, int width, int height);

}  // namespace vinelark
