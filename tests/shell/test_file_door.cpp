// The door's writes under a kill: a slot saved over and over and killed
// with SIGKILL in the middle is always whole, the old state or the new.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

extern char** environ;

namespace vinelark {
namespace {

namespace fs = std::filesystem;

TEST(Door, ASlotKilledMidSaveTwentyTimesIsAlwaysWhole) {
  QTemporaryDir dir;
  const std::string slot = dir.filePath(QStringLiteral("state1.txt")).toStdString();
  constexpr size_t kSize = 8 * 1024 * 1024;  // half the largest state: a save that takes a while
  std::mt19937 pick(20261230);
  int temporaries = 0;  // kills that came while a new state was being written
  for (int run = 0; run < 20; ++run) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string size = std::to_string(kSize);
    char* args[] = {const_cast<char*>(VINELARK_DOOR_WRITER), const_cast<char*>(slot.c_str()), size.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, VINELARK_DOOR_WRITER, &actions, nullptr, args, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Killed as it starts its first to fourth save.
    const int saves = 1 + static_cast<int>(pick() % 4);
    int said = 0;
    for (char c; said < saves && ::read(out[0], &c, 1) == 1;) said += c == '\n';
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    ASSERT_EQ(said, saves) << "the writer ended on its own";
    ASSERT_TRUE(WIFSIGNALED(status));

    if (!fs::exists(slot)) {
      EXPECT_EQ(saves, 1) << "run " << run << ": the slot is gone";
      continue;  // killed before the first save took the name
    }
    std::ifstream in(slot, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    ASSERT_EQ(s.size(), kSize) << "run " << run << ": the slot is cut short";
    EXPECT_TRUE(s == std::string(kSize, 'A') || s == std::string(kSize, 'B')) << "run " << run << ": mixed";
    for (const auto& entry : fs::directory_iterator(dir.path().toStdString())) {
      if (entry.path() != slot) {
        ++temporaries;
        fs::remove(entry.path());
      }
    }
  }
  std::printf("kills that came mid-write (a temporary file left): %d of 20\n", temporaries);
}

}  // namespace
}  // namespace vinelark
