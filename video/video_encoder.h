// A video file made with FFmpeg's libraries from XRGB pictures and
// 48 kHz stereo sound: WebM (VP9 + Opus), MP4 (H.264 + AAC) or GIF (no
// sound). The pictures are given only when they change, each at its frame,
// and stored so: a frame lasts until the next, as a GIF's frames do, and
// a still picture costs nothing however long it stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "video_format.h"

struct AVCodecContext;
struct AVFrame;
struct AVStream;

namespace vinelark {

struct VideoShape {
  VideoFormat format = VideoFormat::WebM;
  int width = 0;  // of the pictures given; odd sizes get a copied edge
  int height = 0;
  // A GIF's palette comes from the first picture and, when given, from
  // this one of the same size (the picture with everything lit).
  const uint32_t* palettePixels = nullptr;
};

class VideoEncoder {
 public:
  static constexpr int kSampleRate = 48000;

  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Writes to the file `path` (made already: its folder is not asked).
  bool Open(const std::string& path, const VideoShape& shape);
  // The picture shown from frame `frame` on (frames count at the format's
  // rate from 0; later than the last picture's): width x height pixels
  // 0xFFRRGGBB, rows top first, as the frame renderer draws them.
  bool Picture(const uint32_t* pixels, int64_t frame);
  // The next `frames` stereo frames of sound, interleaved left, right.
  // Ignored by a format without sound.
  bool Sound(const int16_t* samples, size_t frames);
  // The video ends after `frames` frames: the last picture held to there,
  // the sound as given; then the file is complete.
  bool Finish(int64_t frames);

  // Why the last call failed, in words: the system's reason when the file
  // could not be written ("No space left on device").
  const std::string& Error() const { return error_; }
  // The size of the pictures as stored.
  int StoredWidth() const;
  int StoredHeight() const;

 private:
  struct Streams;
  bool Fail(const std::string& what, int code);
  bool Convert(const uint32_t* pixels);
  bool SendPicture(int64_t frame);
  bool SendSound(bool flush);
  bool Write(AVCodecContext* ctx, AVStream* stream, const AVFrame* frame);

  std::unique_ptr<Streams> s_;
  std::string error_;
};

}  // namespace vinelark
