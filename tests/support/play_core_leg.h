// The play script's leg through the play core alone, headless: the core on
// an in-memory store, a seeded random source and no sound, its "files"
// kept in memory.
#pragma once

#include <sstream>
#include <string>

#include "play_core.h"
#include "play_script.h"
#include "script_sources.h"
#include "test_doubles.h"

namespace vinelark::testing {

class CoreLeg : public PlayLeg {
 public:
  // `madeBy`: the program line a saved game starts with.
  CoreLeg(uint64_t seed, std::string madeBy) : random_(seed), madeBy_(std::move(madeBy)) {
    // Stored before the core is made, so the value is already there whenever the core first reads
    // its settings.
    store_.SetText("HiScoreA", "40");
    core_ = std::make_unique<PlayCore>(store_, random_, sound_, &trace_, 0);
    core_->UserEngine().SetSoundOn(true);
  }

  void WakeAt(int64_t ms) override { core_->AdvanceTo(ms); }

  void Do(const PlayStep& step) override {
    PlayCore& core = *core_;
    const std::string& a = step.action;
    // RunPlayScript has already woken the leg at this time; a step handed straight to Do gets its
    // time here.
    core.AdvanceTo(step.at);
    std::string error;
    if (a == "input") {
      core.Input(step.input);
    } else if (a == "pause" || a == "play") {
      core.SetPaused(a == "pause");
    } else if (a == "save-state") {
      core.StateText(kScriptDate, state_);
    } else if (a == "load-state") {
      // The call stands left of `&& ok_` so that it runs even after an earlier failure, while ok_,
      // once false, stays false.
      ok_ = core.LoadState(state_, "load state 1", error) && ok_;
    } else if (a == "rewind-start") {
      ok_ = core.Act(PlayAction::RewindStart) && ok_;
    } else if (a == "rewind-stop") {
      ok_ = core.Act(PlayAction::RewindStop) && ok_;
    } else if (a == "playback") {
      ReplayScript script;
      std::ifstream in(RecordedGamePath(step.argument));
      ok_ = ParseReplay(in, script, error) && ok_;
      core.StartPlayback(RecordedGamePath(step.argument), std::move(script));
    } else if (a == "fast-forward") {
      ok_ = core.Act(step.argument == "on" ? PlayAction::FastForwardOn : PlayAction::FastForwardOff) && ok_;
    } else if (a == "take-over") {
      ok_ = core.Act(PlayAction::TakeOver) && ok_;
    } else if (a == "save-game") {
      saved_ = core.SavedGameText(madeBy_, kScriptIsoDate);
    } else if (a == "keep-at-exit") {
      core.SetKeepAtExit(true);
      // Held apart from state_, so a later "continue" loads this text whatever "save-state" has
      // stored in between.
      kept_ = core.KeptText(kScriptDate);
    } else if (a == "continue") {
      ok_ = core.LoadState(kept_, "continue the last game", error) && ok_;
    }
    // Reasons pile up over the whole script; a step that gives none adds an empty string, which
    // keeps AllTook true.
    errors_ += error;
  }

  PlayOutcome Outcome() override {
    // Flushed before trace_ is read, so that lines the run may still hold back are in the outcome.
    core_->Run().Flush();
    PlayOutcome out;
    out.trace = trace_.str();
    out.state = state_;
    out.savedGame = saved_;
    out.kept = kept_;
    // The game's own time, which need not equal the wall-clock time of the steps, for example
    // after a pause or a rewind.
    out.gameMs = core_->UserEngine().Clock().Now();
    out.screen = core_->UserEngine().Screen();
    return out;
  }

  PlayCore& Core() { return *core_; }
  // Every action took, and none gave a reason.
  bool AllTook() const { return ok_ && errors_.empty(); }
  const std::string& Errors() const { return errors_; }

 private:
  ScriptSettings store_;
  SeededRandom random_;
  SilentSound sound_;
  std::ostringstream trace_;
  std::string madeBy_;
  // Declared after the store, random source, sound and trace it is given, so it is destroyed
  // before them.
  std::unique_ptr<PlayCore> core_;
  std::string state_, saved_, kept_, errors_;
  bool ok_ = true;
};

}  // namespace vinelark::testing
