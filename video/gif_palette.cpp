/*
 * Reduces the colours of one or two pictures to a small palette and maps pixels to it. Build
 * counts pixels in bins of five bits per channel, splits the boxes of bins until there are enough
 * or none can be split, and averages each box into an entry. Map then looks up each pixel's bin
 * through Nearest, which searches the entries once per bin and remembers the answer. Build must
 * run before Map, since it sizes and clears that memory.
 */
#include "gif_palette.h"

#include <algorithm>
#include <limits>

namespace vinelark {
namespace {

constexpr int kBins = 32 * 32 * 32;

// Drops the low three bits of each channel and ignores alpha: 0xFFFF8000 gives 31, 16 and 0, so
// key 32256.
int KeyOf(uint32_t p) { return (p >> 19 & 31) << 10 | (p >> 11 & 31) << 5 | (p >> 3 & 31); }

struct Bin {
  uint64_t count = 0;
  uint64_t sum[3] = {0, 0, 0};
  int Channel(int c) const { return c == 0 ? key >> 10 : c == 1 ? (key >> 5) & 31 : key & 31; }
  int key = 0;
};

// A box of bins, split along its widest channel at the median pixel.
struct Box {
  std::vector<Bin> bins;
  uint64_t Pixels() const {
    uint64_t n = 0;
    for (const Bin& b : bins) n += b.count;
    return n;
  }
  int WidestChannel(int& width) const {
    int best = 0;
    width = -1;
    // On equal widths the earlier channel wins, red before green before blue. A box of one bin has
    // width 0.
    for (int c = 0; c < 3; ++c) {
      int low = 31, high = 0;
      for (const Bin& b : bins) {
        low = std::min(low, b.Channel(c));
        high = std::max(high, b.Channel(c));
      }
      if (high - low > width) {
        width = high - low;
        best = c;
      }
    }
    return best;
  }
};

}  // namespace

void GifPalette::Build(const uint32_t* pixels, const uint32_t* more, size_t count) {
  std::vector<Bin> bins(kBins);
  for (const uint32_t* picture : {pixels, more}) {
    if (!picture) continue;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = picture[i];
      Bin& b = bins[KeyOf(p)];
      ++b.count;
      // Sums keep all eight bits, so an entry is the true average of its pixels and not a bin's
      // centre.
      for (int c = 0; c < 3; ++c) b.sum[c] += p >> (16 - 8 * c) & 0xFF;
    }
  }
  Box all;
  for (int k = 0; k < kBins; ++k) {
    // Leaving out empty bins means each box holds at least one pixel, which the division by n
    // below relies on.
    if (bins[k].count == 0) continue;
    bins[k].key = k;
    all.bins.push_back(bins[k]);
  }
  std::vector<Box> boxes;
  if (!all.bins.empty()) boxes.push_back(std::move(all));
  while (static_cast<int>(boxes.size()) < kColours) {
    // The box of most pixels times width is split next: large smooth areas
    // and wide colour ranges both get colours.
    int chosen = -1;
    uint64_t bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      int w = 0;
      boxes[i].WidestChannel(w);
      const uint64_t score = boxes[i].Pixels() * static_cast<uint64_t>(w);
      if (boxes[i].bins.size() > 1 && score >= bestScore) {
        bestScore = score;
        chosen = static_cast<int>(i);
      }
    }
    // Every box is down to a single bin, so the palette ends up with fewer than kColours entries.
    if (chosen < 0) break;
    Box& box = boxes[chosen];
    int w = 0;
    const int c = box.WidestChannel(w);
    std::sort(box.bins.begin(), box.bins.end(),
              [c](const Bin& a, const Bin& b) { return a.Channel(c) < b.Channel(c); });
    const uint64_t half = box.Pixels() / 2;
    uint64_t seen = 0;
    size_t cut = 1;
    for (; cut < box.bins.size(); ++cut) {
      seen += box.bins[cut - 1].count;
      if (seen >= half) break;
    }
    // Both halves must keep a bin. With counts 1, 1 and 8, half is 5 and the loop runs off the end
    // at cut 3; the clamp makes it 2, so the large bin gets its own box.
    cut = std::clamp<size_t>(cut, 1, box.bins.size() - 1);
    Box other;
    other.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut), box.bins.end());
    box.bins.resize(cut);
    // This can move the boxes in memory, so the reference box must not be used after it.
    boxes.push_back(std::move(other));
  }
  entries_.fill(0xFF000000u);
  count_ = static_cast<int>(boxes.size());
  for (int i = 0; i < count_; ++i) {
    uint64_t n = 0, sum[3] = {0, 0, 0};
    for (const Bin& b : boxes[i].bins) {
      n += b.count;
      for (int c = 0; c < 3; ++c) sum[c] += b.sum[c];
    }
    uint32_t colour = 0xFF000000u;
    // Adding n / 2 rounds to nearest: levels 10 and 11 sum to 21, and (21 + 1) / 2 gives 11.
    for (int c = 0; c < 3; ++c) colour |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (16 - 8 * c);
    entries_[i] = colour;
  }
  if (count_ == 0) count_ = 1;  // a black picture of nothing
  // Remembered answers index the old entries, so a new palette has to forget them.
  nearest_.assign(kBins, kUnknown);
}

uint8_t GifPalette::Nearest(int key) {
  uint16_t& known = nearest_[key];
  if (known != kUnknown) return static_cast<uint8_t>(known);
  // The bin's centre against every entry.
  const int r = (key >> 10) * 8 + 4, g = ((key >> 5) & 31) * 8 + 4, b = (key & 31) * 8 + 4;
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < count_; ++i) {
    const int dr = r - static_cast<int>(entries_[i] >> 16 & 0xFF);
    const int dg = g - static_cast<int>(entries_[i] >> 8 & 0xFF);
    const int db = b - static_cast<int>(entries_[i] & 0xFF);
    // Weighted so that an error in green costs most: a difference of 10 counts 200 in red, 400 in
    // green and 300 in blue.
    const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  known = static_cast<uint16_t>(best);
  return static_cast<uint8_t>(best);
}

void GifPalette::Map(const uint32_t* pixels, int count, uint8_t* indexes) {
  for (int i = 0; i < count; ++i) indexes[i] = Nearest(KeyOf(pixels[i]));
}

}  // namespace vinelark
