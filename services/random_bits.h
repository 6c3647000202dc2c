// Uniform draws from 64-bit words, shared by the program's random source and
// the seeded one of the tests.
#pragma once

#include <cstdint>

namespace vinelark {

inline uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform 0 <= r < n from 32-bit draws, rejecting the biased low band.
template <typename Bits>
int Uniform(int n, Bits bits) {
  if (n <= 1) return 0;
  const uint32_t range = static_cast<uint32_t>(n);
  uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(bits() >> 32)) * range;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < range) {
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = static_cast<uint64_t>(static_cast<uint32_t>(bits() >> 32)) * range;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(m >> 32);
}

}  // namespace vinelark
