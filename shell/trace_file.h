// The --trace file: a regular file, a new one, a pipe, a terminal, or a
// descriptor the program was given by its name (/dev/stdout); never
// through a name that is itself a link, nor to a device that is no stream.
// It is opened without waiting for a reader (a pipe no
// program reads is refused at once) and written without ever holding up
// the window: what the file does not take at once waits in memory and goes
// out when it can. A trace that cannot be written (a full disk, a reader
// gone away, a reader that keeps up with nothing) is told once on standard
// error and dropped; the game goes on. Opening one sets SIGPIPE and SIGXFSZ
// aside for the whole program, so such a write fails alone.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <ostream>

class QSocketNotifier;

namespace vinelark {

class FdOutput;

class TraceFile : public QObject {
 public:
  // What may wait for a slow reader before the trace is dropped.
  static constexpr size_t kLargestPending = 64 * 1024 * 1024;

  TraceFile();
  ~TraceFile() override;

  // Opens (and empties) the file at path; false with the system's reason
  // when it cannot.
  bool Open(const QString& path, QString& reason);
  // Where the trace is written; nullptr when none is open.
  std::ostream* Stream() { return stream_.get(); }
  // At the end of the run: what waits goes out, with a moment at most for
  // a slow reader. False when the trace was dropped at any time.
  bool Finish();
  bool Dropped() const { return dropped_; }

 private:
  // Writes what the file takes now; a failure is told here, once.
  void Drain();

  QString name_;  // as messages show it
  int fd_ = -1;
  std::unique_ptr<FdOutput> output_;
  std::unique_ptr<std::ostream> stream_;
  std::unique_ptr<QSocketNotifier> writable_;
  bool drainQueued_ = false;
  bool dropped_ = false;
};

}  // namespace vinelark
