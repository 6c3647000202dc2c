// The unit's pictures as pixels, from the files built into the library: the
// face and button photographs at each stored size, and the segments keyed
// out and enlarged as the window draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vinelark {

// 0xAARRGGBB, rows top first; a segment's pixels are opaque (alpha 255) or
// see-through (all 0).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool Null() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A face or button picture ("Im_Base", "Puls_On", ...) as stored for a
// whole zoom of 1, 2 or 3; null for another name or zoom.
Picture FacePicture(const std::string& name, int zoom);
// A segment's stored bitmap ("Im_Man0805", "Im_Rubber1201", "Im_Num3")
// with the pixels of its bottom-left pixel's colour see-through, enlarged
// pixel for pixel to `zoom`; null for a name without a bitmap.
Picture SegmentPicture(const std::string& name, int zoom);

// Decoders, for a file's bytes: null on anything they do not read.
Picture DecodeJpeg(const unsigned char* data, size_t size);
// Uncompressed 24- or 32-bit Windows bitmaps, as the art is stored.
Picture DecodeBitmap(const unsigned char* data, size_t size);

}  // namespace vinelark
