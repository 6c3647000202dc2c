#include "replay_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "quoted_name.h"

namespace vinelark {

bool ReadReplayFile(const std::string& path, ReplayScript& script, std::string& error) {
  const std::string name = QuotedName(path);
  // A folder opens like a file and reads as nothing: say so instead.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = name + " is a folder, not a replay file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  if (!ParseReplay(in, script, why)) {
    error = name + ": " + why;
    return false;
  }
  return true;
}

}  // namespace vinelark
