// "Save as video..." in the real window (offscreen, stepped clock): the
// user's game and a playback shown made into videos in the background while
// the game goes on, a cancel that leaves nothing, and names and folders
// that cannot be written told.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "Unit1.h"
#include "keeper.h"
#include "popup_menu.h"
#include "program.h"
#include "program_rig.h"
#include "settings_store.h"
#include "sound_player.h"
#include "test_doubles.h"
#include "video_probe.h"
#include "video_saver.h"
#include "window_rig.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

// Runs the program's window in a rig whose game time is moved by Step, beside a VideoSaver of its
// own built over the same form, shown game and keeper. A test sets up a game or a playback, starts
// a save with SaveTo, then turns the event loop in WaitForTheVideo until Saving() is false. The
// result is read from the file through VideoProbe, from the messages in `told`, and from what is
// left in the temporary folder. `told` is the rig's own message list, which the saver's hook
// appends to, so its order is the order of telling.
class SavedVideo : public ::testing::Test {
 protected:
  void Step(int64_t ms) { rig.Step(ms); }
  // The element must exist, as the result of FindElement is used unchecked. With `hold`, 600 ms of
  // game time pass between press and release.
  void Click(const char* element, bool hold = false) {
    const QPoint at = form.FindElement(QString::fromLatin1(element))->rect.center();
    QTest::mousePress(&form, Qt::LeftButton, {}, at);
    if (hold) Step(600);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, at);
  }
  // The event loop turns until the video is done (a hang ends the wait).
  void WaitForTheVideo() {
    // At most 12000 turns of 10 ms, about two minutes of real time; the rig's clock is not stepped
    // here.
    for (int i = 0; i < 12000 && saver.Saving(); ++i) QTest::qWait(10);
    ASSERT_FALSE(saver.Saving());
  }
  std::string Temp(const std::string& name) const { return (fs::path(folder.path().toStdString()) / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path().toStdString())) names.push_back(e.path().filename());
    return names;
  }

  ConfigFolder config;  // before the rig, whose settings file lives there
  QTemporaryDir folder;
  ProgramRig rig;
  Program& program = *rig.program;
  TForm1& form = program.Form();
  std::vector<std::string>& told = rig.messages;
  // Declared last, so it is destroyed before the form and the rig it refers to. The first hook
  // stays empty, as the tests hand their path straight to SaveTo.
  VideoSaver saver{form, program.Shown(), program.Keeper(), {{}, [this](const QString& text) {
                                                               told.push_back(text.toStdString());
                                                             }}};
};

TEST_F(SavedVideo, TheOptionsMenuOffersIt) {
  const QList<QAction*> items = program.Menu().PM_Options->actions();
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](QAction* a) { return a->text() == "Save as video..."; }));
  // This is the program's own saver, not the fixture's; an empty sequence means the action has no
  // shortcut key.
  EXPECT_EQ(program.Video().SaveVideo->shortcut(), QKeySequence());
}

TEST_F(SavedVideo, TheUsersGameIsSavedInTheBackgroundWhileItGoesOn) {
  Click("Puls_GameOn");
  Click("Puls_Start", true);
  Step(6000);
  // Taken before the save: the video must end here, although the game runs 2000 ms further before
  // the file is probed.
  const int64_t played = program.UserEngine().Clock().Now();
  ASSERT_TRUE(saver.SaveTo(QString::fromStdString(Temp("game.gif"))));
  ASSERT_TRUE(saver.Saving());
  ASSERT_NE(saver.Progress(), nullptr);
  EXPECT_TRUE(saver.Progress()->isVisible());
  EXPECT_EQ(saver.Progress()->windowModality(), Qt::NonModal);
  // The game goes on meanwhile.
  Step(2000);
  // Exactly 2000 ms more: making the video may neither stop the game's time nor add to it.
  EXPECT_EQ(program.UserEngine().Clock().Now(), played + 2000);
  WaitForTheVideo();
  EXPECT_EQ(told, std::vector<std::string>{"The video was saved to '" + Temp("game.gif") + "'."});
  EXPECT_EQ(saver.Progress(), nullptr);
  VideoProbe probe;
  ASSERT_TRUE(probe.Open(Temp("game.gif"), {})) << probe.Error();
  // The game up to the moment it was asked for.
  EXPECT_NEAR(probe.Duration(), played / 1000.0, 0.02);
  // The window's width at 1x.
  EXPECT_EQ(probe.Streams()[0].width, 516);
}

TEST_F(SavedVideo, ACancelLeavesNothing) {
  ASSERT_TRUE(program.Keeper().PlayBack(QString::fromLatin1(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  ASSERT_NE(program.Shown().Player(), nullptr);
  ASSERT_TRUE(saver.SaveTo(QString::fromStdString(Temp("playback.mp4"))));
  // A second one waits for the first.
  EXPECT_FALSE(saver.SaveTo(QString::fromStdString(Temp("other.mp4"))));
  QPushButton* cancel = saver.Progress()->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  QTest::mouseClick(cancel, Qt::LeftButton);
  WaitForTheVideo();
  // Neither the cancelled save nor the refused second one gives a message.
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SavedVideo, APlaybackIsSavedWhole) {
  ASSERT_TRUE(program.Keeper().PlayBack(QString::fromLatin1(VINELARK_RECORDINGS_DIR "/b_hit_standing_still.txt")));
  Step(1000);
  ASSERT_TRUE(saver.SaveTo(QString::fromStdString(Temp("playback.webm"))));
  WaitForTheVideo();
  VideoProbe probe;
  ASSERT_TRUE(probe.Open(Temp("playback.webm"), {})) << probe.Error();
  // The whole recording is expected, although the playback had run for 1000 ms when the save was
  // asked for.
  EXPECT_NEAR(probe.Duration(), 73.51, 1 / 60.0);
}

TEST_F(SavedVideo, ANameOrFolderThatCannotBeWrittenIsTold) {
  EXPECT_FALSE(saver.SaveTo(QString::fromStdString(Temp("game.avi"))));
  // A bad ending is refused at once, so SaveTo returned false above. A missing folder comes out
  // only after the save has begun, so here it returns true and the message follows later.
  ASSERT_TRUE(saver.SaveTo(QString::fromStdString(Temp("missing/game.webm"))));
  WaitForTheVideo();
  EXPECT_EQ(told, (std::vector<std::string>{
                      "The video cannot be saved: '" + Temp("game.avi") + "' does not end in .webm, .mp4 or .gif.",
                      "The video could not be saved: cannot write in '" + Temp("missing") +
                          "/': No such file or directory."}));
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(saver.SaveVideo == nullptr || saver.SaveVideo->isEnabled());
}

}  // namespace
}  // namespace vinelark
