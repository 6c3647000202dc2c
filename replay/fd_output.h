// Output to a file descriptor that knows why it failed: the first failed
// write's error is kept and everything after it is dropped, so a full disk
// or a reader gone away is told, never taken for success.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>

namespace vinelark {

class FdOutput : public std::streambuf {
 public:
  // Blocking, a flush writes everything (the replay program's standard
  // output). Not blocking, a flush writes what the descriptor takes at once
  // and keeps the rest pending (a trace that must never hold up a window).
  FdOutput(int fd, bool blocking);
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  // Writes what is pending; true when nothing is left.
  bool Drain();
  size_t Pending() const { return pending_.size() - sent_; }
  // The errno of the failure, 0 while there is none.
  int Error() const { return error_; }
  // Stops for good: drops what is pending and everything written later.
  void Fail(int error);
  // Not blocking, more than this pending fails the output with ENOBUFS.
  void SetLimit(size_t bytes) { limit_ = bytes; }
  // Not blocking, told when output arrives with nothing pending before it,
  // and when the limit fails it.
  void SetOnPending(std::function<void()> told) { onPending_ = std::move(told); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Append(const char* s, size_t n);

  int fd_;
  bool blocking_;
  std::string pending_;
  size_t sent_ = 0;  // bytes at the front of pending_ already written
  int error_ = 0;
  size_t limit_ = 0;  // 0: none
  std::function<void()> onPending_;
};

}  // namespace vinelark
