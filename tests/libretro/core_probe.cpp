// What a frame of the libretro core costs, loaded as a frontend loads it:
// a busy game played for a minute of frames at every size and look of the
// unlit segments, the picture handed over but not copied. A figure for
// scripts/perf/libretro_core.sh. With --sound FILE it writes the first
// game's sound as raw 48 kHz stereo 16-bit samples, for sox.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "retro_frontend.h"

int main(int argc, char** argv) {
  std::FILE* sound = argc == 3 && std::string(argv[1]) == "--sound" ? std::fopen(argv[2], "wb") : nullptr;
  using Clock = std::chrono::steady_clock;
  constexpr int kFrames = 3600;
  for (const char* size : {"1x", "2x", "3x"}) {
    for (const char* unlit : {"off", "visible"}) {
      vinelark::RetroFrontend f(VINELARK_CORE);
      if (!f.Ok() || !f.Load()) {
        std::fprintf(stderr, "cannot load %s\n", VINELARK_CORE);
        return 1;
      }
      f.keepPictures = false;
      f.sizeOption = size;
      f.unlitOption = unlit;
      f.optionsChanged = true;
      std::vector<double> us;
      us.reserve(kFrames);
      for (int64_t frame = 0; frame < kFrames; ++frame) {
        f.buttons = vinelark::BusyThumb(frame);
        const auto start = Clock::now();
        f.Frame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (sound != nullptr) std::fwrite(f.sound.data(), sizeof(int16_t), f.sound.size(), sound);
      }
      // The first frame takes the size option: the pictures are decoded then.
      const double first = us.front();
      us.erase(us.begin());
      double sum = 0;
      for (const double u : us) sum += u;
      std::sort(us.begin(), us.end());
      const size_t n = us.size();
      std::printf(
          "size %s, unlit %-7s: %6.1f us a frame on average, median %5.1f, 99th percentile %6.1f, "
          "most %7.1f (the first, with the pictures decoded: %7.1f); %d of %d pictures sent\n",
          size, unlit, sum / double(n), us[n / 2], us[n * 99 / 100], us.back(), first, f.picturesSent, kFrames);
      if (sound != nullptr) std::fclose(sound);
      sound = nullptr;
    }
  }
  return 0;
}
