// The unit as pixels, with no toolkit: the face picture with the lit
// segments and the console's looks laid over it in the window's stacking
// order, and the dark segments off, faint or visible, pixel for pixel as
// the window draws them at the same size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine.h"

namespace vinelark {

// How dark segments show, as the window's Options offer them (the numbers
// are the window's UnlitSegments levels).
enum class UnlitLook : int { Off = 0, Faint = 1, Visible = 2 };

class FrameRenderer {
 public:
  // The unit at a whole zoom: 1, 2 or 3 (anything else is taken as 1).
  explicit FrameRenderer(int zoom = 1, UnlitLook unlit = UnlitLook::Off);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  int Zoom() const { return zoom_; }
  int Width() const { return width_; }    // 516 x zoom
  int Height() const { return height_; }  // 579 x zoom
  UnlitLook Unlit() const { return unlit_; }
  // Takes effect at the next Draw.
  void SetUnlit(UnlitLook unlit);

  // Brings the picture to what the screen and console show, drawing again
  // only the places that changed since the last call (the whole unit at
  // the first). True when any pixel may have changed.
  bool Draw(const Screen& screen, const Console& console);
  bool Draw(const Engine& engine) { return Draw(engine.Screen(), engine.Console()); }

  // The picture: Width() x Height() pixels 0xFFRRGGBB (XRGB8888 in the
  // machine's byte order), rows top first, Width() pixels a row.
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Whether pixel (x, y) lies inside the unit's silhouette at this zoom.
  // Outside it the window shows what lies behind it; the picture shows the
  // face picture's white (or its soft edge) there.
  bool InsideOutline(int x, int y) const;

  struct Art;  // the decoded pictures and the stack of elements

 private:
  struct Shown;
  void Paint(int x0, int y0, int x1, int y1);

  int zoom_ = 1;
  int width_ = 0;
  int height_ = 0;
  UnlitLook unlit_ = UnlitLook::Off;
  bool unlitChanged_ = true;
  std::unique_ptr<const Art> art_;
  std::vector<uint32_t> pixels_;
  std::vector<Shown> shown_;  // what each element of the stack showed at the last Draw
  bool drawn_ = false;
};

}  // namespace vinelark
