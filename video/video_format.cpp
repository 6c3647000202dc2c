/*
 * Picks the video format from a file name's extension and answers what follows from that format:
 * its description, its frame rate and whether it carries sound.
 */
#include "video_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "quoted_name.h"

namespace vinelark {

bool FormatOfName(const std::string& path, VideoFormat& format, std::string& error) {
  // The last extension counts, dot included: "a.b.MP4" gives ".mp4". A bare ".gif" is a name
  // without an extension and is refused.
  std::string extension = std::filesystem::path(path).extension().string();
  // Taken as unsigned char because tolower is undefined for negative values, which bytes outside
  // ASCII can be.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".webm") {
    format = VideoFormat::WebM;
  } else if (extension == ".mp4") {
    format = VideoFormat::Mp4;
  } else if (extension == ".gif") {
    format = VideoFormat::Gif;
  } else {
    error = QuotedName(path) + " does not end in .webm, .mp4 or .gif";
    return false;
  }
  return true;
}

std::string FormatDescription(VideoFormat format) {
  switch (format) {
    case VideoFormat::WebM: return "WebM (VP9 + Opus)";
    case VideoFormat::Mp4: return "MP4 (H.264 + AAC)";
    case VideoFormat::Gif: return "GIF";
  }
  return {};
}

int FramesPerSecond(VideoFormat format) { return format == VideoFormat::Gif ? 50 : 60; }

bool HasSound(VideoFormat format) { return format != VideoFormat::Gif; }

}  // namespace vinelark
