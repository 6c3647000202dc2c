// A recorded game made into a video file: the game played again at full
// speed, its pictures drawn and its sound mixed as the unit shows and
// sounds them, frame by frame into the encoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "replay_codec.h"
#include "video_format.h"

namespace vinelark {

struct VideoJob {
  std::string output;
  VideoFormat format = VideoFormat::WebM;
  int size = 1;   // 1x, 2x or 3x
  int unlit = 0;  // dark segments: 0 not shown, 1 faint, 2 visible
};

struct VideoMade {
  int64_t gameMs = 0;         // how long the game and the video are
  int width = 0, height = 0;  // the pictures as stored
  int64_t pictures = 0;       // pictures encoded (the frames the picture changed in)
};

// Failed: the file could not be made; BadGame: the recorded game cannot be
// played to its end.
enum class VideoOutcome { Made, Failed, BadGame, Cancelled };

// Told how far it has come (0 to 1) now and then; a `false` cancels. The
// file appears whole at the end or not at all; anything in its place before
// is kept until then.
VideoOutcome MakeReplayVideo(const ReplayScript& script, const VideoJob& job,
                             const std::function<bool(double)>& progress, VideoMade& made, std::string& error);

}  // namespace vinelark
