// The gamepad service driven by SDL's virtual pads on the offscreen
// platform, with real timers: what each control sends, pads coming and
// going, two pads at once, the stick's dead zone and the key repeat.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamepad.h"
#include "run_loop.h"
#include "sound_player.h"
#include "virtual_pad.h"

namespace vinelark {
namespace {

struct Heard {
  std::string what;
  qint64 ms;
};

// Every signal of the service, in order, with the time it came.
class Recorder {
 public:
  explicit Recorder(Gamepad& pad) {
    clock_.start();
    QObject::connect(&pad, &Gamepad::keyDown, [this](Key k) { Add(std::string("down ") + KeyName(k)); });
    QObject::connect(&pad, &Gamepad::keyUp, [this](Key k) { Add(std::string("up ") + KeyName(k)); });
    QObject::connect(&pad, &Gamepad::startDown, [this] { Add("start down"); });
    QObject::connect(&pad, &Gamepad::startUp, [this] { Add("start up"); });
    QObject::connect(&pad, &Gamepad::gameSelect, [this] { Add("game select"); });
    QObject::connect(&pad, &Gamepad::power, [this] { Add("power"); });
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (const Heard& h : heard_) out.push_back(h.what);
    heard_.clear();
    return out;
  }
  const std::vector<Heard>& All() const { return heard_; }
  qint64 Now() const { return clock_.elapsed(); }
  bool WaitFor(size_t count, int ms = 60000) {
    return RunUntil([&] { return heard_.size() >= count; }, ms);
  }

 private:
  void Add(const std::string& what) { heard_.push_back({what, clock_.elapsed()}); }
  QElapsedTimer clock_;
  std::vector<Heard> heard_;
};

using Strings = std::vector<std::string>;

// Fast hot-plug polling and a repeat far off, unless a test says otherwise.
Gamepad::Timing QuickTiming() {
  Gamepad::Timing t;
  t.devicesFolder.clear();  // virtual pads come by SDL's own look only
  t.idlePollMs = 20;
  t.activePollMs = 5;
  t.repeatDelayMs = 60000;
  t.repeatIntervalMs = 60000;
  return t;
}

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override { SeeOnlyVirtualPads(); }

  void Start(const Gamepad::Timing& timing = QuickTiming()) {
    gamepad_ = std::make_unique<Gamepad>(timing, QString());
    ASSERT_TRUE(gamepad_->Available()) << SDL_GetError();
    recorder_ = std::make_unique<Recorder>(*gamepad_);
  }
  bool WaitForPads(int count, int ms = 60000) {
    return RunUntil([&] { return gamepad_->PadNames().size() == count; }, ms);
  }
  // Virtual pads report their state when SDL polls them, so each change
  // must be seen before the next.
  void Settle() { ASSERT_TRUE(Polled(*gamepad_)); }

  std::unique_ptr<Gamepad> gamepad_;
  std::unique_ptr<Recorder> recorder_;
};

struct ControlCase {
  const char* name;
  std::function<void(VirtualPad&, bool)> work;
  Strings onPress;
  Strings onRelease;
};

auto ButtonCase(const char* name, int button, Strings press, Strings release) {
  return ControlCase{name, [button](VirtualPad& p, bool on) { p.Button(button, on); }, press, release};
}
auto AxisCase(const char* name, int axis, int value, Strings press, Strings release) {
  return ControlCase{name, [axis, value](VirtualPad& p, bool on) { p.Axis(axis, on ? value : 0); }, press, release};
}

TEST_F(GamepadTest, EveryControlSendsItsInputAndOthersNothing) {
  Start();
  VirtualPad pad("Virtual Pad");
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  ASSERT_TRUE(WaitForPads(1));

  const ControlCase cases[] = {
      ButtonCase("d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"down Left"}, {"up Left"}),
      ButtonCase("d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"down Right"}, {"up Right"}),
      ButtonCase("d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, {"down Up"}, {"up Up"}),
      ButtonCase("d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"down Down"}, {"up Down"}),
      AxisCase("stick left", SDL_CONTROLLER_AXIS_LEFTX, -32768, {"down Left"}, {"up Left"}),
      AxisCase("stick right", SDL_CONTROLLER_AXIS_LEFTX, 32767, {"down Right"}, {"up Right"}),
      AxisCase("stick up", SDL_CONTROLLER_AXIS_LEFTY, -32768, {"down Up"}, {"up Up"}),
      AxisCase("stick down", SDL_CONTROLLER_AXIS_LEFTY, 32767, {"down Down"}, {"up Down"}),
      ButtonCase("A", SDL_CONTROLLER_BUTTON_A, {"down Ctrl"}, {"up Ctrl"}),
      ButtonCase("B", SDL_CONTROLLER_BUTTON_B, {"down Ctrl"}, {"up Ctrl"}),
      ButtonCase("Start", SDL_CONTROLLER_BUTTON_START, {"start down"}, {"start up"}),
      ButtonCase("Back", SDL_CONTROLLER_BUTTON_BACK, {"game select"}, {}),
      ButtonCase("Y", SDL_CONTROLLER_BUTTON_Y, {"power"}, {}),
      ButtonCase("X", SDL_CONTROLLER_BUTTON_X, {}, {}),
      ButtonCase("Guide", SDL_CONTROLLER_BUTTON_GUIDE, {}, {}),
      ButtonCase("left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}, {}),
      AxisCase("right stick", SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}, {}),
      AxisCase("right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {}, {}),
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.work(pad, true);
    Settle();
    EXPECT_EQ(recorder_->Take(), c.onPress);
    c.work(pad, false);
    Settle();
    EXPECT_EQ(recorder_->Take(), c.onRelease);
  }
}

// How soon it is taken up is a figure (scripts/perf/gamepad.sh): here only
// that the next poll finds it, a poll being a second.
TEST_F(GamepadTest, PadPluggedInWhileRunningIsTakenUpAtTheNextPoll) {
  Gamepad::Timing timing = QuickTiming();
  timing.idlePollMs = 1000;
  Start(timing);
  QStringList announced;
  QObject::connect(gamepad_.get(), &Gamepad::padsChanged, [&](const QStringList& n) { announced = n; });
  EXPECT_TRUE(gamepad_->PadNames().isEmpty());
  EXPECT_EQ(gamepad_->PollIntervalMs(), 1000);

  RunFor(300);
  VirtualPad pad("Late Pad");
  ASSERT_TRUE(WaitForPads(1));
  EXPECT_EQ(announced, QStringList{"Late Pad"});
  EXPECT_EQ(gamepad_->PollIntervalMs(), 5) << "polls quickly while a pad is open";

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(recorder_->WaitFor(1));
  EXPECT_EQ(recorder_->Take(), Strings{"down Ctrl"});
}

// With the device folder watched nothing wakes the program while no pad
// is open; a change in the folder is looked at, then a few times more, and
// all is quiet again. A folder that comes later is watched as it comes;
// without any folder to watch the slow look is the backstop.
TEST_F(GamepadTest, HotPlugComesFromTheWatchedFolderAndNothingElseWakes) {
  QTemporaryDir dev;
  ASSERT_TRUE(dev.isValid());
  const QString input = dev.filePath(QStringLiteral("input"));
  Gamepad::Timing timing = QuickTiming();
  timing.devicesFolder = input;  // not there yet: its parent is watched
  timing.looksAfterChangeMs = {20, 60};
  Start(timing);
  EXPECT_TRUE(gamepad_->Watching());
  RunFor(100);
  EXPECT_FALSE(gamepad_->PollArmed());
  EXPECT_EQ(gamepad_->PollWakeups(), 0);

  ASSERT_TRUE(QDir().mkdir(input));
  ASSERT_TRUE(RunUntil([&] { return gamepad_->PollWakeups() == 2 && !gamepad_->PollArmed(); }, 60000));
  VirtualPad pad("Pad");  // SDL's own, not in any folder: seen at the next look
  QFile node(input + QStringLiteral("/event7"));
  ASSERT_TRUE(node.open(QIODevice::WriteOnly));
  ASSERT_TRUE(WaitForPads(1));
  EXPECT_TRUE(gamepad_->PollArmed()) << "an open pad is read often";
  pad.Unplug();
  ASSERT_TRUE(WaitForPads(0));
  ASSERT_TRUE(RunUntil([&] { return !gamepad_->PollArmed(); }, 60000));
  const int looks = gamepad_->PollWakeups();
  RunFor(200);
  EXPECT_EQ(gamepad_->PollWakeups(), looks);

  gamepad_.reset();
  timing.devicesFolder = dev.filePath(QStringLiteral("no/such/folder"));
  Start(timing);
  EXPECT_FALSE(gamepad_->Watching());
  EXPECT_TRUE(gamepad_->PollArmed());
  EXPECT_EQ(gamepad_->PollIntervalMs(), timing.idlePollMs);
}

TEST_F(GamepadTest, PadPluggedInBeforehandIsOpenAtOnce) {
  VirtualPad pad("Early Pad");
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Start();
  EXPECT_EQ(gamepad_->PadNames(), QStringList{"Early Pad"});
}

TEST_F(GamepadTest, PadRemovedWhileHeldLetsGoOfEverything) {
  Gamepad::Timing timing = QuickTiming();
  timing.repeatDelayMs = 100;
  timing.repeatIntervalMs = 20;
  Start(timing);
  VirtualPad pad("Pad");
  ASSERT_TRUE(WaitForPads(1));
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Settle();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  Settle();
  EXPECT_EQ(recorder_->Take(), (Strings{"start down", "down Right"}));

  pad.Unplug();
  ASSERT_TRUE(WaitForPads(0));
  EXPECT_EQ(recorder_->Take(), (Strings{"up Right", "start up"}));
  RunFor(200);
  EXPECT_EQ(recorder_->Take(), Strings{}) << "no repeat after the pad is gone";
  EXPECT_EQ(gamepad_->PollIntervalMs(), 20) << "back to hot-plug polling";
}

TEST_F(GamepadTest, ControlHeldOnTwoPadsIsOneHeldControl) {
  Start();
  VirtualPad one("Pad One");
  VirtualPad two("Pad Two", true, 2);
  ASSERT_TRUE(WaitForPads(2));
  EXPECT_EQ(gamepad_->PadNames(), (QStringList{"Pad One", "Pad Two"}));

  one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Settle();
  two.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  Settle();
  one.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Settle();
  EXPECT_EQ(recorder_->Take(), Strings{"down Left"});
  two.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Settle();
  EXPECT_EQ(recorder_->Take(), Strings{"up Left"});

  // A on one and B on the other are the same jump; pad two's removal
  // leaves pad one's hold alone.
  one.Button(SDL_CONTROLLER_BUTTON_A, true);
  Settle();
  two.Button(SDL_CONTROLLER_BUTTON_B, true);
  Settle();
  two.Unplug();
  ASSERT_TRUE(WaitForPads(1));
  EXPECT_EQ(recorder_->Take(), Strings{"down Ctrl"});
  // Each pad works on its own too.
  one.Button(SDL_CONTROLLER_BUTTON_Y, true);
  Settle();
  one.Button(SDL_CONTROLLER_BUTTON_A, false);
  Settle();
  EXPECT_EQ(recorder_->Take(), (Strings{"power", "up Ctrl"}));
}

TEST_F(GamepadTest, StickNearTheDeadZoneEdgeDoesNotChatter) {
  Start();
  VirtualPad pad("Pad");
  ASSERT_TRUE(WaitForPads(1));
  struct Step {
    int x;
    Strings expected;
  };
  const Step steps[] = {
      {8000, {}},
      {15000, {}},
      {15900, {}},
      {16500, {"down Right"}},
      // A thumb wobbling around the press point, then down to the release point.
      {15000, {}},
      {16800, {}},
      {12000, {}},
      {16200, {}},
      {11500, {}},
      {10000, {"up Right"}},
      {10500, {}},
      {15500, {}},
      {12000, {}},
      {0, {}},
      // Straight across to the other side.
      {30000, {"down Right"}},
      {-30000, {"up Right", "down Left"}},
      {-12000, {}},
      {-10000, {"up Left"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, s.x);
    Settle();
    EXPECT_EQ(recorder_->Take(), s.expected);
  }
}

// The figures a keyboard would give: first key-down at once, the first
// repeat after the delay, then one per interval until the release.
TEST_F(GamepadTest, HeldDirectionRepeatsLikeAHeldKey) {
  const Gamepad::Timing desktop = Gamepad::DesktopTiming();
  EXPECT_EQ(desktop.repeatDelayMs, 660);
  EXPECT_EQ(desktop.repeatIntervalMs, qRound(1000.0 / QGuiApplication::styleHints()->keyboardAutoRepeatRate()));
  Gamepad::Timing timing = QuickTiming();
  timing.repeatDelayMs = desktop.repeatDelayMs;
  timing.repeatIntervalMs = desktop.repeatIntervalMs;
  Start(timing);
  VirtualPad pad("Pad");
  ASSERT_TRUE(WaitForPads(1));

  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  ASSERT_TRUE(recorder_->WaitFor(10, 60000));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  Settle();
  const qint64 released = recorder_->Now();
  // Past a repeat's due time: one that had not been stopped comes first.
  RunFor(3 * desktop.repeatIntervalMs);

  const std::vector<Heard> heard = recorder_->All();
  ASSERT_GE(heard.size(), 11u);
  for (size_t i = 0; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i].what, "down Up") << i;
  EXPECT_EQ(heard.back().what, "up Up");
  EXPECT_LE(heard.back().ms, released) << "nothing after the key-up";
  // Never sooner than a keyboard: a busy machine only makes them later (a
  // timer does not catch up), so the count is bounded by the time held.
  const qint64 firstRepeat = heard[1].ms - heard[0].ms;
  EXPECT_GE(firstRepeat, desktop.repeatDelayMs);
  const size_t repeats = heard.size() - 2;
  const qint64 held = released - heard[0].ms;
  EXPECT_LE(repeats, static_cast<size_t>((held - desktop.repeatDelayMs) / desktop.repeatIntervalMs + 1))
      << "more repeats than the delay and the interval allow in " << held << " ms";
  if (repeats >= 2) {
    const double meanInterval =
        static_cast<double>(heard[heard.size() - 2].ms - heard[1].ms) / static_cast<double>(repeats - 1);
    EXPECT_GE(meanInterval, desktop.repeatIntervalMs - 1.0);
  }
}

// What repeats, not how often: the count of repeats in a stretch is the
// machine's, so runs of the same repeat count as one.
Strings RepeatsAsOne(const Strings& heard) {
  Strings runs;
  for (const std::string& what : heard) {
    if (runs.size() >= 2 && runs.back() == what && runs[runs.size() - 2] == what) continue;
    runs.push_back(what);
  }
  return runs;
}

// The first key may repeat before the second is polled on a busy machine;
// those repeats, until the second key's, are the first key's one down.
Strings UntilTheNext(Strings heard) {
  if (heard.empty()) return heard;
  const auto next = std::find_if(heard.begin(), heard.end(), [&](const std::string& w) { return w != heard[0]; });
  heard.erase(heard.begin() + 1, next);
  return heard;
}

TEST_F(GamepadTest, OnlyTheLastPressedControlRepeats) {
  Gamepad::Timing timing = QuickTiming();
  timing.repeatDelayMs = 400;
  timing.repeatIntervalMs = 80;
  Start(timing);
  VirtualPad pad("Pad");
  ASSERT_TRUE(WaitForPads(1));
  Strings heard;
  const auto hear = [&] {
    for (std::string& what : recorder_->Take()) heard.push_back(std::move(what));
  };
  const auto heardCount = [&](const std::string& what) {
    hear();
    return std::count(heard.begin(), heard.end(), what);
  };

  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Settle();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(RunUntil([&] { return heardCount("down Ctrl") >= 3; }, 60000)) << "the jump repeats";
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Settle();
  hear();
  EXPECT_EQ(RepeatsAsOne(UntilTheNext(heard)), (Strings{"down Up", "down Ctrl", "down Ctrl", "up Ctrl"}));
  // Up is still held but does not start repeating again, as on a keyboard:
  // not by the time a repeat begun at the release would be due.
  RunFor(timing.repeatDelayMs + 2 * timing.repeatIntervalMs);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  Settle();
  EXPECT_EQ(recorder_->Take(), Strings{"up Up"});

  // Letting go of the older key leaves the newer one repeating.
  heard.clear();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Settle();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  ASSERT_TRUE(RunUntil([&] { return heardCount("down Right") >= 2; }, 60000));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  ASSERT_TRUE(RunUntil([&] { return heardCount("up Left") == 1 && heard.back() == "down Right"; }, 60000))
      << "Right goes on repeating";
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Settle();
  hear();
  EXPECT_EQ(RepeatsAsOne(UntilTheNext(heard)),
            (Strings{"down Left", "down Right", "down Right", "up Left", "down Right", "up Right"}));
}

TEST_F(GamepadTest, UserMappingsComeFromTheConfigFolder) {
  // The test main points XDG_CONFIG_HOME at a fresh folder.
  const QString config = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"));
  ASSERT_FALSE(config.isEmpty());
  EXPECT_EQ(Gamepad::UserMappingsPath(), config + "/Quorvel/gamecontrollerdb.txt");

  VirtualPad box("Arcade Box", false);
  ASSERT_TRUE(box.Plugged()) << SDL_GetError();
  {
    Gamepad unmapped(QuickTiming(), Gamepad::UserMappingsPath());
    EXPECT_EQ(unmapped.UserMappings(), 0);
    EXPECT_TRUE(unmapped.PadNames().isEmpty()) << "a joystick SDL has no mapping for is not a pad";
  }

  ASSERT_TRUE(QDir().mkpath(config + "/Quorvel"));
  QFile db(Gamepad::UserMappingsPath());
  ASSERT_TRUE(db.open(QIODevice::WriteOnly));
  db.write(("# my arcade box\n" + box.Guid() + ",My Arcade Box,a:b3,start:b0,platform:" + SDL_GetPlatform() + ",\n")
               .c_str());
  db.close();

  gamepad_ = std::make_unique<Gamepad>();
  recorder_ = std::make_unique<Recorder>(*gamepad_);
  EXPECT_EQ(gamepad_->UserMappings(), 1);
  EXPECT_EQ(gamepad_->PadNames(), QStringList{"My Arcade Box"});
  box.Button(3, true);
  ASSERT_TRUE(recorder_->WaitFor(1));
  box.Button(0, true);
  ASSERT_TRUE(recorder_->WaitFor(2));
  EXPECT_EQ(recorder_->Take(), (Strings{"down Ctrl", "start down"}));
  QFile::remove(Gamepad::UserMappingsPath());
}

// Made-up mappings files of every size. Lines for other systems do not
// count; a file beyond the bounds is refused whole with one line on
// stderr; a large one within them is taken while the event loop goes on.
TEST_F(GamepadTest, MadeUpMappingsFilesAreTakenWithinBoundsAndWithoutHoldingTheLoop) {
  const QString config = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"));
  ASSERT_TRUE(QDir().mkpath(config + "/Quorvel"));
  // A model of its own, so no other test's mapping fits it.
  VirtualPad box("Arcade Box", false, 2);
  ASSERT_TRUE(box.Plugged()) << SDL_GetError();
  const std::string platform = SDL_GetPlatform();
  const std::string boxLine = box.Guid() + ",My Arcade Box,a:b3,start:b0,platform:" + platform + ",\n";
  // count made-up pads, each with a GUID of its own, for a system.
  const auto madeUp = [](int count, const std::string& system) {
    std::string text;
    char guid[33];
    for (int i = 0; i < count; ++i) {
      std::snprintf(guid, sizeof guid, "05000000%08x00000000%08x", i, i);
      text += std::string(guid) + ",Made-up pad " + std::to_string(i) +
              ",a:b0,b:b1,back:b6,start:b7,dpleft:h0.8,leftx:a0,lefty:a1,platform:" + system + ",\n";
    }
    return text;
  };
  struct File {
    const char* name;
    std::string text;
    int mappings;         // taken in the end
    const char* refusal;  // in the one stderr line, or nullptr for silence
  };
  // SDL keeps a mapping once taken: the refusals come first.
  const std::vector<File> files = {
      {"BeyondTheLineBound", madeUp(10000, platform) + boxLine, 0, "more than 10000 lines"},
      {"LargerThan4MB", boxLine + "# " + std::string(4 << 20, 'x') + "\n", 0, "larger than 4 MB"},
      {"OneLineForThisSystemAmongThousands", madeUp(9000, "Windows") + boxLine + madeUp(9000, "Mac OS X"), 1, nullptr},
      {"AtTheLineBound", madeUp(9999, platform) + boxLine, 10000, nullptr},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    QFile db(Gamepad::UserMappingsPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(db.write(f.text.data(), static_cast<qint64>(f.text.size())), static_cast<qint64>(f.text.size()));
    db.close();

    testing::internal::CaptureStderr();
    gamepad_ = std::make_unique<Gamepad>(QuickTiming(), Gamepad::UserMappingsPath());
    // The event loop's next turn comes before a large file is all taken:
    // SDL gets a few hundred lines at a time.
    int takenAtNextTurn = -1;
    QTimer::singleShot(0, [&] { takenAtNextTurn = gamepad_->UserMappings(); });
    const bool done = RunUntil([&] { return gamepad_->UserMappings() >= f.mappings && takenAtNextTurn >= 0; }, 60000);
    // The pad a mapping makes known comes as an event at a poll.
    ASSERT_TRUE(Polled(*gamepad_));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done) << gamepad_->UserMappings() << " mappings taken";
    EXPECT_EQ(gamepad_->UserMappings(), f.mappings);
    EXPECT_EQ(gamepad_->PadNames(), f.mappings > 0 ? QStringList{"My Arcade Box"} : QStringList{});
    if (f.mappings > 1000) {
      EXPECT_LT(takenAtNextTurn, f.mappings) << "all taken before the loop went on";
    }
    if (f.refusal == nullptr) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(said.find(f.refusal), std::string::npos) << said;
      EXPECT_NE(said.find(Gamepad::UserMappingsPath().toStdString()), std::string::npos) << said;
    }
    gamepad_.reset();
  }
  QFile::remove(Gamepad::UserMappingsPath());
}

// The sound player and the gamepad share SDL: neither's set-up or
// shut-down may take the other's subsystem, and the pad never opens audio.
TEST_F(GamepadTest, SoundAndGamepadLeaveEachOthersSdlAlone) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Start();
  VirtualPad pad("Pad");
  ASSERT_TRUE(WaitForPads(1));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no sound means no SDL audio";

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto sound = std::make_unique<SoundPlayer>();
  sound->InitSound(SoundPlayer::kOutputServer);
  ASSERT_EQ(sound->Driver(), "dummy");
  sound.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  ASSERT_TRUE(recorder_->WaitFor(1));
  EXPECT_EQ(recorder_->Take(), Strings{"game select"});

  sound = std::make_unique<SoundPlayer>();
  sound->InitSound(SoundPlayer::kOutputServer);
  recorder_.reset();
  gamepad_.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the gamepad leaves the sound open";
  EXPECT_EQ(sound->Driver(), "dummy");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vinelark
