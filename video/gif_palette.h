// The 256 colours a GIF has, chosen for the unit's picture by median cut,
// and the mapping of its pixels to them. One palette serves the whole
// video, so a picture that does not change maps to the same bytes again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vinelark {

class GifPalette {
 public:
  // At most this many colours, so one index is left for the encoder's
  // "unchanged since the last frame".
  static constexpr int kColours = 255;

  // From the colours of one or two pictures of `count` pixels 0xFFRRGGBB
  // (the second may be null).
  void Build(const uint32_t* pixels, const uint32_t* more, size_t count);
  // As the encoder wants it: 0xAARRGGBB, unused entries black.
  const std::array<uint32_t, 256>& Entries() const { return entries_; }
  int Count() const { return count_; }
  // Pixels to palette indexes.
  void Map(const uint32_t* pixels, int count, uint8_t* indexes);

 private:
  uint8_t Nearest(int key);

  std::array<uint32_t, 256> entries_{};
  int count_ = 0;
  // The nearest entry of each 5-bit-a-channel colour, found when first met
  // (kUnknown before).
  static constexpr uint16_t kUnknown = 0xFFFF;
  std::vector<uint16_t> nearest_;
};

}  // namespace vinelark
