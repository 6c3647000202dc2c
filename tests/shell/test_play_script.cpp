// The play script every edition runs, through the desktop's whole program
// offscreen and through the play core alone: the same trace, the same
// state, saved game and kept game from both.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include <fstream>
#include <sstream>
#include <string>

#include "Unit1.h"
#include "hold_state.h"
#include "keeper.h"
#include "play_core_leg.h"
#include "play_script.h"
#include "program_rig.h"
#include "script_sources.h"
#include "time_travel.h"
#include "version.h"

namespace vinelark::testing {
namespace {

// Reads one list of play steps and hands it to RunPlayScript twice, first with a DesktopLeg and
// then with a CoreLeg, and compares the two outcomes field by field. DesktopLeg turns each step's
// action name into a menu trigger or a direct call on the program held by its rig, while ok_
// gathers whether those calls succeeded. Its Outcome then collects the trace, the clock, the
// screen and the files written along the way.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// The desktop's leg: its menu items and the keeper's and time travel's
// calls, on the program's stepped wall clock, its files on the disk.
class DesktopLeg : public PlayLeg {
 public:
  DesktopLeg()
      : config_(),
        store_([] {
          ScriptSettings s;
          s.SetText("HiScoreA", "40");
          return s;
        }()),
        rig_({}, &store_) {
    rig_.program->UserEngine().SetSoundOn(true);
    rig_.savePath = rig_.states.filePath(QStringLiteral("saved.txt"));
  }

  void WakeAt(int64_t ms) override {
    // The rig's time must move first, so that Sync finds the new time and not the previous one.
    rig_.now = ms;
    rig_.program->Shown().Sync();
  }

  void Do(const PlayStep& step) override {
    Program& program = *rig_.program;
    GameKeeper& keeper = program.Keeper();
    TimeTravel& travel = program.Travel();
    const std::string& a = step.action;
    if (a == "input") {
      program.Form().UserInput(step.input);
    } else if (a == "pause" || a == "play") {
      // The one menu item serves both actions, so it is triggered only when the state differs:
      // "pause" on a paused program does nothing instead of resuming it.
      if (program.Paused() != (a == "pause")) program.Hold().PM_Pause->trigger();
    } else if (a == "save-state") {
      // The call stands left of && so that it still runs after an earlier step has failed; with
      // ok_ first, it would be skipped and the rest of the script would play differently.
      ok_ = travel.SaveState(1) && ok_;
    } else if (a == "load-state") {
      ok_ = travel.LoadState(1) && ok_;
    } else if (a == "rewind-start") {
      ok_ = travel.BeginRewind() && ok_;
    } else if (a == "rewind-stop") {
      // Asked before EndRewind, while the rewind should still be under way.
      ok_ = travel.Rewinding() && ok_;
      travel.EndRewind();
    } else if (a == "playback") {
      rig_.playPath = QString::fromStdString(RecordedGamePath(step.argument));
      keeper.PM_PlayBack->trigger();
      ok_ = keeper.PlayingBack() && ok_;
    } else if (a == "fast-forward") {
      travel.FastForward(step.argument == "on");
    } else if (a == "take-over") {
      ok_ = travel.TakeOver() && ok_;
    } else if (a == "save-game") {
      keeper.PM_Save->trigger();
    } else if (a == "keep-at-exit") {
      travel.PM_KeepAtExit->setChecked(true);
      travel.AtExit();
    } else if (a == "continue") {
      ok_ = travel.ContinueLast() && ok_;
    }
  }

  PlayOutcome Outcome() override {
    Program& program = *rig_.program;
    program.Run().Flush();
    PlayOutcome out;
    out.trace = rig_.trace.str();
    // Slot 1 is the one that "save-state" writes and "load-state" reads.
    out.state = ReadFile(program.Travel().SlotPath(1));
    out.savedGame = ReadFile(rig_.savePath);
    out.kept = ReadFile(program.Travel().KeptPath());
    out.gameMs = program.UserEngine().Clock().Now();
    out.screen = program.UserEngine().Screen();
    return out;
  }

  bool AllTook() const { return ok_ && rig_.messages.empty(); }
  std::string Messages() const {
    std::string all;
    for (const std::string& m : rig_.messages) all += m + "\n";
    return all;
  }

 private:
  ConfigFolder config_;
  ScriptSettings store_;
  // Declared after store_, whose address it takes, so it is built later and destroyed earlier.
  ProgramRig rig_;
  bool ok_ = true;
};

TEST(PlayScript, TheDesktopAndTheCoreMakeTheSameTraceAndFiles) {
  std::vector<PlayStep> steps;
  std::string error;
  ASSERT_TRUE(ReadPlayScript(PlayScriptPath(), steps, error)) << error;
  DesktopLeg desktop;
  const PlayOutcome window = RunPlayScript(steps, desktop);
  EXPECT_TRUE(desktop.AllTook()) << desktop.Messages();
  CoreLeg core(20261230, std::string("Vinelark ") + kVersion + ", a game kept by the window");
  const PlayOutcome headless = RunPlayScript(steps, core);
  EXPECT_TRUE(core.AllTook()) << core.Errors();

  ASSERT_FALSE(window.trace.empty());
  EXPECT_EQ(window.trace, headless.trace);
  // ReadFile gives an empty string for a file it can't open, so two missing files would compare
  // equal; each file is therefore also checked for content.
  EXPECT_FALSE(window.state.empty());
  EXPECT_EQ(window.state, headless.state);
  EXPECT_FALSE(window.savedGame.empty());
  EXPECT_EQ(window.savedGame, headless.savedGame);
  EXPECT_FALSE(window.kept.empty());
  EXPECT_EQ(window.kept, headless.kept);
  EXPECT_EQ(window.gameMs, headless.gameMs);
  EXPECT_EQ(window.screen, headless.screen);
}

}  // namespace
}  // namespace vinelark::testing
