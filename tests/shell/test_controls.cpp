// The keys, full screen, the size that fits and pausing when inactive, in
// the program's window with its options, keeper and controls wired as the
// program wires them (offscreen, on a row of screens: 1366x768 first, then
// 1920x1080, 800x600, 2560x1440 and 3840x2160), over a settings folder of
// the test's own and a stepped wall clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QUrl>
#include "Unit1.h"
#include "assets.h"
#include "controls.h"
#include "engine.h"
#include "hold_state.h"
#include "keeper.h"
#include "key_map.h"
#include "keys_dialog.h"
#include "play_core.h"
#include "popup_menu.h"
#include "program.h"
#include "program_rig.h"
#include "settings_store.h"
#include "sound_options.h"
#include "sound_player.h"
#include "test_doubles.h"
#include "view_options.h"
#include "wall_clock.h"

namespace vinelark {
namespace {

// The window's new size and place are events of the platform: they are
// taken before the test looks.
void Settle() {
  for (int i = 0; i < 3; ++i) QTest::qWait(10);
}

QScreen* ScreenOfSize(int width, int height) {
  for (QScreen* s : QGuiApplication::screens()) {
    if (s->geometry().size() == QSize(width, height)) return s;
  }
  return nullptr;
}

// One run of the program as users run it, on the settings folder of the
// test, a seeded random source, a sound player never opened and a stepped
// wall clock; the unit put on the first screen as PLAY would, with a sound
// output chosen.
struct ProgramRun {
  explicit ProgramRun(std::function<void(KeysDialog&)> showKeys = {})
      : rig([&showKeys](Program::Desktop& d) {
          d.trace = nullptr;
          d.timeTravel = TimeTravel::Hooks();  // its own folder, keys released as X repeats them
          d.keysDialog = std::move(showKeys);
        }) {
    live.AddInputObserver([this](const Input& in, int64_t) { inputs.push_back(in); });
    program.Splash().hide();
    engine.SetSoundOn(true);
    sound.SetAvailable(true);
    form.move(40, 40);
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    Settle();
  }

  void Step(int64_t ms) { rig.Step(ms); }
  void Click(const char* element, int holdMs = 0) {
    const QPoint at = form.FindElement(QString::fromLatin1(element))->rect.center();
    QTest::mousePress(&form, Qt::LeftButton, {}, at);
    Step(holdMs);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, at);
  }
  // A climb under way: game A started, the man at the bottom right.
  void StartClimb() {
    Click("Puls_GameOn");
    Click("Puls_Start", 600);
    Step(6000);
    ASSERT_EQ(engine.State().GameState, GameState::GameA);
    ASSERT_TRUE(engine.State().InputReady);
  }
  void Press(int key, int holdMs = 100) {
    QTest::keyPress(form.windowHandle(), Qt::Key(key));
    Step(holdMs);
    QTest::keyRelease(form.windowHandle(), Qt::Key(key));
    Settle();
  }
  std::string Saved() {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.txt");
    EXPECT_TRUE(keeper.SaveTo(path));
    std::ifstream in(path.toStdString());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Pressed(vinelark::Key key) const {
    return std::find(inputs.begin(), inputs.end(), Input{Input::Kind::KeyDown, key}) != inputs.end();
  }

  ProgramRig rig;
  SoundPlayer& player = rig.player;
  std::vector<Input> inputs;
  std::vector<std::string>& messages = rig.messages;
  QString& savePath = rig.savePath;
  int64_t& now = rig.now;
  Program& program = *rig.program;
  TForm1& form = program.Form();
  GameKeeper& keeper = program.Keeper();
  ViewOptions& view = program.View();
  SoundOptions& sound = program.SoundMenu();
  Controls& controls = program.Control();
  WallClock& live = program.Shown();
  Engine& engine = program.UserEngine();
  QMenu& options = *program.Menu().PM_Options;
};

class Controlled : public ::testing::Test {
 protected:
  ConfigFolder config;
};

// Every extra's key, pressed in a climb where CTRL would jump the man: he
// stays, the game hears no key and the saved game holds none.
TEST_F(Controlled, EveryShortcutInAClimbLeavesTheManWhereHeWas) {
  ProgramRun run;
  run.StartClimb();
  QTemporaryDir out;
  run.savePath = out.filePath("kept.txt");
  const int col = run.engine.State().ManCol, row = run.engine.State().ManRow;
  run.inputs.clear();
  int pressed = 0;
  for (const KeyActionInfo& info : AllKeyActions()) {
    if (info.action <= KeyAction::Start) continue;  // the game's and the console's
    for (const int key : info.defaults) {
      if (key == 0) continue;
      SCOPED_TRACE(KeyMap::KeyText(key).toStdString());
      run.Press(key);
      // Full screen and a pause are left the way the user would.
      if (run.form.FullScreen()) run.Press(Qt::Key_Escape);
      if (run.program.Paused()) run.Press(Qt::Key_P);
      run.form.activateWindow();
      ++pressed;
      EXPECT_EQ(run.engine.State().ManCol, col);
      EXPECT_EQ(run.engine.State().ManRow, row);
      EXPECT_TRUE(run.inputs.empty());
    }
  }
  EXPECT_EQ(pressed, 14);
  EXPECT_TRUE(run.messages.empty());
  // F6 saved the game: only the mouse's power and start are in it.
  std::ifstream kept(run.savePath.toStdString());
  const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" power\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" key "), std::string::npos) << text;
  EXPECT_EQ(run.Saved().find(" key "), std::string::npos);
  // The same climb still takes CTRL: the man jumps.
  run.Press(Qt::Key_Control);
  EXPECT_NE(run.engine.State().ManCol, col);
}

TEST_F(Controlled, TheMenuShowsTheKeysAndNoneUsesCtrlOrAlt) {
  ProgramRun run;
  QStringList shown;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->menu() != nullptr) walk(a->menu());
      for (const QKeySequence& key : a->shortcuts()) {
        EXPECT_EQ(key[0].keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier), Qt::NoModifier)
            << a->text().toStdString();
      }
      if (!a->shortcut().isEmpty()) shown << a->text() + " " + a->shortcut().toString();
    }
  };
  walk(&run.options);
  shown.sort();
  EXPECT_EQ(shown,
            (QStringList{"1x 0", "Copy picture F12", "Full screen F11", "Larger +", "Load from the last slot used F7",
                         "Mute M", "Pause P", "Play back a game... F8", "Rewind Backspace", "Save this game... F6",
                         "Save to the last slot used F5", "Smaller -"}));
}

// Each action set by a key pressed in the dialog, stored, working on the
// window and read back by the next run.
TEST_F(Controlled, EachKeyIsSetStoredAndReadBackByTheNextRun) {
  struct Case {
    KeyAction action;
    int slot;
    int key;
  };
  const Case cases[] = {
      {KeyAction::Jump, 0, Qt::Key_Space}, {KeyAction::Jump, 1, Qt::Key_Z}, {KeyAction::Left, 1, Qt::Key_A},
      {KeyAction::Right, 1, Qt::Key_D},    {KeyAction::Up, 1, Qt::Key_W},   {KeyAction::Down, 1, Qt::Key_S},
      {KeyAction::Power, 0, Qt::Key_O},    {KeyAction::Game, 0, Qt::Key_G}, {KeyAction::Start, 0, Qt::Key_Return},
      {KeyAction::Pause, 0, Qt::Key_F9},   {KeyAction::Mute, 0, Qt::Key_N}, {KeyAction::FullScreen, 1, Qt::Key_F10},
  };
  {
    ProgramRun run([&](KeysDialog& dialog) {
      for (const Case& c : cases) {
        dialog.SlotButton(c.action, c.slot)->click();
        QTest::keyClick(&dialog, Qt::Key(c.key));
        EXPECT_EQ(dialog.SlotButton(c.action, c.slot)->text(), KeyMap::KeyText(c.key));
      }
    });
    run.controls.PM_Keys->trigger();
    EXPECT_FALSE(run.program.Paused()) << "the game goes on after the dialog";
  }
  for (const Case& c : cases) {
    EXPECT_EQ(config.Stored(std::string(InfoOf(c.action).setting) + std::to_string(c.slot + 1)), c.key);
  }
  ProgramRun next;
  for (const Case& c : cases) EXPECT_EQ(next.controls.Keys().KeyOf(c.action, c.slot), c.key);
  // The console from the keyboard: power on, game B, a game started with
  // Start held on its key.
  next.Press(Qt::Key_O);
  EXPECT_EQ(next.engine.State().GameState, GameState::Idle);
  next.Press(Qt::Key_G);
  EXPECT_EQ(next.engine.State().GameMode, 2);
  next.Press(Qt::Key_Return, 800);
  next.Step(6000);
  EXPECT_EQ(next.engine.State().GameState, GameState::GameB);
  // The game's keys on their new keys, sent as the game's own.
  next.inputs.clear();
  for (const int key : {Qt::Key_A, Qt::Key_D, Qt::Key_W, Qt::Key_S, Qt::Key_Space, Qt::Key_Z}) next.Press(key, 400);
  for (const Key key : kKeys) EXPECT_TRUE(next.Pressed(key)) << KeyName(key);
  // The extras' items on theirs, also in the menu.
  EXPECT_EQ(next.program.Hold().PM_Pause->shortcut(), QKeySequence(Qt::Key_F9));
  next.Press(Qt::Key_F9);
  EXPECT_TRUE(next.program.Paused());
  next.Press(Qt::Key_P);
  EXPECT_TRUE(next.program.Paused()) << "P is no longer Pause";
  next.Press(Qt::Key_F9);
  EXPECT_FALSE(next.program.Paused());
  next.Press(Qt::Key_N);
  EXPECT_TRUE(next.sound.Mute->isChecked());
  next.Press(Qt::Key_F10);
  EXPECT_TRUE(next.form.FullScreen());
  next.Press(Qt::Key_F11);
  EXPECT_FALSE(next.form.FullScreen());
}

TEST_F(Controlled, AKeyTakenIsRefusedWithItsActionAndDefaultsRestoreThemAll) {
  ProgramRun run([&](KeysDialog& dialog) {
    struct Refused {
      KeyAction action;
      int key;
      const char* line;
    };
    for (const Refused& r : {Refused{KeyAction::Jump, Qt::Key_Left, "Left is already the key of Left."},
                             Refused{KeyAction::Up, Qt::Key_P, "P is already the key of Pause."},
                             Refused{KeyAction::Power, Qt::Key_F5, "F5 is already the key of Save state."},
                             Refused{KeyAction::Start, Qt::Key_Escape, "Esc is the key of Exit."},
                             Refused{KeyAction::Start, Qt::Key_F1, "F1 is the key of About...."},
                             Refused{KeyAction::Left, Qt::Key_Alt, "Alt is kept for the window manager."},
                             Refused{KeyAction::Mute, Qt::Key_Control,
                                     "CTRL only works for the game's and the "
                                     "console's keys."}}) {
      dialog.SlotButton(r.action, 1)->click();
      QTest::keyClick(&dialog, Qt::Key(r.key));
      EXPECT_EQ(dialog.Message->text().toStdString(), r.line);
      EXPECT_EQ(dialog.SlotButton(r.action, 1)->text(), "-") << "nothing set";
    }
    // Still chosen after a refusal: the next key is taken.
    QTest::keyClick(&dialog, Qt::Key_K);
    EXPECT_EQ(dialog.SlotButton(KeyAction::Mute, 1)->text(), "K");
    dialog.SlotButton(KeyAction::Jump, 0)->click();
    dialog.Clear->click();
    EXPECT_EQ(dialog.SlotButton(KeyAction::Jump, 0)->text(), "-");
    dialog.SlotButton(KeyAction::Left, 0)->click();
    QTest::keyClick(&dialog, Qt::Key_Control);
    EXPECT_EQ(dialog.SlotButton(KeyAction::Left, 0)->text(), "CTRL");
    dialog.Defaults->click();
    for (const KeyActionInfo& info : AllKeyActions()) {
      if (!info.offered) continue;
      for (int slot = 0; slot < kKeySlots; ++slot) {
        const QString text = KeyMap::KeyText(info.defaults[slot]);
        EXPECT_EQ(dialog.SlotButton(info.action, slot)->text(), text.isEmpty() ? QStringLiteral("-") : text);
      }
    }
  });
  run.controls.PM_Keys->trigger();
  // Only what was changed is written, and it now holds the defaults.
  QStringList written = config.Keys();
  written.sort();
  EXPECT_EQ(written, (QStringList{"KeyJump1", "KeyLeft1", "KeyMute2"}));
  EXPECT_EQ(config.Stored("KeyJump1"), int(Qt::Key_Control));
  EXPECT_EQ(config.Stored("KeyLeft1"), int(Qt::Key_Left));
  EXPECT_EQ(config.Stored("KeyMute2"), 0);
}

TEST_F(Controlled, ABadStoredKeyIsThatActionsDefault) {
  struct Case {
    const char* name;
    const char* text;
    KeyAction action;
    int slot;
    int expected;
  };
  for (const Case& c : {
           Case{"KeyJump1", "space", KeyAction::Jump, 0, Qt::Key_Control},
           Case{"KeyJump1", "", KeyAction::Jump, 0, Qt::Key_Control},
           Case{"KeyJump1", "-5", KeyAction::Jump, 0, Qt::Key_Control},
           Case{"KeyJump1", "99999999999", KeyAction::Jump, 0, Qt::Key_Control},
           Case{"KeyJump1", "16777251", KeyAction::Jump, 0, Qt::Key_Control},  // Alt
           Case{"KeyStart1", "16777216", KeyAction::Start, 0, 0},              // Esc
           Case{"KeyPause1", "16777249", KeyAction::Pause, 0, Qt::Key_P},      // CTRL
           Case{"KeyLeft2", "16777234", KeyAction::Left, 1, Qt::Key_Left},     // moved, not doubled
           Case{"KeyJump1", "32", KeyAction::Jump, 0, Qt::Key_Space},          // a good one
       }) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Tandrup").fileName());
    config.StoreText(QString::fromLatin1(c.name), QString::fromLatin1(c.text));
    {
      ProgramRun run;
      EXPECT_EQ(run.controls.Keys().KeyOf(c.action, c.slot), c.expected);
      // The rest as ever.
      EXPECT_EQ(run.controls.Keys().KeyOf(KeyAction::Right, 0), Qt::Key_Right);
      EXPECT_EQ(run.controls.Keys().KeyOf(KeyAction::Pause, 1), Qt::Key_Pause);
    }
    EXPECT_EQ(config.Keys(), QStringList{QString::fromLatin1(c.name)}) << "read, never rewritten";
  }
  // One key stored for two actions: the first keeps it, the second has its
  // default.
  QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Tandrup").fileName());
  config.StoreText("KeyLeft2", QString::number(Qt::Key_Q));
  config.StoreText("KeyRight2", QString::number(Qt::Key_Q));
  {
    ProgramRun twice;
    EXPECT_EQ(twice.controls.Keys().KeyOf(KeyAction::Left, 1), Qt::Key_Q);
    EXPECT_EQ(twice.controls.Keys().KeyOf(KeyAction::Right, 1), 0);
  }
  // A key moved from one action to another, stored both ways round, stays moved.
  config.StoreText("KeyUp1", QString::number(Qt::Key_Down));
  config.StoreText("KeyDown1", QString::number(Qt::Key_Up));
  ProgramRun swapped;
  EXPECT_EQ(swapped.controls.Keys().KeyOf(KeyAction::Up, 0), Qt::Key_Down);
  EXPECT_EQ(swapped.controls.Keys().KeyOf(KeyAction::Down, 0), Qt::Key_Up);
}

TEST_F(Controlled, AGamePlayedWithSpaceAsJumpIsSavedWithCtrl) {
  config.StoreText("KeyJump1", QString::number(Qt::Key_Space));
  ProgramRun run;
  run.StartClimb();
  const int col = run.engine.State().ManCol;
  run.Press(Qt::Key_Space, 150);
  run.Step(700);
  EXPECT_EQ(run.engine.State().ManCol, col - 2) << "a jump";
  run.Press(Qt::Key_Control, 150);
  const std::string saved = run.Saved();
  EXPECT_NE(saved.find(" key Ctrl down\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" key Ctrl up\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Space"), std::string::npos) << saved;
  // CTRL is no key of the game now: only the one jump is in the file.
  EXPECT_EQ(saved.find(" key Ctrl down\n"), saved.rfind(" key Ctrl down\n"));
}

// --- A size that fits, full screen ------------------------------------------

TEST_F(Controlled, AStored3xOnALaptopScreenOpensAtASizeThatFits) {
  config.StoreText("Zoom", "300");
  ProgramRun run;
  ASSERT_EQ(run.form.screen()->geometry().size(), QSize(1366, 768));
  EXPECT_EQ(run.form.WantedZoom(), 3.0);
  EXPECT_EQ(run.form.Zoom(), 1.0);
  EXPECT_EQ(run.form.size(), QSize(516, 579));
  EXPECT_TRUE(run.view.SizeItems[0]->isChecked());
  EXPECT_FALSE(run.view.Larger->isEnabled()) << "1.5x is 869 high";
  EXPECT_FALSE(run.view.SizeItems[1]->isEnabled());
  EXPECT_EQ(config.Stored("Zoom"), 300) << "the larger screen gets it back";
  // Placed on the screen as the start-up dialog does, for the size shown.
  const QRect area = run.form.screen()->availableGeometry();
  run.form.move(area.x() + (area.width() - run.form.width()) / 2, area.y() + (area.height() - run.form.height()) / 2);
  EXPECT_TRUE(area.contains(run.form.frameGeometry()));

  // On another screen the wanted size, or the largest that fits there.
  struct Case {
    QSize screen;
    double zoom;
  };
  for (const Case& c : {Case{{2560, 1440}, 2.0}, Case{{3840, 2160}, 3.0}, Case{{1920, 1080}, 1.5},
                        Case{{800, 600}, 1.0}, Case{{1366, 768}, 1.0}}) {
    const QScreen* screen = ScreenOfSize(c.screen.width(), c.screen.height());
    ASSERT_NE(screen, nullptr);
    // Moved there, and then told so, as a window manager would.
    run.form.move(screen->geometry().topLeft() + QPoint(10, 10));
    Settle();
    run.form.windowHandle()->setScreen(const_cast<QScreen*>(screen));
    Settle();
    EXPECT_EQ(run.form.Zoom(), c.zoom) << c.screen.width();
    EXPECT_EQ(run.form.size(), UnitSizeAt(c.zoom));
    EXPECT_TRUE(screen->availableGeometry().contains(QRect(run.form.pos(), run.form.size())));
  }
}

TEST_F(Controlled, ZoomingInAndBackOutPutsTheUnitWhereItWas) {
  ProgramRun run;
  const QPoint home = ScreenOfSize(3840, 2160)->geometry().topLeft() + QPoint(1500, 700);
  run.form.move(home);
  Settle();
  run.form.windowHandle()->setScreen(ScreenOfSize(3840, 2160));
  Settle();
  for (const int key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus}) run.Press(key);
  EXPECT_EQ(run.form.Zoom(), 3.0);
  for (const int key : {Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus}) run.Press(key);
  EXPECT_EQ(run.form.pos(), home);
  // Pushed against the screen's edge on the way up, and still back home.
  run.form.move(home + QPoint(2000, 1300));
  const QPoint corner = run.form.pos();
  run.Press(Qt::Key_Plus);
  run.Press(Qt::Key_Plus);
  run.Press(Qt::Key_0);
  EXPECT_EQ(run.form.pos(), corner);
  // Moved by the user at the larger size: the centre is kept instead.
  run.Press(Qt::Key_Plus);
  run.form.move(run.form.pos() + QPoint(-300, -200));
  const QPoint centre = run.form.geometry().center();
  run.Press(Qt::Key_Minus);
  EXPECT_LE((run.form.geometry().center() - centre).manhattanLength(), 2);
  // The keypad's keys too.
  struct Step {
    Qt::Key key;
    double zoomAfter;
  };
  for (const Step& step :
       {Step{Qt::Key_Plus, 1.5}, Step{Qt::Key_Plus, 2.0}, Step{Qt::Key_Minus, 1.5}, Step{Qt::Key_0, 1.0}}) {
    QTest::keyClick(run.form.windowHandle(), step.key, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(run.form.Zoom(), step.zoomAfter) << QKeySequence(step.key).toString().toStdString();
  }
}

TEST_F(Controlled, FullScreenOnEveryScreenCentresTheLargestSizeThatFits) {
  struct Case {
    QSize screen;
    double zoom;
  };
  for (const Case& c : {Case{{1366, 768}, 1.0}, Case{{1920, 1080}, 1.5}, Case{{800, 600}, 1.0}, Case{{2560, 1440}, 2.0},
                        Case{{3840, 2160}, 3.0}}) {
    SCOPED_TRACE(c.screen.width());
    ProgramRun run;
    QScreen* screen = ScreenOfSize(c.screen.width(), c.screen.height());
    const QPoint at = screen->geometry().topLeft() + QPoint(20, 0);
    run.form.move(at);
    Settle();
    run.form.windowHandle()->setScreen(screen);
    run.Press(Qt::Key_F11);
    Settle();
    ASSERT_TRUE(run.form.FullScreen());
    EXPECT_TRUE(run.view.FullScreen->isChecked());
    EXPECT_EQ(run.form.geometry(), screen->geometry());
    EXPECT_EQ(run.form.Zoom(), c.zoom);
    const QSize unit = UnitSizeAt(c.zoom);
    EXPECT_EQ(run.form.UnitOrigin(),
              QPoint((c.screen.width() - unit.width()) / 2, (c.screen.height() - unit.height()) / 2));
    // Black around the unit, the unit itself as at that size.
    const QImage shown = run.form.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::black));
    const QPoint face = run.form.FindElement("Puls_Start")->rect.center();
    EXPECT_NE(shown.pixelColor(face), QColor(Qt::black));
    // The picture of the unit is the unit alone.
    EXPECT_EQ(run.form.UnitPicture().size(), unit);
    // Clicks on the black do nothing, not even the menu.
    run.inputs.clear();
    QTest::mouseClick(&run.form, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&run.form, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(run.inputs.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The console works where it is shown.
    run.Click("Puls_GameOn");
    EXPECT_EQ(run.engine.State().GameState, GameState::Idle);
    run.Press(Qt::Key_Escape);
    EXPECT_FALSE(run.form.FullScreen());
    EXPECT_FALSE(run.view.FullScreen->isChecked());
    EXPECT_EQ(run.form.Zoom(), 1.0);
    EXPECT_EQ(run.form.pos(), at);
    EXPECT_EQ(run.form.size(), QSize(516, 579));
    EXPECT_EQ(run.form.mask(), LoadOutline(1.0));
  }
}

TEST_F(Controlled, InFullScreenEscLeavesItBeforeItStopsAPlaybackOrExits) {
  ProgramRun run;
  int exits = 0;  // the menu's "Exit", whose shortcut is Esc
  QObject::connect(run.program.Menu().PM_10Exit, &QAction::triggered, [&] { ++exits; });
  ASSERT_TRUE(run.keeper.PlayBack(QStringLiteral(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  run.Step(2000);
  run.Press(Qt::Key_F11);
  ASSERT_TRUE(run.form.FullScreen());
  run.Press(Qt::Key_Escape);
  EXPECT_FALSE(run.form.FullScreen());
  EXPECT_TRUE(run.keeper.PlayingBack());
  run.Press(Qt::Key_Escape);
  EXPECT_FALSE(run.keeper.PlayingBack());
  EXPECT_EQ(exits, 0);
  run.Press(Qt::Key_F11);
  run.Press(Qt::Key_Escape);
  EXPECT_EQ(exits, 0);
  run.Press(Qt::Key_Escape);
  EXPECT_EQ(exits, 1);
}

TEST_F(Controlled, InFullScreenThePointerHidesAfterTwoSecondsStill) {
  ProgramRun run;
  run.Press(Qt::Key_F11);
  ASSERT_TRUE(run.form.FullScreen());
  EXPECT_FALSE(run.form.PointerHidden());
  QTest::qWait(2300);
  EXPECT_TRUE(run.form.PointerHidden());
  EXPECT_EQ(run.form.cursor().shape(), Qt::BlankCursor);
  QTest::mouseMove(&run.form, run.form.rect().center());
  EXPECT_FALSE(run.form.PointerHidden());
  EXPECT_NE(run.form.cursor().shape(), Qt::BlankCursor);
  run.Press(Qt::Key_F11);
  QTest::qWait(2300);
  EXPECT_FALSE(run.form.PointerHidden()) << "only in full screen";
}

// --- Sound -----------------------------------------------------------------

TEST_F(Controlled, TheVolumeIsStoredMuteLastsTheRunAndWithoutSoundBothAreOff) {
  {
    ProgramRun run;
    EXPECT_EQ(run.player.Volume(), 100);
    EXPECT_TRUE(run.sound.LevelItems[3]->isChecked());
    run.sound.LevelItems[3]->trigger();
    EXPECT_TRUE(config.Keys().isEmpty()) << "the level already shown writes nothing";
    run.sound.LevelItems[1]->trigger();
    EXPECT_EQ(run.player.Volume(), 50);
    run.Press(Qt::Key_M);
    EXPECT_TRUE(run.player.Muted());
    EXPECT_TRUE(run.sound.Mute->isChecked());
  }
  EXPECT_EQ(config.Stored("Volume"), 50);
  {
    ProgramRun run;
    EXPECT_EQ(run.player.Volume(), 50);
    EXPECT_TRUE(run.sound.LevelItems[1]->isChecked());
    EXPECT_FALSE(run.player.Muted());
    // "(no sound)": the submenu and its key are off.
    run.sound.SetAvailable(false);
    EXPECT_FALSE(run.sound.Menu->isEnabled());
    run.Press(Qt::Key_M);
    EXPECT_FALSE(run.player.Muted());
    EXPECT_FALSE(run.sound.LevelItems[0]->isEnabled());
  }
  for (const char* bad : {"30", "0", "-50", "loud", ""}) {
    config.StoreText("Volume", QString::fromLatin1(bad));
    ProgramRun run;
    EXPECT_EQ(run.player.Volume(), 100) << bad;
  }
}

// --- Pause when inactive ----------------------------------------------------

TEST_F(Controlled, PauseWhenInactiveIsStoredAndPausesUntilP) {
  {
    ProgramRun run;
    EXPECT_FALSE(run.controls.PM_PauseInactive->isChecked());
    run.StartClimb();
    run.controls.LostKeyboard();
    EXPECT_FALSE(run.program.Paused()) << "off by default";
    run.controls.PM_PauseInactive->trigger();
  }
  EXPECT_EQ(config.Stored("PauseInactive"), 1);
  ProgramRun run;
  ASSERT_TRUE(run.controls.PM_PauseInactive->isChecked());
  run.controls.LostKeyboard();
  EXPECT_FALSE(run.program.Paused()) << "a unit that is off has nothing to pause";
  run.StartClimb();
  // Another program takes the keyboard: the application goes inactive.
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_TRUE(run.program.Paused());
  EXPECT_TRUE(run.form.PausedLook());
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  run.Step(1000);
  EXPECT_TRUE(run.program.Paused()) << "until P";
  run.Press(Qt::Key_P);
  EXPECT_FALSE(run.program.Paused());
}

}  // namespace
}  // namespace vinelark
