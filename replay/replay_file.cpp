#include "replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>

#include "quoted_name.h"

namespace vinelark {
namespace {

// Reads a descriptor through the stream the parser takes; a failed read
// marks that stream bad, as a file stream's would be.
class FdInput : public std::streambuf {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  ~FdInput() override { ::close(fd_); }
  void Feeds(std::istream& in) { in_ = &in; }

 protected:
  int_type underflow() override {
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && in_ != nullptr) in_->setstate(std::ios::badbit);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  int fd_;
  std::istream* in_ = nullptr;
  char buffer_[64 * 1024];
};

}  // namespace

bool ReadReplayFile(const std::string& path, ReplayScript& script, std::string& error) {
  const std::string name = QuotedName(path);
  // Opened without waiting, and only a regular file is read: a pipe with no
  // writer or a terminal would hold it for good, a device may never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int why = errno;
    ::close(fd);
    if (S_ISDIR(st.st_mode)) {
      error = name + " is a folder, not a replay file";
    } else if (why != 0 && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
      error = "cannot read " + name + ": " + std::strerror(why);
    } else {
      error = name + " is not a regular file: a device or a pipe is not read";
    }
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FdInput file(fd);
  std::istream in(&file);
  file.Feeds(in);
  std::string reason;
  if (!ParseReplay(in, script, reason)) {
    error = name + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace vinelark
