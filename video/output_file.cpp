/*
 * Creates a hidden file beside the wanted one, and later flushes it and renames it into place.
 * Open makes it empty and closes it, the caller writes to it by the name from Temporary, and
 * Commit finishes it. A non-empty temporary_ means a hidden file is still owned, and Discard,
 * which the destructor also calls, removes it.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "quoted_name.h"

namespace vinelark {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// A name no other writer picks: random, and made with O_EXCL.
std::string HiddenName(const std::string& folder, const std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string suffix(8, ' ');
  // The - 1 leaves out the string's closing zero byte.
  for (char& c : suffix) c = kLetters[device() % (sizeof kLetters - 1)];
  return folder + "." + name + "." + suffix + ".part";
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  // Opening again drops an unfinished file first, so the object owns one at most.
  Discard();
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = QuotedName(path) + " names a folder, not a file";
    return false;
  }
  std::error_code ec;
  // With an error code this does not throw; a path that cannot be examined counts as no folder,
  // and the open below reports the reason.
  if (std::filesystem::is_directory(p, ec)) {
    error = QuotedName(path) + " is a folder";
    return false;
  }
  const std::string folder = p.has_parent_path() ? p.parent_path().string() + "/" : std::string();
  // Written beside the file, so the rename stays on one disk.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string hidden = HiddenName(folder, name);
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      path_ = path;
      temporary_ = hidden;
      return true;
    }
    // Only a name already taken is worth another try; a missing folder or a refused permission
    // would fail the same way each time.
    if (errno != EEXIST) {
      const int why = errno;
      const std::string where = folder.empty() ? std::string("the current folder") : QuotedName(folder);
      error = "cannot write in " + where + ": " + Reason(why);
      return false;
    }
  }
  error = "cannot make a file beside " + QuotedName(path);
  return false;
}

bool OutputFile::Commit(std::string& error) {
  // A disk that takes the bytes but not their flush still tells it here.
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  // Saved before close, which can overwrite errno.
  const int syncError = errno;
  if (fd >= 0 && ::close(fd) != 0 && synced) {
    error = "cannot write " + QuotedName(path_) + ": " + Reason(errno);
    Discard();
    return false;
  }
  if (!synced) {
    error = "cannot write " + QuotedName(path_) + ": " + Reason(syncError);
    Discard();
    return false;
  }
  // On POSIX, rename replaces an existing file in one step, so a reader finds either the old file
  // or the new one.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + QuotedName(path_) + ": " + Reason(errno);
    Discard();
    return false;
  }
  // The file now has its final name, so the destructor has nothing left to remove.
  temporary_.clear();
  return true;
}

}  // namespace vinelark
