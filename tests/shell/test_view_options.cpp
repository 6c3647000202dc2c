// The window's options as the user meets them in the menu and on the keys,
// stored in the settings file and read back by the next run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "assets.h"
#include "settings_store.h"
#include "small_disk.h"
#include "view_options.h"
#include "window_rig.h"

namespace vinelark {
namespace {

// One run of the program's window and its options over a settings folder
// that outlives it.
struct ProgramRun {
  // The members are built in the order rig, store, menu, options, because the options need the
  // form and the store. The store must be made after SetUp has redirected the settings path, so a
  // run is created inside a test's body.
  explicit ProgramRun(ViewOptions::Hooks hooks = {}) : options(*rig.form, store, std::move(hooks)) {
    options.AddTo(&menu);
    rig.form->show();
    rig.form->move(0, 0);
  }
  WindowRig rig;
  QtSettingsStore store;
  QMenu menu;
  ViewOptions options;
  TForm1& form() { return *rig.form; }
};

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    // Sends the user's settings to the temporary folder. It has to come before any settings object
    // is made, since QSettings objects that already exist keep their old path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
  }
  // The file as stored, key by key.
  QStringList StoredKeys() const {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
    return file.allKeys();
  }
  void StoreText(const QString& name, const QString& text) {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
    // The value reaches the file at the latest when `file` is destroyed at the end of this method,
    // so a run started afterwards reads it.
    file.setValue(name, text);
  }
  // A missing key reads as -99, which no option stores, so it cannot pass for a real value.
  int Stored(const char* name) { return QtSettingsStore().ReadInteger(name, -99); }
  bool OnTop(ProgramRun& run) { return run.form().windowFlags() & Qt::WindowStaysOnTopHint; }

  QTemporaryDir config;
};

TEST_F(Options, UntouchedTheyWriteNothingAndTheWindowIsAsToday) {
  {
    // The inner scope ends the run before the keys are read, so a write made while closing would
    // be caught too.
    ProgramRun run;
    EXPECT_EQ(run.form().Zoom(), 1.0);
    EXPECT_EQ(run.form().size(), QSize(516, 579));
    EXPECT_EQ(run.form().UnlitSegments(), 0);
    EXPECT_FALSE(OnTop(run));
    EXPECT_TRUE(run.options.SizeItems[0]->isChecked());
    EXPECT_TRUE(run.options.UnlitItems[0]->isChecked());
    EXPECT_FALSE(run.options.OnTop->isChecked());
    // Choosing what is already chosen is no change either.
    run.options.SizeItems[0]->trigger();
    run.options.UnlitItems[0]->trigger();
    // The window is already at the smallest size, so this step has nowhere to go and must store
    // nothing.
    run.options.Smaller->trigger();
  }
  EXPECT_TRUE(StoredKeys().isEmpty()) << StoredKeys().join(',').toStdString();
}

TEST_F(Options, EachChoiceIsStoredAndTheNextRunShowsIt) {
  struct Case {
    int size, unlit;
    bool onTop;
  };
  // The cases share one settings file, so each starts from the choices of the one before. The last
  // goes back to size 0 after size 3: the default has to be written then, or the next run would
  // still open at 3x.
  for (const Case& c : {Case{1, 1, true}, Case{2, 2, false}, Case{3, 1, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(c.size);
    {
      ProgramRun run;
      run.options.SizeItems[c.size]->trigger();
      run.options.UnlitItems[c.unlit]->trigger();
      // setChecked emits toggled but not triggered, so the option has to follow the check mark
      // itself and not only a click in the menu.
      run.options.OnTop->setChecked(c.onTop);
      EXPECT_EQ(run.form().Zoom(), kZooms[c.size]);
      EXPECT_EQ(OnTop(run), c.onTop);
    }
    // Zoom is stored as a whole percentage: size 1 is 1.5x and is stored as 150.
    EXPECT_EQ(Stored("Zoom"), int(kZooms[c.size] * 100));
    ProgramRun next;
    EXPECT_EQ(next.form().Zoom(), kZooms[c.size]);
    // For size 1 this is 516 * 1.5 = 774.
    EXPECT_EQ(next.form().width(), int(std::ceil(516 * kZooms[c.size])));
    EXPECT_EQ(next.form().UnlitSegments(), c.unlit);
    EXPECT_EQ(OnTop(next), c.onTop);
    EXPECT_TRUE(next.options.SizeItems[c.size]->isChecked());
    EXPECT_TRUE(next.options.UnlitItems[c.unlit]->isChecked());
    EXPECT_EQ(next.options.OnTop->isChecked(), c.onTop);
  }
  // Only the new values; the four the game keeps are not written.
  QStringList keys = StoredKeys();
  keys.sort();
  EXPECT_EQ(keys, QStringList({"OnTop", "UnlitSegments", "Zoom"}));
}

TEST_F(Options, AnUnusableStoredValueReadsAsTheDefaultAndStaysAsStored) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Besides plain text there are near misses: 125 is a number but not an offered size, 1.5 is the
  // factor instead of the percentage, and 150,200 only begins like a valid value. OnTop must not
  // take just any nonzero number as true, hence 2 and -1.
  for (const Case& c :
       {Case{"Zoom", "abc"}, Case{"Zoom", "125"}, Case{"Zoom", "0"}, Case{"Zoom", "-150"}, Case{"Zoom", ""},
        Case{"Zoom", "1.5"}, Case{"Zoom", "150,200"}, Case{"UnlitSegments", "3"}, Case{"UnlitSegments", "-1"},
        Case{"UnlitSegments", "faint"}, Case{"OnTop", "2"}, Case{"OnTop", "yes"}, Case{"OnTop", "-1"}}) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    // Without this the key of an earlier case would stay in the file, and the check for a single
    // key below would fail once the option's name changes.
    QFile::remove(QDir(config.path()).filePath("Quorvel/Tandrup.conf"));
    StoreText(QString::fromLatin1(c.name), QString::fromLatin1(c.text));
    {
      ProgramRun run;
      EXPECT_EQ(run.form().Zoom(), 1.0);
      EXPECT_EQ(run.form().size(), QSize(516, 579));
      EXPECT_EQ(run.form().UnlitSegments(), 0);
      EXPECT_FALSE(OnTop(run));
      EXPECT_TRUE(run.options.SizeItems[0]->isChecked());
    }
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
    // The run has added no key of its own, so no defaults were written beside the unusable value.
    EXPECT_EQ(file.allKeys(), QStringList({QString::fromLatin1(c.name)}));
  }
}

TEST_F(Options, SizeKeysWorkOnTheMainWindow) {
  ProgramRun run;
  QWidget& form = run.form();
  form.activateWindow();
  // Key presses reach the window's shortcuts only while it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Step {
    Qt::Key key;
    double zoomAfter;
  };
  // Each step starts from the zoom the last one left: minus at 1x and plus at 3x change nothing,
  // the equals key enlarges as plus does, and 0 returns to 1x from any size.
  for (const Step& s :
       {Step{Qt::Key_Minus, 1.0}, Step{Qt::Key_Plus, 1.5}, Step{Qt::Key_Equal, 2.0}, Step{Qt::Key_Plus, 3.0},
        Step{Qt::Key_Plus, 3.0}, Step{Qt::Key_Minus, 2.0}, Step{Qt::Key_0, 1.0}}) {
    QTest::keyClick(&form, s.key);
    EXPECT_EQ(run.form().Zoom(), s.zoomAfter) << QKeySequence(s.key).toString().toStdString();
    // The position in kZooms is also the index of the menu item: 2.0 is found at 2, so
    // SizeItems[2] must be checked.
    const int checked = int(std::find(std::begin(kZooms), std::end(kZooms), s.zoomAfter) - std::begin(kZooms));
    EXPECT_TRUE(run.options.SizeItems[checked]->isChecked());
  }
  // 1x is stored explicitly here, unlike in an untouched run, because the size was changed on the
  // way.
  EXPECT_EQ(Stored("Zoom"), 100);
}

TEST_F(Options, ThePictureIsCopiedAndSavedAsShown) {
  QString saveTo;
  std::vector<QString> told;
  ViewOptions::Hooks hooks;
  QString proposed;
  // The hook captures by reference, so the later assignments to saveTo decide what the next save
  // gets, even though the hooks are copied into the run.
  hooks.askSavePath = [&](const QString& name) {
    proposed = name;
    return saveTo;
  };
  hooks.tell = [&](const QString& text) { told.push_back(text); };
  ProgramRun run(hooks);
  run.options.SizeItems[1]->trigger();
  // The picture is in device pixels: at 1.5x and a pixel ratio of 1 it is 774 wide, at a ratio of
  // 2 it is 1548.
  const QSize shown = run.form().size() * run.form().devicePixelRatioF();
  run.form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.form()));
  QTest::keyClick(&run.form(), Qt::Key_F12);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), shown);
  // The window is not a full rectangle: its corner must stay transparent in the picture while its
  // middle is opaque.
  EXPECT_EQ(qAlpha(copied.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(copied.pixel(shown.width() / 2, shown.height() / 2)), 255);

  QTemporaryDir out;
  saveTo = out.filePath("unit.png");
  run.options.SavePicture->trigger();
  const QImage saved(saveTo, "PNG");
  EXPECT_EQ(saved.size(), shown);
  // Named with the date and time, as a saved game is.
  EXPECT_EQ(QFileInfo(proposed).path(), QDir::homePath());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^vinelark-\\d{4}-\\d\\d-\\d\\d-\\d{4}\\.png$"))
                  .match(QFileInfo(proposed).fileName())
                  .hasMatch())
      << proposed.toStdString();
  EXPECT_EQ(qAlpha(saved.pixel(0, 0)), 0);
  // Copied again from the menu: the same picture, the jump button unpressed.
  run.options.CopyPicture->trigger();
  // A picture read from a PNG and one from the clipboard need not share a pixel format, so both
  // are converted before they are compared.
  const QImage a = saved.convertToFormat(QImage::Format_ARGB32);
  const QImage b = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(a.size(), b.size());
  // Counted to the end instead of stopping at the first, so a failure shows how much differs.
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(told.empty());

  saveTo = out.filePath("no such folder/unit.png");
  run.options.SavePicture->trigger();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].contains(saveTo)) << told[0].toStdString();
  EXPECT_FALSE(QFile::exists(saveTo));
  saveTo.clear();  // the dialog cancelled: nothing happens
  run.options.SavePicture->trigger();
  EXPECT_EQ(told.size(), 1u);
}

// A picture saved over an old one on a full disk, or onto a device: a
// message with the system's reason, and the old file whole.
TEST_F(Options, APictureThatCannotBeSavedSaysWhyAndLeavesTheOldOne) {
  std::vector<QString> told;
  QString saveTo;
  ViewOptions::Hooks hooks;
  hooks.askSavePath = [&](const QString&) { return saveTo; };
  hooks.tell = [&](const QString& text) { told.push_back(text); };
  ProgramRun run(hooks);
  run.options.SizeItems[3]->trigger();  // 3x: a picture of some size

  SmallDisk disk(1024 * 1024);
  QTemporaryDir out;
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  std::vector<Case> cases;
  // Mounting a small disk and making a device node can both be refused on a given machine. Each
  // case is added only if its place could be made, and the test is skipped only when neither
  // could.
  if (disk.Mounted()) cases.push_back({"full disk", disk.Path("unit.png"), "No space left on device"});
  const std::string node = out.filePath("device.png").toStdString();
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({"device", node, "not a regular file"});
  if (cases.empty()) GTEST_SKIP() << "neither a small disk nor a device node can be made here: " << disk.WhyNot();

  for (const Case& c : cases) {
    // Cleared before the old picture is saved, so the count of one below also proves that this
    // first save gave no message.
    told.clear();
    saveTo = QString::fromStdString(c.path);
    const bool isFile = std::string(c.name) == "full disk";
    QByteArray old;
    if (isFile) {
      // The old picture is saved at 1x while there is still room. Only then is the disk filled and
      // the size set to 3x, so that the new, larger picture is the one that fails.
      run.options.SizeItems[0]->trigger();
      run.options.SavePicture->trigger();  // the old picture, at 1x
      QFile file(saveTo);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
      old = file.readAll();
      run.options.SizeItems[3]->trigger();
      disk.FillLeaving(4096);
    }
    run.options.SavePicture->trigger();
    ASSERT_EQ(told.size(), 1u) << c.name;
    EXPECT_TRUE(told[0].contains(QString::fromLatin1(c.reason))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("'" + saveTo + "'")) << told[0].toStdString();
    struct stat after {};
    // lstat looks at the path itself without following a link, so it shows what now stands under
    // that name.
    ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
    if (isFile) {
      QFile file(saveTo);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // Compared byte by byte with the copy read before the failed save, so a file cut short or
      // partly overwritten is noticed.
      EXPECT_EQ(file.readAll(), old) << "the old picture was cut";
      EXPECT_FALSE(QImage(saveTo, "PNG").isNull());
    } else {
      EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device was replaced";
    }
  }
}

}  // namespace
}  // namespace vinelark
