// The replay program's command line for a video:
//   vinelark-replay FILE --video OUT [--size 1|2|3] [--unlit off|faint|visible]
// (options before or after FILE, "--opt VALUE" or "--opt=VALUE", "--" ends
// the options).
#pragma once

#include <string>
#include <vector>

#include "video_format.h"

namespace vinelark {

struct VideoRequest {
  std::string replay;  // the recorded game
  std::string output;  // the video
  VideoFormat format = VideoFormat::WebM;
  int size = 1;   // 1x, 2x or 3x the unit's picture
  int unlit = 0;  // dark segments: 0 not shown, 1 faint, 2 visible
};

// False with the reason in words.
bool ParseVideoArguments(const std::vector<std::string>& args, VideoRequest& request, std::string& error);

}  // namespace vinelark
