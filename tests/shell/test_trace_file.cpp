// The --trace file where it cannot be written: a full disk, /dev/full, a
// reader gone away, a pipe no program reads, a reader that reads nothing.
// Each is told once on standard error and dropped, and no write waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "small_disk.h"
#include "trace_file.h"

namespace vinelark {
namespace {

// What the code under test writes to standard error, caught in a file.
class CaughtStderr {
 public:
  CaughtStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    std::FILE* file = std::tmpfile();
    caught_ = ::dup(::fileno(file));
    std::fclose(file);
    ::dup2(caught_, STDERR_FILENO);
  }
  ~CaughtStderr() { Release(); }
  std::string Text() {
    Release();
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::pread(caught_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  void Release() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  int caught_ = -1;
};

// Lines as a game's trace prints them, a millisecond at a time, with the
// event loop turning between them as the window's does.
void PrintLines(TraceFile& trace, int count) {
  for (int i = 0; i < count; ++i) {
    *trace.Stream() << i * 10 << " Im_Man0101 on\n" << i * 10 << " sound Move\n";
    if (i % 64 == 0) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

struct Unwritable {
  const char* name;
  // Makes the place; may keep what it needs alive in `keep`.
  std::function<std::string(const std::string& dir, std::function<void()>& after)> place;
  const char* says;
  bool needsSmallDisk;
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

const Unwritable kUnwritable[] = {
    {"dev_full", [](const std::string&, std::function<void()>&) { return std::string("/dev/full"); },
     "No space left on device", false},
    {"full_disk",
     [](const std::string& dir, std::function<void()>&) {
       std::ofstream(dir + "/filler", std::ios::binary) << std::string(60 * 1024, 'f');
       return dir + "/t.trace";
     },
     "No space left on device", true},
    {"reader_gone",
     [](const std::string&, std::function<void()>& after) {
       int ends[2];
       if (::pipe(ends) != 0) return std::string();
       const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
       // Once the trace has its own end, the reader goes away.
       after = [ends] {
         ::close(ends[0]);
         ::close(ends[1]);
       };
       return path;
     },
     "Broken pipe", false},
};

class TraceUnwritable : public ::testing::TestWithParam<Unwritable> {};

TEST_P(TraceUnwritable, IsToldOnceAndDroppedAndTheGameGoesOn) {
  const Unwritable& u = GetParam();
  SmallDisk disk(64 * 1024);
  if (u.needsSmallDisk && !disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  QTemporaryDir dir;
  std::function<void()> after;
  const std::string path = u.place(u.needsSmallDisk ? disk.Path("") : dir.path().toStdString(), after);
  CaughtStderr caught;
  TraceFile trace;
  QString reason;
  ASSERT_TRUE(trace.Open(QString::fromStdString(path), reason)) << reason.toStdString();
  if (after) after();
  PrintLines(trace, 5000);  // about 150 KB
  EXPECT_TRUE(trace.Dropped());
  PrintLines(trace, 100);  // the game goes on; its trace goes nowhere
  EXPECT_FALSE(trace.Finish());
  const std::string err = caught.Text();
  EXPECT_EQ(err, "vinelark: the trace to '" + path + "' is dropped: " + u.says + "\n");
}

INSTANTIATE_TEST_SUITE_P(Places, TraceUnwritable, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

class TraceFifo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }
  QTemporaryDir dir;
  const std::string fifo = dir.filePath("fifo").toStdString();
};

TEST_F(TraceFifo, NoReaderIsRefusedAtOnce) {
  TraceFile trace;
  QString reason;
  QElapsedTimer took;
  took.start();
  EXPECT_FALSE(trace.Open(QString::fromStdString(fifo), reason));
  EXPECT_LT(took.elapsed(), 10000) << "the open waited for a reader";
  EXPECT_EQ(reason, QStringLiteral("it is a pipe that no program reads"));
}

TEST_F(TraceFifo, ASlowReaderHoldsUpNoWriteAndGetsEverythingInOrder) {
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TraceFile trace;
  QString reason;
  ASSERT_TRUE(trace.Open(QString::fromStdString(fifo), reason)) << reason.toStdString();
  // Far more than a pipe holds, while its reader reads nothing.
  PrintLines(trace, 40000);
  EXPECT_FALSE(trace.Dropped());
  std::string got;
  char buffer[65536];
  QElapsedTimer took;
  took.start();
  while (took.elapsed() < 20000) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    QCoreApplication::processEvents();
    if (got.size() >= 1000000 && got.back() == '\n' && got.find("399990 sound Move\n") != std::string::npos) break;
  }
  ::close(reader);
  std::ostringstream expected;
  for (int i = 0; i < 40000; ++i) expected << i * 10 << " Im_Man0101 on\n" << i * 10 << " sound Move\n";
  EXPECT_TRUE(got == expected.str()) << got.size() << " bytes of " << expected.str().size();
}

TEST_F(TraceFifo, AReaderThatKeepsUpWithNothingIsDroppedOnce) {
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CaughtStderr caught;
  TraceFile trace;
  QString reason;
  ASSERT_TRUE(trace.Open(QString::fromStdString(fifo), reason)) << reason.toStdString();
  const std::string line(1023, 'x');
  for (size_t written = 0; written <= TraceFile::kLargestPending + (1 << 20); written += line.size() + 1) {
    *trace.Stream() << line << '\n';
    if (written % (1 << 20) < 1024) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(trace.Dropped());
  EXPECT_FALSE(trace.Finish());
  ::close(reader);
  EXPECT_EQ(caught.Text(), "vinelark: the trace to '" + fifo + "' is dropped: its reader does not keep up\n");
}

}  // namespace
}  // namespace vinelark
