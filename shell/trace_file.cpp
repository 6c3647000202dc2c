#include "trace_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "fd_output.h"
#include "shown_name.h"

namespace vinelark {
namespace {

// At the end of the run a slow reader gets this long to take the rest.
constexpr int kLastWaitMs = 1000;

// A descriptor the program was given, by its name: followed, as the user's
// own stream (--trace /dev/stdout).
bool NamesADescriptor(const QString& path) {
  static const QRegularExpression names(QStringLiteral("^/(dev/(stdout|stderr|fd/\\d+)|proc/self/fd/\\d+)$"));
  return names.match(path).hasMatch();
}

// Devices a trace may stream to: a terminal, /dev/null and /dev/full.
bool StreamDevice(dev_t device) {
  const unsigned major = ::major(device);
  const unsigned minor = ::minor(device);
  return (major == 1 && (minor == 3 || minor == 7)) || major == 4 || (major == 5 && minor <= 1) ||
         (major >= 136 && major <= 143);
}

// Why the trace is not written at path, or empty: a name that is itself a
// link is never written through (it could be any file), nor a device that
// is no stream.
QString Refusal(const QString& path) {
  if (NamesADescriptor(path)) return {};
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a link, and a file is never written through a link");
  if (S_ISBLK(st.st_mode) || (S_ISCHR(st.st_mode) && !StreamDevice(st.st_rdev))) {
    return QStringLiteral("it is a device, not a regular file");
  }
  return {};
}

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
  reason = Refusal(path);
  if (!reason.isEmpty()) return false;
  const int noLink = NamesADescriptor(path) ? 0 : O_NOFOLLOW;
  fd_ =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | noLink, 0666);
  if (fd_ < 0) {
    const int error = errno;
    reason = error == ENXIO ? QStringLiteral("it is a pipe that no program reads")
                            : QString::fromLocal8Bit(std::strerror(error));
    return false;
  }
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
