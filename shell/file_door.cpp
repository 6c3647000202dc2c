#include "file_door.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vinelark {
namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// What a name that is no regular file is refused as; empty for a file.
QString NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return QStringLiteral("it is a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a pipe, not a regular file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a regular file");
  return QStringLiteral("it is not a regular file");
}

// What a new file is made with: everything the user's umask allows.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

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

// Why a stream is not written at path, or empty: a name that is itself a
// link is never written through (it could be any file), nor a device that
// is no stream.
QString StreamRefusal(const QString& path) {
  if (NamesADescriptor(path)) return {};
  struct stat st {};
  if (::lstat(Encoded(path).constData(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a link, and a file is never written through a link");
  if (S_ISBLK(st.st_mode) || (S_ISCHR(st.st_mode) && !StreamDevice(st.st_rdev))) {
    return NotAFile(st.st_mode);
  }
  return {};
}

bool WriteAll(int fd, const char* data, int64_t size, int& error) {
  int64_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, static_cast<size_t>(size - written));
    if (n > 0) {
      written += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : EIO;
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason) {
  const QByteArray name = Encoded(path);
  struct stat existing {};
  const bool exists = ::lstat(name.constData(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode)) {
    reason = QStringLiteral("it is a link, and a file is never written through a link");
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    reason = NotAFile(existing.st_mode) + QStringLiteral(", and only a file is replaced");
    return false;
  }
  if (!exists && errno != ENOENT) {
    reason = SystemReason(errno);
    return false;
  }
  std::signal(SIGXFSZ, SIG_IGN);  // a file past the user's size limit fails its write, no more
  const QFileInfo info(path);
  QByteArray temporary =
      Encoded(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  int error = 0;
  bool ok = ::fchmod(fd, exists ? existing.st_mode & 07777 : NewFileMode()) == 0 || (error = errno, false);
  ok = ok && WriteAll(fd, bytes.constData(), bytes.size(), error);
  // On the disk before it takes the name: a crash then leaves old or new.
  ok = ok && (::fsync(fd) == 0 || (error = errno, false));
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  // rename() replaces a link made meanwhile; it never writes through one.
  ok = ok && (::rename(temporary.constData(), name.constData()) == 0 || (error = errno, false));
  if (!ok) {
    ::unlink(temporary.constData());
    reason = SystemReason(error);
  }
  return ok;
}

int OpenUserFile(const QString& path, int64_t largest, const char* what, int64_t& size, QString& reason) {
  // Not waiting: a pipe with no writer, or a device, would hold the window.
  const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = SystemReason(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = SystemReason(errno);
  } else if (const QString notAFile = NotAFile(st.st_mode); !notAFile.isEmpty()) {
    reason = notAFile;
  } else if (st.st_size > largest) {
    reason = QStringLiteral("it is far too large for %1 (over %2 MB)")
                 .arg(QString::fromLatin1(what))
                 .arg(largest / (1024 * 1024));
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = st.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

bool ReadUserFile(const QString& path, int64_t largest, const char* what, QByteArray& bytes, QString& reason) {
  int64_t size = 0;
  const int fd = OpenUserFile(path, largest, what, size, reason);
  if (fd < 0) return false;
  // A file that grows while read is still read no further than largest.
  bytes.resize(static_cast<qsizetype>(size));
  int64_t got = 0;
  int error = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > largest) break;
      bytes.resize(static_cast<qsizetype>(std::min<int64_t>(got + 64 * 1024, largest + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n > 0) {
      got += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) error = errno;
      break;
    }
  }
  ::close(fd);
  bytes.resize(static_cast<qsizetype>(got));
  if (error != 0) {
    reason = SystemReason(error);
  } else if (got > largest) {
    reason = QStringLiteral("it is far too large for %1 (over %2 MB)")
                 .arg(QString::fromLatin1(what))
                 .arg(largest / (1024 * 1024));
  } else {
    return true;
  }
  bytes.clear();
  return false;
}

void ReadUserFileSoon(const QString& path, int64_t largest, const char* what, QObject* context,
                      std::function<void(const QByteArray& bytes, const QString& reason)> done) {
  struct stat st {};
  const bool big = ::stat(Encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kReadAtOnce &&
                   st.st_size <= largest;
  if (!big) {
    QByteArray bytes;
    QString reason;
    ReadUserFile(path, largest, what, bytes, reason);
    done(bytes, reason);
    return;
  }
  // The receiver lives on the window's thread; once it is gone, the read
  // is thrown away.
  struct Shared {
    std::mutex mutex;
    QObject* receiver = nullptr;
  };
  auto shared = std::make_shared<Shared>();
  auto* receiver = new QObject(context);
  shared->receiver = receiver;
  QObject::connect(receiver, &QObject::destroyed, [shared] {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->receiver = nullptr;
  });
  std::thread([shared, path, largest, what, done = std::move(done)]() mutable {
    auto bytes = std::make_shared<QByteArray>();
    auto reason = std::make_shared<QString>();
    ReadUserFile(path, largest, what, *bytes, *reason);
    const std::lock_guard<std::mutex> lock(shared->mutex);
    QObject* to = shared->receiver;
    if (to == nullptr) return;
    QMetaObject::invokeMethod(
        to,
        [to, bytes, reason, done = std::move(done)] {
          done(*bytes, *reason);
          to->deleteLater();
        },
        Qt::QueuedConnection);
  }).detach();
}

QByteArray UserFileHead(const QString& path, int64_t bytes) {
  int64_t size = 0;
  QString reason;
  const int fd = OpenUserFile(path, INT64_MAX, "", size, reason);
  if (fd < 0) return {};
  QByteArray head(static_cast<qsizetype>(std::min(size, bytes)), '\0');
  const ssize_t n = ::read(fd, head.data(), static_cast<size_t>(head.size()));
  ::close(fd);
  head.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
  return head;
}

int OpenUserStream(const QString& path, QString& reason) {
  reason = StreamRefusal(path);
  if (!reason.isEmpty()) return -1;
  const int noLink = NamesADescriptor(path) ? 0 : O_NOFOLLOW;
  // Not waiting: a pipe with no reader fails here instead of waiting for one.
  const int fd =
      ::open(Encoded(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | noLink, 0666);
  if (fd < 0) {
    reason = errno == ENXIO ? QStringLiteral("it is a pipe that no program reads") : SystemReason(errno);
  }
  return fd;
}

bool RemoveUserFile(const QString& path, QString& reason) {
  const QByteArray name = Encoded(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) {
    if (errno == ENOENT) return true;
    reason = SystemReason(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    reason = QStringLiteral("it is a link, and only a file is removed");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = NotAFile(st.st_mode) + QStringLiteral(", and only a file is removed");
    return false;
  }
  if (::unlink(name.constData()) != 0) {
    reason = SystemReason(errno);
    return false;
  }
  return true;
}

bool UserFileExists(const QString& path) {
  struct stat st {};
  return ::lstat(Encoded(path).constData(), &st) == 0;
}

}  // namespace vinelark
