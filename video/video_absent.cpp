// The engine-only build's replay program, made without FFmpeg.
#include <iostream>

#include "video_command.h"

namespace vinelark {

int VideoCommand(const std::vector<std::string>&, const char* usage) {
  std::cerr << usage << "vinelark-replay: this build makes no videos (it was built without FFmpeg)\n";
  return 2;
}

}  // namespace vinelark
