// The files of assets/ built into the library, by their path under assets/
// ("face@2x/Im_Base.jpg", "segments/Im_Man0101.bmp", "SOUND/Start.wav").
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vinelark {

struct EmbeddedFile {
  const char* path;
  const unsigned char* begin;
  const unsigned char* end;
};
extern const EmbeddedFile kEmbeddedFiles[];
extern const int kEmbeddedFileCount;

// The bytes of a built-in file; empty for a path not built in.
inline std::span<const unsigned char> EmbeddedBytes(std::string_view path) {
  for (int i = 0; i < kEmbeddedFileCount; ++i) {
    if (path == kEmbeddedFiles[i].path) {
      return {kEmbeddedFiles[i].begin, static_cast<size_t>(kEmbeddedFiles[i].end - kEmbeddedFiles[i].begin)};
    }
  }
  return {};
}

}  // namespace vinelark
