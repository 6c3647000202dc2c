// vinelark-replay FILE: replays a recorded game headless and prints the
// trace of everything the game did to the outside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <istream>
#include <ostream>
#include <string_view>
#include <utility>

#include "fd_output.h"
#include "quoted_name.h"
#include "replay_codec.h"
#include "replay_run.h"

namespace {

constexpr char kUsage[] =
    "usage: vinelark-replay FILE\n"
    "Replays the recorded game in FILE with the game's rules, without a window or\n"
    "sound, and prints the trace of what it did: segments, sounds, settings.\n"
    "Exit status 0 when the whole file was replayed (or the reader of the trace\n"
    "took what it wanted and went away), 2 otherwise. FILE must be a regular file.\n";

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

int main(int argc, char** argv) {
  // A file named like the option is still read as ./--help.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string name = vinelark::QuotedName(argv[1]);
  // Opened without waiting, and only a regular file is read: a pipe with no
  // writer or a terminal would hold it for good, a device may never end.
  const int fd = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::cerr << "vinelark-replay: cannot read " << name << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    if (S_ISDIR(st.st_mode)) {
      std::cerr << "vinelark-replay: " << name << " is a folder, not a replay file\n";
    } else if (error != 0 && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
      std::cerr << "vinelark-replay: cannot read " << name << ": " << std::strerror(error) << "\n";
    } else {
      std::cerr << "vinelark-replay: " << name << " is not a regular file: a device or a pipe is not read\n";
    }
    return 2;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FdInput file(fd);
  std::istream in(&file);
  file.Feeds(in);
  vinelark::ReplayScript script;
  std::string error;
  if (!vinelark::ParseReplay(in, script, error)) {
    std::cerr << "vinelark-replay: " << name << ": " << error << "\n";
    return 2;
  }
  // A reader that goes away (| head) fails a write instead of killing us
  // mid-line; what it took is all it wanted, and we end quietly.
  std::signal(SIGPIPE, SIG_IGN);
  // Written straight to the descriptor, which says why a write failed.
  vinelark::FdOutput output(STDOUT_FILENO, true);
  std::ostream out(&output);
  const int status = vinelark::RunReplay(std::move(script), out, std::cerr);
  out.flush();
  if (output.Error() == EPIPE) return 0;
  if (output.Error() != 0) {
    std::cerr << "vinelark-replay: cannot write the trace: " << std::strerror(output.Error()) << "\n";
    return 1;
  }
  return status;
}
