// A video file read back with FFmpeg's libraries, as a player would: its
// streams, its length, the picture shown at a time and the whole sound.
#pragma once

#include <cstdint>
#include <memory>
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
  // Decodes the whole file, keeping the pictures on show at the times in
  // `keepAt` (seconds). False with the reason in `Error()`.
  bool Open(const std::string& path, const std::vector<double>& keepAt);
  const std::vector<ProbedStream>& Streams() const { return streams_; }
  double Duration() const { return duration_; }
  // The picture on show at keepAt[i]: the last one that starts at or
  // before; null when none does.
  const ProbedPicture* ShownAt(size_t i) const;
  // Pictures decoded, and how many of them are the one before again.
  int PictureCount() const { return pictureCount_; }
  int RepeatedPictures() const { return repeated_; }
  // The sound as 48 kHz stereo, left and right interleaved, from time 0.
  const std::vector<int16_t>& Sound() const { return sound_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<ProbedStream> streams_;
  double duration_ = 0;
  std::vector<std::shared_ptr<const ProbedPicture>> kept_;
  int pictureCount_ = 0;
  int repeated_ = 0;
  std::vector<int16_t> sound_;
  std::string error_;
};

// A picture (pixels 0xFFRRGGBB) as a 4:2:0 video stores it at best: its
// colours at half the size, BT.709, and back. The pictures a lossy video
// shows are held against this.
std::vector<uint32_t> Through420(const uint32_t* pixels, int width, int height);

// The mean difference of the channels of a picture (pixels 0xFFRRGGBB)
// and the top left width x height of one decoded.
double MeanDifference(const ProbedPicture& decoded, const uint32_t* pixels, int width, int height);

}  // namespace vinelark
