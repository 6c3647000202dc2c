// The settings store when things go wrong: a run killed in the middle of
// writing, files that were damaged or hold numbers out of range, a lock
// left behind, a folder that cannot be written. Every check is made the
// way the next run of the program would see it: by a new process.
//
// The kill test is seeded; set VINELARK_FAULTS_SEED to replay a failure.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings_test_support.h"

extern char** environ;

namespace {

class SettingsFaultsTest : public SettingsFolderTest {
 protected:
  void PutFile(const QByteArray& bytes) const {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
};

// A writer process with its report pipe.
struct Writer {
  pid_t pid = -1;
  int fd = -1;
  std::string text;  // everything read from the pipe so far

  // Reads until the pipe holds line or closes; false on timeout.
  bool WaitFor(const std::string& line, int timeoutMs) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text.find(line) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      if (!ReadSome()) return text.find(line) != std::string::npos;
    }
    return true;
  }

  // False at the end of the pipe.
  bool ReadSome() {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
    return true;
  }

  void ReadToEnd() {
    while (ReadSome()) {
    }
  }
};

Writer StartWriter(long first) {
  Writer w;
  int fds[2];
  if (pipe(fds) != 0) return w;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const std::string firstText = std::to_string(first);
  char* argv[] = {const_cast<char*>(FAULTS_SETTINGS_WRITER), const_cast<char*>("HiScoreA"),
                  const_cast<char*>(firstText.c_str()), nullptr};
  if (posix_spawn(&w.pid, FAULTS_SETTINGS_WRITER, &actions, nullptr, argv, environ) != 0) w.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  w.fd = fds[0];
  return w;
}

// Last N of the report lines "s N" and "d N"; -1 when none.
void Progress(const std::string& text, long& started, long& done, bool& refused) {
  std::istringstream lines(text);
  std::string kind;
  long n = 0;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    if (!(fields >> kind >> n)) continue;
    if (kind == "s") started = n;
    if (kind == "d") done = n;
    if (kind == "f") refused = true;
  }
}

// The kill lands anywhere: in reading, in taking the lock, in writing the
// new file or in renaming it over the old one.
TEST_F(SettingsFaultsTest, RunKilledWhileWritingLeavesAWholeWrittenValueAndNothingThatBlocks) {
  const char* seedText = std::getenv("VINELARK_FAULTS_SEED");
  const unsigned seed =
      seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (VINELARK_FAULTS_SEED)");
  std::mt19937 rng(seed);
  // Log-uniform from 300 us to 30 ms: short and long kills alike.
  std::uniform_real_distribution<double> logDelay(std::log(300.0), std::log(30000.0));

  constexpr int kRounds = 210;
  long lastStarted = -1;  // the newest value any writer began to write
  long lastDone = -1;     // the newest whose write returned; -1 is the read default
  int midWrite = 0;       // kills that came while a write was under way
  int lockLeft = 0;       // kills that left the lock file behind
  int slowWrites = 0;     // next writes that had to wait out a dead lock
  QElapsedTimer total;
  total.start();

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer w = StartWriter(lastStarted + 1);
    ASSERT_GT(w.pid, 0);
    const bool ready = w.WaitFor("ready\n", 60000);
    const auto delay = std::chrono::microseconds(static_cast<long>(std::exp(logDelay(rng))));
    if (ready) std::this_thread::sleep_for(delay);
    kill(w.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(w.pid, &status, 0), w.pid);
    w.ReadToEnd();
    close(w.fd);
    ASSERT_TRUE(ready) << "the writer never opened the store: " << w.text;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself";

    long started = -1, done = -1;
    bool refused = false;
    Progress(w.text, started, done, refused);
    ASSERT_FALSE(refused) << w.text;
    if (started > done) ++midWrite;
    if (started >= 0) lastStarted = started;
    if (done >= 0) lastDone = done;
    if (QFile::exists(File() + ".lock")) ++lockLeft;

    // The file parses as a whole and holds one value, one the writer began.
    if (QFile::exists(File())) {
      QSettings file(File(), QSettings::IniFormat);
      ASSERT_EQ(file.status(), QSettings::NoError) << "after a kill " << delay.count() << " us in";
      ASSERT_EQ(file.allKeys(), QStringList{"HiScoreA"});
    }
    // The next run reads it, and whatever the kill left behind, that run's
    // write goes through at once.
    const long next = lastStarted + 1;
    const ProbeRun run = Probe({"read", "HiscoreA", "-1", "write", "HiScoreA", QString::number(next), "failed"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.err.toStdString(), "");
    const QStringList lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    ASSERT_TRUE(lines[0].startsWith("HiscoreA=")) << run.out.toStdString();
    const long value = lines[0].mid(9).toLong();
    ASSERT_GE(value, lastDone) << "a write that had returned was lost (kill after " << delay.count() << " us)";
    ASSERT_LE(value, lastStarted) << "a value nobody wrote";
    ASSERT_EQ(lines[1].toStdString(), "failed=0");
    // How long it waited is a figure, printed below; failed=0 above says
    // that it was not held up for good.
    if (run.ms > 500) ++slowWrites;
    lastStarted = lastDone = next;
  }

  EXPECT_EQ(Probe({"read", "HiscoreA", "-1"}).out, "HiscoreA=" + QString::number(lastDone) + "\n");
  EXPECT_FALSE(QFile::exists(File() + ".lock"));
  // Most kills must land inside a write, or this proves little.
  EXPECT_GT(midWrite, kRounds / 2);
  const int leftovers = static_cast<int>(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size()) - 1;
  std::printf(
      "%d kills in %.1f s, %d inside a write, %d left the lock file, %d next writes waited for it, "
      "%d files left beside the settings; last value %ld\n",
      kRounds, static_cast<double>(total.elapsed()) / 1000.0, midWrite, lockLeft, slowWrites, leftovers, lastDone);
}

// What a run killed while taking the lock leaves: a lock file with nothing
// or half a line in it, so nobody can tell whose it was.
TEST_F(SettingsFaultsTest, LockFileLeftUnfinishedByAKilledRunDoesNotHoldUpTheNextWrite) {
  const QByteArray leftovers[] = {"", "4"};
  for (const QByteArray& content : leftovers) {
    SCOPED_TRACE("lock file holding \"" + content.toStdString() + "\"");
    ASSERT_TRUE(QDir().mkpath(Folder()));
    QFile lock(File() + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(content);
    lock.close();

    const ProbeRun write = Probe({"write", "HiScoreB", "31", "failed"});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_EQ(write.out, "failed=0\n");
    EXPECT_EQ(write.err, "");
    EXPECT_FALSE(QFile::exists(File() + ".lock"));
    EXPECT_EQ(Probe({"read", "HiscoreB", "0"}).out, "HiscoreB=31\n");
    QFile::remove(File());
  }
}

// The file as found at start-up, what the next run reads from it, and
// whether writing over it works and the run after reads the new value.
struct FoundFile {
  const char* name;
  QByteArray bytes;
  const char* reads;  // of SoundMode -1, FirstRun 0, HiscoreA 0, HiscoreB 0
  bool keptAside;     // QSettings cannot parse it: it goes aside before the write
};

QByteArray Garbage(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray bytes;
  for (size_t i = 0; i < size; ++i) bytes.append(static_cast<char>(rng()));
  return bytes;
}

TEST_F(SettingsFaultsTest, DamagedOrOutOfRangeFileReadsAsTheRulesSayAndTakesTheNextWrite) {
  const std::vector<FoundFile> files = {
      {"Empty", "", "SoundMode=-1\nFirstRun=0\nHiscoreA=0\nHiscoreB=0\n", false},
      {"Garbage", Garbage(4096, 7), "SoundMode=-1\nFirstRun=0\nHiscoreA=0\nHiscoreB=0\n", true},
      {"NulBytes", QByteArray(2000, '\0'), "SoundMode=-1\nFirstRun=0\nHiscoreA=0\nHiscoreB=0\n", true},
      {"OutOfRangeAndNegative",
       "[General]\nHiScoreA=99999999999\nHiScoreB=-5\nSoundMode=-2147483648\nFirstRun=2147483648\n",
       "SoundMode=-2147483648\nFirstRun=0\nHiscoreA=0\nHiscoreB=-5\n", false},
      {"CutOffInALine", "[General]\nHiScoreB=45\nHiScoreA=12", "SoundMode=-1\nFirstRun=0\nHiscoreA=12\nHiscoreB=45\n",
       false},
  };
  const QStringList reads = {"read", "SoundMode", "-1", "read", "FirstRun", "0",
                             "read", "HiscoreA",  "0",  "read", "HiscoreB", "0"};
  for (const FoundFile& f : files) {
    SCOPED_TRACE(f.name);
    PutFile(f.bytes);
    const ProbeRun first = Probe(reads + QStringList{"write", "HiScoreA", "77", "failed"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.toStdString(), std::string(f.reads) + "failed=0\n");
    if (f.keptAside) {
      EXPECT_EQ(first.err.count('\n'), 1) << first.err.toStdString();
      EXPECT_TRUE(first.err.contains(File() + ".damaged")) << first.err.toStdString();
      QFile aside(File() + ".damaged");
      ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
      EXPECT_EQ(aside.readAll(), f.bytes);
    } else {
      EXPECT_EQ(first.err, "") << "a write that worked must not be reported";
    }
    const ProbeRun next = Probe({"read", "HiscoreA", "0"});
    EXPECT_EQ(next.out.toStdString(), "HiscoreA=77\n");
    EXPECT_EQ(next.err, "");
    QFile::remove(File());
    QFile::remove(File() + ".damaged");
  }
}

// Places the store cannot write. Running as root, permissions stop
// nothing, so the blocks are things no one can write through.
TEST_F(SettingsFaultsTest, UnwritablePlaceReadsDefaultsAndReportsTheFirstRefusedWriteOnce) {
  struct Place {
    const char* name;
    void (*make)(const QString& base);  // makes the block under base
    const char* config;                 // XDG_CONFIG_HOME below base
  };
  const Place places[] = {
      {"ConfigFolderUnderAFile",
       [](const QString& base) {
         QFile file(base + "/plain");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not a folder\n");
       },
       "/plain/config"},
      {"FolderInPlaceOfTheFile",
       [](const QString& base) { ASSERT_TRUE(QDir().mkpath(base + "/config/Quorvel/Tandrup.conf")); }, "/config"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    const QString base = dir_.path() + "/" + p.name;
    ASSERT_TRUE(QDir().mkpath(base));
    p.make(base);
    UseConfigFolder(base + p.config);
    const ProbeRun run =
        Probe({"read",  "SoundMode", "-1", "read",  "HiscoreA", "0", "failed", "write", "HiScoreA", "50",
               "write", "SoundMode", "2",  "write", "FirstRun", "1", "failed", "read",  "HiscoreA", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "SoundMode=-1\nHiscoreA=0\nfailed=0\nfailed=1\nHiscoreA=50\n");
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(File())) << run.err.toStdString();
  }
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What may stand in the settings file's place, or its lock's. Each run is
// a new process under a timeout: a store that waits for ever fails here.
TEST_F(SettingsFaultsTest, HostileFilesNeitherHangNorGetOverwrittenAndAreReported) {
  // Lines QSettings cannot parse, and one good value among them.
  const QByteArray unparsable = QByteArray("[General]\nHiScoreB=40\nno equals sign here\n\x01\x02\xff\n");
  enum class Outcome { KeptAside, Refused };
  struct Hostile {
    const char* name;
    std::function<bool(const QString& outside)> make;  // false: cannot here
    Outcome outcome;
    const char* says;  // what the report names as the reason
  };
  const std::vector<Hostile> cases = {
      {"Garbage",
       [&, this](const QString&) {
         PutFile(unparsable);
         return true;
       },
       Outcome::KeptAside, "cannot be read"},
      {"LinkToAFileOutside",
       [&, this](const QString& outside) {
         QFile file(outside);
         if (!file.open(QIODevice::WriteOnly) || file.write(unparsable) != unparsable.size()) return false;
         file.close();
         return QDir().mkpath(Folder()) && QFile::link(outside, File());
       },
       Outcome::KeptAside, "cannot be read"},
      {"NamedPipe",
       [this](const QString&) {
         return QDir().mkpath(Folder()) && mkfifo(QFile::encodeName(File()).constData(), 0644) == 0;
       },
       Outcome::Refused, "not a regular file"},
      // The null device; making one needs root.
      {"DeviceNode",
       [this](const QString&) {
         return QDir().mkpath(Folder()) &&
                mknod(QFile::encodeName(File()).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       Outcome::Refused, "not a regular file"},
      {"Folder", [this](const QString&) { return QDir().mkpath(File()); }, Outcome::Refused, "folder"},
      {"FolderAsTheLock", [this](const QString&) { return QDir().mkpath(File() + ".lock"); }, Outcome::Refused,
       "Tandrup.conf.lock\" is not a regular file"},
      // Nobody holds a lock that leads nowhere.
      {"DeadLinkAsTheLock",
       [this](const QString& outside) { return QDir().mkpath(Folder()) && QFile::link(outside, File() + ".lock"); },
       Outcome::Refused, "Tandrup.conf.lock\" is a link to nothing"},
  };
  const QStringList run = {"read",     "HiscoreB", "0",     "write",     "HiScoreA", "50",    "read",
                           "HiscoreA", "0",        "write", "SoundMode", "2",        "failed"};
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    UseConfigFolder(dir_.path() + "/" + c.name + "/config");
    const QString outside = dir_.path() + "/" + c.name + "/elsewhere.conf";
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/" + c.name));
    if (!c.make(outside)) {
      std::printf("%s: cannot be made here, skipped\n", c.name);
      continue;
    }
    const ProbeRun first = Probe(run);
    ASSERT_EQ(first.exitCode, 0) << "hung or crashed: " << first.err.toStdString();
    const QStringList said = first.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), 1) << first.err.toStdString();
    EXPECT_TRUE(said[0].contains(File())) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(c.says)) << said[0].toStdString();
    if (c.outcome == Outcome::KeptAside) {
      // The good value is read and carried over; the bytes are kept aside.
      EXPECT_EQ(first.out, "HiscoreB=40\nHiscoreA=50\nfailed=0\n");
      EXPECT_TRUE(said[0].contains(File() + ".damaged")) << said[0].toStdString();
      EXPECT_EQ(ReadAll(File() + ".damaged"), unparsable);
      EXPECT_FALSE(QFileInfo(File()).isSymLink());
      if (std::string(c.name) == "LinkToAFileOutside") {
        EXPECT_EQ(ReadAll(outside), unparsable) << "the file the link points to was changed";
      }
      const ProbeRun next = Probe({"read", "HiscoreA", "0", "read", "HiscoreB", "0", "read", "SoundMode", "-1"});
      EXPECT_EQ(next.out, "HiscoreA=50\nHiscoreB=40\nSoundMode=2\n");
      EXPECT_EQ(next.err, "");
    } else {
      // Defaults, the value kept for the run, one report.
      EXPECT_EQ(first.out, "HiscoreB=0\nHiscoreA=50\nfailed=1\n");
      EXPECT_TRUE(said[0].contains("cannot save settings")) << said[0].toStdString();
      const ProbeRun next = Probe({"read", "HiscoreA", "0"});
      EXPECT_EQ(next.exitCode, 0) << "hung or crashed";
      EXPECT_EQ(next.out, "HiscoreA=0\n");
    }
  }
  // Outside the table: a second damaged file takes the next free name.
  UseConfigFolder(dir_.path() + "/Again/config");
  PutFile(unparsable);
  ASSERT_EQ(Probe({"write", "HiScoreA", "1"}).exitCode, 0);
  PutFile("other damage\n");
  const ProbeRun again = Probe({"write", "HiScoreA", "2"});
  EXPECT_TRUE(again.err.contains(File() + ".damaged.2")) << again.err.toStdString();
  EXPECT_EQ(ReadAll(File() + ".damaged"), unparsable);
  EXPECT_EQ(ReadAll(File() + ".damaged.2"), "other damage\n");
}

// The settings file as a link. Written through only when what it leads to
// is plainly a settings file of ours; another program's file, however well
// it parses, stays as it is, and a link to nothing is not followed.
TEST_F(SettingsFaultsTest, LinksAreWrittenThroughOnlyToASettingsFileOfOurOwn) {
  enum class Outcome { WrittenThrough, KeptAside, Replaced };
  struct Link {
    const char* name;
    const char* target;  // nullptr: the link leads nowhere
    Outcome outcome;
  };
  const std::vector<Link> cases = {
      // A system's release file: it parses, but nothing in it is ours.
      {"ReleaseFileOfASystem", "PRETTY_NAME=\"Plover OS 7\"\nNAME=\"Plover OS\"\nVERSION_ID=\"7\"\nID=plover\n",
       Outcome::KeptAside},
      {"AnotherProgramsIni", "[General]\nwidth=800\nheight=600\n", Outcome::KeptAside},
      {"OurValuesAndAnotherSection", "[General]\nHiScoreB=40\n[Window]\nx=5\n", Outcome::KeptAside},
      {"OurValuesAndOneOther", "[General]\nHiScoreB=40\nHiScoreC=7\n", Outcome::KeptAside},
      {"OurOwnFile", "; kept with my other settings\n[General]\nHiScoreB=40\n\nzoom=200\n; the end\n",
       Outcome::WrittenThrough},
      {"OurOwnWithoutSection", "HiScoreB=40\nFirstRun=1\n", Outcome::WrittenThrough},
      {"EmptyFile", "", Outcome::WrittenThrough},
      {"ToNothing", nullptr, Outcome::Replaced},
  };
  for (const Link& c : cases) {
    SCOPED_TRACE(c.name);
    UseConfigFolder(dir_.path() + "/" + c.name + "/config");
    const QString target = dir_.path() + "/" + c.name + "/elsewhere/theirs.conf";
    ASSERT_TRUE(QDir().mkpath(Folder()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    const QByteArray bytes = c.target != nullptr ? QByteArray(c.target) : QByteArray();
    if (c.target != nullptr) {
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(bytes), bytes.size());
    }
    ASSERT_TRUE(QFile::link(target, File()));

    const ProbeRun first = Probe({"write", "HiScoreA", "50", "read", "HiscoreA", "0", "failed"});
    ASSERT_EQ(first.exitCode, 0) << "hung or crashed: " << first.err.toStdString();
    EXPECT_EQ(first.out, "HiscoreA=50\nfailed=0\n");
    const QStringList said = first.err.split('\n', Qt::SkipEmptyParts);
    switch (c.outcome) {
      case Outcome::WrittenThrough: {
        EXPECT_EQ(first.err, "");
        EXPECT_TRUE(QFileInfo(File()).isSymLink());
        QSettings theirs(target, QSettings::IniFormat);
        EXPECT_EQ(theirs.value("HiScoreA").toString(), "50");
        EXPECT_FALSE(QFileInfo::exists(File() + ".damaged"));
        break;
      }
      case Outcome::KeptAside:
        EXPECT_EQ(ReadAll(target), bytes) << "the file the link leads to was changed";
        EXPECT_FALSE(QFileInfo(File()).isSymLink());
        EXPECT_EQ(ReadAll(File() + ".damaged"), bytes);
        ASSERT_EQ(said.size(), 1) << first.err.toStdString();
        EXPECT_TRUE(said[0].contains(File() + ".damaged")) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(target)) << said[0].toStdString();
        break;
      case Outcome::Replaced:
        EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
        EXPECT_FALSE(QFileInfo(File()).isSymLink());
        ASSERT_EQ(said.size(), 1) << first.err.toStdString();
        EXPECT_TRUE(said[0].contains(File())) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(target)) << said[0].toStdString();
        break;
    }
    // The next run reads what was written, and the file is ours now.
    const ProbeRun next = Probe({"read", "HiscoreA", "0", "write", "SoundMode", "1"});
    EXPECT_EQ(next.out, "HiscoreA=50\n");
    EXPECT_EQ(next.err, "");
    // Only our values were carried over from another program's file.
    for (const QString& key : QSettings(File(), QSettings::IniFormat).allKeys())
      EXPECT_TRUE(QStringList({"HiScoreA", "HiScoreB", "SoundMode", "FirstRun", "zoom"}).contains(key))
          << key.toStdString();
  }
}

// Two copies of the program playing at once: each loaded the hi-score at
// its start, and whichever ends its game later must not lower what the
// other stored meanwhile.
TEST_F(SettingsFaultsTest, TwoCopiesEndingGamesKeepTheHigherHiScore) {
  struct Order {
    int earlier;  // score of the copy started first and ending last
    int later;    // score of the copy started and ended in between
    const char* earlierWrote;
    int stays;
  };
  const Order orders[] = {{300, 500, "wrote=0", 500}, {500, 300, "wrote=1", 500}, {400, 400, "wrote=0", 400}};
  for (const Order& o : orders) {
    SCOPED_TRACE(std::to_string(o.earlier) + " after " + std::to_string(o.later));
    UseConfigFolder(dir_.path() + "/" + QString::number(o.earlier) + "-" + QString::number(o.later));
    ASSERT_EQ(Probe({"write", "HiScoreA", "100"}).exitCode, 0);
    QProcess first;
    StartProbe(first, {"load", "A", "wait", "gameover", "A", QString::number(o.earlier), "failed"});
    ASSERT_TRUE(first.waitForReadyRead(60000));
    ASSERT_EQ(first.readLine(), "hi=100\n");
    const ProbeRun second = Probe({"load", "A", "gameover", "A", QString::number(o.later)});
    EXPECT_EQ(second.out, "hi=100\nwrote=1\n");
    first.write("\n");
    first.closeWriteChannel();
    const ProbeRun end = Finish(first);
    ASSERT_EQ(end.exitCode, 0) << end.err.toStdString();
    EXPECT_EQ(end.out.toStdString(), std::string(o.earlierWrote) + "\nfailed=0\n");
    EXPECT_EQ(Probe({"read", "HiscoreA", "0"}).out, "HiscoreA=" + QString::number(o.stays) + "\n");
  }
}

}  // namespace
