// The settings store against real files in a config folder of each test's
// own. Store calls that stand for a separate run of the program go through
// settings_probe, which finds its folder through XDG_CONFIG_HOME as the
// program does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings_store.h"
#include "settings_test_support.h"

namespace {

class SettingsStoreTest : public SettingsFolderTest {
 protected:
  // Puts text under name the way any other QSettings writer would.
  void Plant(const QString& name, const QString& text) const {
    QSettings file(File(), QSettings::IniFormat);
    file.setValue(name, text);
    file.sync();
    ASSERT_EQ(file.status(), QSettings::NoError);
  }

  // Keys in the file that match name ignoring case.
  QStringList KeysLike(const QString& name) const {
    QSettings file(File(), QSettings::IniFormat);
    QStringList keys;
    for (const QString& key : file.allKeys())
      if (key.compare(name, Qt::CaseInsensitive) == 0) keys << key;
    return keys;
  }

  QVariant Stored(const QString& key) const { return QSettings(File(), QSettings::IniFormat).value(key); }

  // Everything under the test's folder, to see that nothing appeared.
  QStringList Tree() const {
    QStringList entries;
    QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << it.next();
    entries.sort();
    return entries;
  }
};

TEST_F(SettingsStoreTest, FirstRunReadsDefaultsAndCreatesNothing) {
  const QStringList before = Tree();
  const ProbeRun run = Probe(
      {"read", "SoundMode", "-1", "read", "FirstRun", "0", "read", "HiscoreA", "0", "read", "HiscoreB", "0", "failed"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "SoundMode=-1\nFirstRun=0\nHiscoreA=0\nHiscoreB=0\nfailed=0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Tree(), before);

  // A store kept open reads the same and leaves the folder as it was.
  vinelark::QtSettingsStore store;
  EXPECT_EQ(store.Location(), File().toStdString());
  EXPECT_EQ(store.ReadInteger("SoundMode", -1), -1);
  EXPECT_EQ(store.ReadInteger("HiscoreB", 0), 0);
  EXPECT_EQ(Tree(), before);
}

TEST_F(SettingsStoreTest, HiScoreWrittenIsReadUnderTheOtherSpellingByTheNextRun) {
  const ProbeRun write = Probe({"write", "HiScoreA", "1234", "where", "failed"});
  ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
  EXPECT_EQ(write.out, File() + "\nfailed=0\n");
  EXPECT_EQ(write.err, "");

  const ProbeRun read = Probe({"read", "HiscoreA", "0", "read", "HiscoreB", "0"});
  ASSERT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.out, "HiscoreA=1234\nHiscoreB=0\n");

  EXPECT_EQ(KeysLike("HiscoreA"), QStringList{"HiScoreA"});
  // Kept as plain decimal text, no type marks.
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\nHiScoreA=1234\n"));
}

TEST_F(SettingsStoreTest, WriteReplacesEverySpellingOfTheName) {
  Plant("HISCOREA", "5");
  Plant("hiscorea", "6");
  Plant("HiScoreB", "9");
  vinelark::QtSettingsStore store;
  store.WriteInteger("HiScoreA", 77);
  EXPECT_EQ(KeysLike("HiscoreA"), QStringList{"HiScoreA"});
  EXPECT_EQ(Stored("HiScoreA"), QVariant(QString("77")));
  EXPECT_EQ(Stored("HiScoreB"), QVariant(QString("9")));
  EXPECT_EQ(store.ReadInteger("hIsCoReA", 0), 77);
  EXPECT_FALSE(store.WriteFailed());
}

TEST_F(SettingsStoreTest, StoredTextReadsAsNumberOnlyWhenDecimal32Bit) {
  struct Case {
    const char* text;
    int expected;
  };
  const int def = 42;
  const std::vector<Case> cases = {
      {"-1", -1},
      {"0", 0},
      {"2", 2},
      {"+7", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", def},
      {"-2147483649", def},
      {"99999999999", def},
      {"abc", def},
      {"", def},
      {" 5", def},
      {"5 ", def},
      {"5x", def},
      {"1e3", def},
      {"0x10", def},
      {"-", def},
      {"--1", def},
      {"1,5", def},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored text \"") + c.text + "\"");
    Plant("FirstRun", QString::fromUtf8(c.text));
    vinelark::QtSettingsStore store;
    EXPECT_EQ(store.ReadInteger("FirstRun", def), c.expected);
    EXPECT_EQ(store.ReadInteger("firstrun", def), c.expected);
  }
}

TEST_F(SettingsStoreTest, ValuesThatAreNotPlainTextReadAsDefault) {
  // What other writers could leave: a list, a typed number, nothing.
  {
    QSettings file(File(), QSettings::IniFormat);
    file.setValue("HiScoreA", QStringList{"5", "6"});
    file.setValue("HiScoreB", 300);
    file.setValue("SoundMode", QVariant());
    file.sync();
  }
  vinelark::QtSettingsStore store;
  EXPECT_EQ(store.ReadInteger("HiscoreA", 0), 0);
  EXPECT_EQ(store.ReadInteger("HiscoreB", 0), 0);
  EXPECT_EQ(store.ReadInteger("SoundMode", -1), -1);
}

TEST_F(SettingsStoreTest, ResetLeavesBothHiScoresPresentHoldingZero) {
  ASSERT_EQ(Probe({"write", "HiScoreA", "500", "write", "HiScoreB", "300"}).exitCode, 0);
  const ProbeRun reset = Probe({"write", "HiScoreA", "0", "write", "HiScoreB", "0"});
  ASSERT_EQ(reset.exitCode, 0);
  EXPECT_EQ(reset.err, "");
  EXPECT_EQ(Stored("HiScoreA"), QVariant(QString("0")));
  EXPECT_EQ(Stored("HiScoreB"), QVariant(QString("0")));
  // The next run reads 0, not its default.
  EXPECT_EQ(Probe({"read", "HiscoreA", "9", "read", "HiscoreB", "9"}).out, "HiscoreA=0\nHiscoreB=0\n");
}

TEST_F(SettingsStoreTest, OpenStoreSeesWhatAnotherRunWroteLast) {
  vinelark::QtSettingsStore store;
  EXPECT_EQ(store.ReadInteger("SoundMode", -1), -1);
  ASSERT_EQ(Probe({"write", "SoundMode", "2"}).exitCode, 0);
  EXPECT_EQ(store.ReadInteger("SoundMode", -1), 2);
  ASSERT_EQ(Probe({"write", "SoundMode", "1"}).exitCode, 0);
  EXPECT_EQ(store.ReadInteger("soundmode", -1), 1);
  // And what this store writes now is what the next run finds.
  store.WriteInteger("SoundMode", 0);
  EXPECT_EQ(Probe({"read", "SoundMode", "-1"}).out, "SoundMode=0\n");
}

// A write whose trip to the disk may wait: read back at once, on disk at
// WriteSoon, before the next write or at the store's end, in its order.
TEST_F(SettingsStoreTest, AWriteThatMayWaitIsReadAtOnceAndReachesTheDiskInItsOrder) {
  const QString next = "SoundMode=-1\nFirstRun=0\n";
  auto nextRun = [this] { return Probe({"read", "SoundMode", "-1", "read", "FirstRun", "0"}).out; };
  {
    vinelark::QtSettingsStore store;
    store.WriteIntegerSoon("SoundMode", 2);
    EXPECT_EQ(store.ReadInteger("soundmode", -1), 2);
    EXPECT_EQ(nextRun(), next) << "not yet on disk";
    store.WriteSoon();
    EXPECT_EQ(nextRun(), "SoundMode=2\nFirstRun=0\n");
    // The next write comes after it: the later value of a name wins.
    store.WriteIntegerSoon("SoundMode", 0);
    store.WriteIntegerSoon("FirstRun", 2);
    EXPECT_EQ(store.ReadInteger("FirstRun", 0), 2);
    store.WriteInteger("SoundMode", 1);
    EXPECT_EQ(nextRun(), "SoundMode=1\nFirstRun=2\n");
    store.WriteIntegerSoon("FirstRun", 1);
  }
  EXPECT_EQ(nextRun(), "SoundMode=1\nFirstRun=1\n") << "written at the store's end";

  // A refusal is told when the write is tried, once, and the value kept.
  const QString blocker = dir_.path() + "/blocker";
  ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
  UseConfigFolder(blocker + "/config");
  vinelark::QtSettingsStore refused;
  int told = 0;
  refused.SetRefusalHandler([&told](const QString&, const QString&) { ++told; });
  refused.WriteIntegerSoon("SoundMode", 2);
  EXPECT_EQ(told, 0);
  refused.WriteSoon();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(refused.WriteFailed());
  EXPECT_EQ(refused.ReadInteger("SoundMode", -1), 2);
}

TEST_F(SettingsStoreTest, RefusedWritesAreReportedOnceAndTheRunGoesOn) {
  // Running as root, permissions stop nothing; a folder below a plain file
  // cannot be made by anyone.
  const QString blocker = dir_.path() + "/blocker";
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder\n");
  }
  UseConfigFolder(blocker + "/config");

  const ProbeRun run = Probe({"failed", "write", "SoundMode", "2", "write", "HiScoreA", "10", "write", "FirstRun", "1",
                              "read", "SoundMode", "-1", "failed"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The run keeps what it wrote, though it cannot be saved.
  EXPECT_EQ(run.out, "failed=0\nSoundMode=2\nfailed=1\n");
  EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.endsWith('\n'));
  EXPECT_TRUE(run.err.contains(File())) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("\"" + blocker + "\" is a file, not a folder")) << run.err.toStdString();

  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "not a folder\n");
}

TEST_F(SettingsStoreTest, DamagedFileStillGivesItsGoodValues) {
  ASSERT_TRUE(QDir().mkpath(config_ + "/Quorvel"));
  ASSERT_TRUE(QFile::copy(SETTINGS_FIXTURES "/damaged.conf", File()));

  const QStringList reads = {"read", "HiscoreA", "0", "read", "SoundMode", "-1",
                             "read", "HiscoreB", "0", "read", "FirstRun",  "0"};
  const QString expected = "HiscoreA=120\nSoundMode=1\nHiscoreB=0\nFirstRun=0\n";
  const ProbeRun first = Probe(reads + QStringList{"write", "FirstRun", "1", "failed"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, expected + "failed=0\n");
  // Lines that cannot be parsed do not make a good write look refused; the
  // file goes aside whole, its good values go on.
  EXPECT_EQ(first.err, "Vinelark: the settings file " + File() + " holds lines that cannot be read; it was kept as " +
                           File() + ".damaged.\n");
  QFile fixture(SETTINGS_FIXTURES "/damaged.conf");
  QFile aside(File() + ".damaged");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly) && aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), fixture.readAll());

  const ProbeRun next = Probe(reads);
  ASSERT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.out, "HiscoreA=120\nSoundMode=1\nHiscoreB=0\nFirstRun=1\n");
}

TEST_F(SettingsStoreTest, TwoRunsWritingTogetherLeaveOneWholeValue) {
  QProcess a;
  QProcess b;
  StartProbe(a, {"loop", "HiScoreA", "1000", "200", "failed"});
  StartProbe(b, {"loop", "HiScoreA", "2000", "200", "failed"});
  const ProbeRun ra = Finish(a);
  const ProbeRun rb = Finish(b);
  ASSERT_EQ(ra.exitCode, 0) << ra.err.toStdString();
  ASSERT_EQ(rb.exitCode, 0) << rb.err.toStdString();
  EXPECT_EQ(ra.out, "failed=0\n");
  EXPECT_EQ(rb.out, "failed=0\n");

  QSettings file(File(), QSettings::IniFormat);
  EXPECT_EQ(file.status(), QSettings::NoError);
  EXPECT_EQ(KeysLike("HiScoreA"), QStringList{"HiScoreA"});
  // Whoever wrote last wrote its own last value.
  const QString last = file.value("HiScoreA").toString();
  EXPECT_TRUE(last == "1199" || last == "2199") << last.toStdString();
  EXPECT_EQ(Probe({"read", "HiscoreA", "0"}).out, "HiscoreA=" + last + "\n");
  EXPECT_FALSE(QFile::exists(File() + ".lock"));
}

}  // namespace
