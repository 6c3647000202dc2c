// Writes the renderer's frame of a unit just made (off) as a PPM picture,
// for the tests that hold another program's picture of the core against it.
// Usage: render_frame_dump ZOOM UNLIT(0..2) OUT.ppm
#include <cstdio>
#include <cstdlib>

#include "frame_renderer.h"
#include "test_doubles.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_frame_dump ZOOM UNLIT OUT.ppm\n");
    return 2;
  }
  vinelark::ScriptSettings store;
  vinelark::ScriptRandom random;
  vinelark::SilentSound silent;
  vinelark::Engine engine(store, random, silent);
  vinelark::FrameRenderer frame(std::atoi(argv[1]), static_cast<vinelark::UnlitLook>(std::atoi(argv[2]) % 3));
  frame.Draw(engine);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", frame.Width(), frame.Height());
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const uint32_t p = frame.PixelAt(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
