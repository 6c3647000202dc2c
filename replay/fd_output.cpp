/*
 * Collects stream output in pending_ and writes it to the descriptor in Drain. Blocking output
 * drains by itself once enough has gathered; otherwise Append only queues, calls onPending_ when
 * the queue was empty, and leaves it to the owner to drain or flush. After the first error nothing
 * more is kept.
 */
#include "fd_output.h"

#include <unistd.h>

#include <cerrno>

namespace vinelark {
namespace {

// A blocking output writes in pieces of about this size.
constexpr size_t kBlockingPiece = 64 * 1024;

}  // namespace

FdOutput::FdOutput(int fd, bool blocking) : fd_(fd), blocking_(blocking) {}

void FdOutput::Append(const char* s, size_t n) {
  if (error_ != 0 || n == 0) return;
  const bool wasEmpty = Pending() == 0;
  pending_.append(s, n);
  if (blocking_) {
    if (Pending() >= kBlockingPiece) Drain();
    return;
  }
  const bool overLimit = limit_ != 0 && Pending() > limit_;
  if (overLimit) Fail(ENOBUFS);
  if ((wasEmpty || overLimit) && onPending_) onPending_();
}

FdOutput::int_type FdOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  Append(&byte, 1);
  return error_ == 0 ? c : traits_type::eof();
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
  Append(s, static_cast<size_t>(n));
  return error_ == 0 ? n : 0;
}

int FdOutput::sync() {
  Drain();
  return error_ == 0 ? 0 : -1;
}

// True also follows a failure, since Fail empties pending_; Error() tells the two apart.
bool FdOutput::Drain() {
  while (error_ == 0 && Pending() > 0) {
    const ssize_t n = ::write(fd_, pending_.data() + sent_, Pending());
    if (n > 0) {
      sent_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !blocking_) {
      break;
    } else {
      // A write that returns 0 counts as EIO, or the loop could go on without end.
      Fail(n < 0 ? errno : EIO);
    }
  }
  if (sent_ == pending_.size()) {
    pending_.clear();
    sent_ = 0;
  } else if (sent_ > pending_.size() / 2) {
    // Moving the rest only when over half is written keeps the bytes copied below the bytes sent.
    pending_.erase(0, sent_);
    sent_ = 0;
  }
  return Pending() == 0;
}

void FdOutput::Fail(int error) {
  if (error_ == 0) error_ = error;
  pending_.clear();
  pending_.shrink_to_fit();
  sent_ = 0;
}

}  // namespace vinelark
