// The door's writes under a kill: a slot saved over and over and killed
// with SIGKILL in the middle is always whole, the old state or the new.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "spawned.h"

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
    Spawned writer(VINELARK_DOOR_WRITER, {slot, std::to_string(kSize)});
    ASSERT_GT(writer.Pid(), 0);
    // Killed as it starts its first to fourth save.
    const int saves = 1 + static_cast<int>(pick() % 4);
    int said = 0;
    for (std::string line; said < saves && writer.ReadLine(line);) ++said;
    ::kill(writer.Pid(), SIGKILL);
    const int status = writer.Wait();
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
