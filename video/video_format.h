// The kinds of video file a game is saved as, told by the file's name.
#pragma once

#include <string>

namespace vinelark {

enum class VideoFormat { WebM, Mp4, Gif };

// From the name's extension (.webm, .mp4, .gif, in any case); false with
// the reason for any other.
bool FormatOfName(const std::string& path, VideoFormat& format, std::string& error);
// "WebM (VP9 + Opus)" and the like, for messages.
std::string FormatDescription(VideoFormat format);
// Pictures a second: a GIF's frame delays are in hundredths and browsers
// stretch those under two, so it counts in fiftieths.
int FramesPerSecond(VideoFormat format);
bool HasSound(VideoFormat format);

}  // namespace vinelark
