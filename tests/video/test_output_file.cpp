// The video's file appears whole or not at all, and says why it cannot.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "output_file.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

// Exercises OutputFile through the real file system: Open picks a temporary path, the test writes
// that path itself as an encoder would, and Commit puts the result under the wanted name. Each
// test works in a folder named after the process id, emptied before and removed after. The checks
// read contents back and count folder entries, so a leftover temporary file shows up as a wrong
// count. Failed opens are judged by a part of their error text.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vinelark-output-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Hidden names count too, since directory_iterator skips only "." and "..", so a forgotten
  // temporary file is noticed.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(OutputFileTest, CommittedTheFileHasItsNameAndNothingElseIsLeft) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before Open
  // runs.
  std::ofstream(dir_ / "game.webm") << "the older video";
  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open((dir_ / "game.webm").string(), error)) << error;
  // Hidden, beside it, while unfinished; the older file is still there.
  EXPECT_EQ(fs::path(file.Temporary()).parent_path(), dir_);
  EXPECT_EQ(fs::path(file.Temporary()).filename().string()[0], '.');
  std::ofstream(file.Temporary()) << "the new video";
  EXPECT_EQ(Read(dir_ / "game.webm"), "the older video");
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(Read(dir_ / "game.webm"), "the new video");
  EXPECT_EQ(Entries(), 1u);
  // Readable by others as any file the user makes, not private to its writer.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this expects 0644.
  EXPECT_EQ(fs::status(dir_ / "game.webm").permissions(), fs::perms(0666 & ~mask));
}

TEST_F(OutputFileTest, DroppedUnfinishedItLeavesNothingAndKeepsTheOlderFile) {
  std::ofstream(dir_ / "game.webm") << "the older video";
  {
    // The inner block ends the object's life without a Commit, so its destructor has run before
    // the checks below.
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open((dir_ / "game.webm").string(), error)) << error;
    std::ofstream(file.Temporary()) << "half a video";
  }
  EXPECT_EQ(Read(dir_ / "game.webm"), "the older video");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFileTest, ANameThatCannotBeWrittenSaysWhy) {
  std::ofstream(dir_ / "a_file") << "x";
  struct Case {
    fs::path path;
    std::string says;
  };
  // The long name is 305 bytes, over the 255 that Linux file systems commonly allow.
  const Case cases[] = {
      {dir_, "is a folder"},
      {dir_ / "missing" / "game.webm", "/missing/': No such file or directory"},
      {dir_ / "a_file" / "game.webm", "/a_file/': Not a directory"},
      {dir_ / (std::string(300, 'n') + ".webm"), "File name too long"},
  };
  for (const Case& c : cases) {
    OutputFile file;
    std::string error;
    EXPECT_FALSE(file.Open(c.path.string(), error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  EXPECT_EQ(Entries(), 1u);
}

// A folder the user may not write in: read-only for root too when it is a
// read-only mount, else by its permissions.
TEST_F(OutputFileTest, AFolderNotWritableSaysWhy) {
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  std::string says = "Permission denied";
  // Root passes over permission bits, so only a read-only mount makes the write fail for it.
  if (::geteuid() == 0) {
    if (::mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      GTEST_SKIP() << "a read-only folder cannot be made here";
    }
    says = "Read-only file system";
  } else {
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  }
  OutputFile file;
  std::string error;
  // EXPECT, not ASSERT: a failure here must still reach the unmount below.
  EXPECT_FALSE(file.Open((locked / "game.webm").string(), error));
  EXPECT_NE(error.find("cannot write in '" + locked.string() + "/': " + says), std::string::npos) << error;
  // Unmounted before TearDown, as remove_all cannot delete a mount point.
  if (::geteuid() == 0) ::umount2(locked.c_str(), MNT_DETACH);
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
}  // namespace vinelark
