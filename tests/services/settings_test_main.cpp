// Main of the settings tests: before any QSettings exists, HOME and
// XDG_CONFIG_HOME point into a scratch folder, so nothing here can reach the
// real user's settings, even a test that forgets to pick its own folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  char safeHome[] = "/tmp/vinelark-settings-test-XXXXXX";
  if (!mkdtemp(safeHome)) return 1;
  setenv("HOME", safeHome, 1);
  setenv("XDG_CONFIG_HOME", (std::string(safeHome) + "/config").c_str(), 1);

  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  QDir(safeHome).removeRecursively();
  return result;
}
