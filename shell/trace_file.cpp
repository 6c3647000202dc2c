#include "trace_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "fd_output.h"
#include "file_door.h"
#include "shown_name.h"

namespace vinelark {
namespace {

// At the end of the run a slow reader gets this long to take the rest.
constexpr int kLastWaitMs = 1000;

}  // namespace

TraceFile::TraceFile() = default;

TraceFile::~TraceFile() {
  writable_.reset();
  stream_.reset();
  output_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool TraceFile::Open(const QString& path, QString& reason) {
  name_ = QuotedName(path);
  // A reader that goes away, or a file grown past the user's size limit,
  // fails that write alone instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Not blocking: a pipe with no reader fails here instead of waiting for
  // one before any window shows, and later writes never wait either.
  fd_ = OpenUserStream(path, reason);
  if (fd_ < 0) return false;
  output_ = std::make_unique<FdOutput>(fd_, false);
  // Whatever one turn of the event loop printed goes out in one write.
  output_->SetLimit(kLargestPending);
  output_->SetOnPending([this] {
    if (drainQueued_) return;
    drainQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      drainQueued_ = false;
      Drain();
    });
  });
  stream_ = std::make_unique<std::ostream>(output_.get());
  writable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  writable_->setEnabled(false);
  connect(writable_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
  return true;
}

void TraceFile::Drain() {
  if (!output_ || dropped_) return;
  const bool done = output_->Drain();
  if (const int error = output_->Error(); error != 0) {
    dropped_ = true;
    writable_->setEnabled(false);
    const QString why =
        error == ENOBUFS ? QStringLiteral("its reader does not keep up") : QString::fromLocal8Bit(std::strerror(error));
    std::fprintf(stderr, "vinelark: the trace to %s is dropped: %s\n", qPrintable(name_), qPrintable(why));
  } else {
    writable_->setEnabled(!done);
  }
}

bool TraceFile::Finish() {
  if (!output_) return true;
  stream_->flush();
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    Drain();
    if (dropped_ || output_->Pending() == 0) break;
    const qint64 left = kLastWaitMs - waited.elapsed();
    if (left <= 0) {
      output_->Fail(ENOBUFS);
      continue;  // told by the next drain
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
  return !dropped_;
}

}  // namespace vinelark
