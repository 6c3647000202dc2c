// The play around the game, once for every edition: the user's game and its
// timeline (rewind, saved states, keeping it at exit), a recorded game
// played back with its moments (seek, fast forward, take-over), the one
// hold state with its reasons, the stall rule, the sign over the LCD and
// the saved game's header, name and shown score. It runs on a time handed
// to it (AdvanceTo) and tells its views what changed; a shell paces it,
// hands it inputs and actions, does the file I/O and paints. No toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"
#include "pacer.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "script_player.h"
#include "timeline.h"

namespace vinelark {

// What a shell hears of the core; every call does nothing by default.
class PlayView {
 public:
  virtual ~PlayView() = default;
  // Another game is shown (a playback, or the user's again): the view
  // shows that engine's picture from now on.
  virtual void ShownChanged(Engine& /*shown*/, bool /*playback*/) {}
  // The shown game is paused, or no longer: the pause look, the menu's
  // check mark and the mixer follow it.
  virtual void PausedChanged(bool /*paused*/) {}
  // The sign over the LCD (UTF-8, empty for none).
  virtual void SignChanged(const std::string& /*sign*/) {}
  // The game is about to be held: keys still held are let go first, as
  // their releases would (a release while held goes unheard).
  virtual void LetGo() {}
  // When to wake the core next (AdvanceTo), on the time handed; -1: not
  // until something is done.
  virtual void WakeAt(int64_t /*ms*/) {}
  // A playback's time stopped for good, at its end or its draws running
  // out (then it is at game millisecond `at`).
  virtual void PlaybackHalted(ScriptPlayer::Halt /*why*/, int64_t /*at*/) {}
};

// What a playback is steered with (a shell maps its keys or buttons).
enum class PlayAction {
  Pause,          // pauses the shown game, or plays it on
  FastForwardOn,  // a playback runs kFastForward times as fast
  FastForwardOff,
  Back,  // a playback goes back kBackMs
  ToStart,
  ToEnd,
  TakeOver,     // the user plays on from the playback's moment
  RewindStart,  // the user's game rewinds while held
  RewindStop,
  RewindBack,  // one rewind of kBackMs at once
};

class PlayCore {
 public:
  // Why the shown game's time stands still.
  enum Hold : unsigned {
    kPaused = 1,      // by the user (or a playback started over the game)
    kDialog = 2,      // a dialog has the keyboard
    kHidden = 4,      // the page is hidden
    kLoaded = 8,      // a state loaded waits for the user
    kRewinding = 16,  // the game's own time stands under a rewind
    kInactive = 32,   // another program took the keyboard
  };
  // The reasons shown as the pause (the others hold the time unseen).
  static constexpr unsigned kShownAsPaused = kPaused | kHidden | kLoaded | kInactive;
  // What the user lifts when playing on.
  static constexpr unsigned kLiftedByPlay = kPaused | kLoaded | kInactive;

  // The game's time a rewind goes back for each handed millisecond.
  static constexpr int kRewindSpeed = static_cast<int>(Timeline::kRewindSpeed);
  static constexpr int64_t kRewindStepMs = 20;
  static constexpr int kFastForward = 8;
  static constexpr int64_t kBackMs = 10'000;
  // A state or a kept game: a game up to a moment. A fast player's game
  // makes about 1 MB an hour, so no real one comes near this.
  static constexpr int64_t kLargestState = 16LL * 1024 * 1024;
  // The stored names of the core's own choices.
  static constexpr const char* kKeepName = "KeepGameAtExit";

  // The user's game, built as at the program's start (the hi-scores read
  // from `store` now), recorded from its start; its trace, and a
  // playback's between the lines that mark it, go to `trace` when given.
  // `sound` is the real output (stopped at jumps). `now` is the time the
  // game starts at.
  PlayCore(SettingsStore& store, RandomSource& random, SoundSink& sound, std::ostream* trace, int64_t now);
  PlayCore(const PlayCore&) = delete;
  PlayCore& operator=(const PlayCore&) = delete;
  ~PlayCore();

  void AddView(PlayView& view) { views_.push_back(&view); }
  // A view going away before the core hears nothing more.
  void RemoveView(PlayView& view) { std::erase(views_, &view); }

  // --- Time and input ---
  // Runs the shown game (or the rewind) up to handed millisecond now; every
  // other call acts at the time last handed.
  void AdvanceTo(int64_t now);
  int64_t Now() const { return now_; }
  int64_t WakeAt() const;
  // An input of the user to the shown game; ignored, and false, while it is
  // held or a playback is shown.
  bool Input(const Input& input);
  // Told of every input the user's game took, with its game millisecond.
  void AddInputObserver(Pacer::InputObserver observer) { user_.AddInputObserver(std::move(observer)); }
  // Runs a steering action; false when it does not apply now.
  bool Act(PlayAction action);

  // --- The hold state ---
  void Hold(unsigned reasons);
  void Release(unsigned reasons);
  // The reasons holding the shown game, and the user's (under a playback
  // too).
  unsigned Held() const;
  unsigned UserHeld() const { return userHeld_ | sharedHeld_; }
  // The shown game is paused (as the look shows it).
  bool Paused() const { return (Held() & kShownAsPaused) != 0; }
  // The user's pause: on, or off (the game plays on, a loaded one too).
  void SetPaused(bool paused);

  // --- The user's game ---
  Engine& UserEngine() { return engine_; }
  const Engine& UserEngine() const { return engine_; }
  RecordedRun& Run() { return run_; }
  const Timeline& Kept() const { return timeline_; }
  // Starts a rewind; false when there is no past to go to.
  bool BeginRewind();
  // Ends it: the game goes on from the moment shown.
  void EndRewind();
  bool Rewinding() const { return rewinding_; }
  // The user's game up to now as a saved state, `date` as its slot shows
  // it; false (and nothing made) while a playback is shown.
  bool StateText(const std::string& date, std::string& text);
  // A state's bytes become the user's game, which then waits, paused, at
  // their end; false with the reason (and nothing changed) when they are
  // no state of this game. `what` marks the jump in the trace.
  bool LoadState(const std::string& bytes, const std::string& what, std::string& error);
  // "Keep my game at exit", stored.
  bool KeepAtExit() const { return keepAtExit_; }
  void SetKeepAtExit(bool on);
  // At exit: the state to keep, or empty when nothing is kept (the choice
  // is off, or no game is under way).
  std::string KeptText(const std::string& date);
  // The saved game: its replay text up to now with its header (`madeBy`
  // names the program and edition, `isoDate` the moment), and the file
  // name proposed for it (`fileTime` the moment as a name shows it).
  std::string SavedGameText(const std::string& madeBy, const std::string& isoDate);
  std::string SavedGameName(const std::string& fileTime) const;

  // --- A playback ---
  // Plays the script back in place of the user's game, which waits, paused,
  // and is given back as it was; `name` marks it in the trace.
  void StartPlayback(const std::string& name, ReplayScript&& script);
  void StopPlayback();
  bool PlayingBack() const { return playback_ != nullptr; }
  ScriptPlayer* Playback();
  const ScriptPlayer* Playback() const;
  // A playback's time has stopped for good.
  bool PlaybackEnded() const;
  void FastForward(bool on);
  void Back(int64_t ms);
  void ToStart();
  void ToEnd();
  // The user plays on from the moment shown, as one game; false when its
  // draws ran out or no playback is shown.
  bool TakeOver();

  // --- What is shown ---
  Engine& ShownEngine();
  const std::string& Sign() const { return sign_; }
  // The name of the key that pauses, as the sign names it ("P"); empty
  // when no key does (the sign then names the menu's item).
  void SetPauseKeyName(const std::string& name);
  // The game's own time of the shown game, from its power-on (0 before):
  // what the rewind and playback clocks show.
  int64_t SincePowerOn() const;

 private:
  struct Played;
  class Told;
  Pacer& ShownPacer();
  unsigned& ShownHeld();
  void ApplyHold();
  void RewindStep();
  void Seek(int64_t t);
  void EndPlaybackTrace();
  void UpdateSign();
  void ShowUser(std::unique_ptr<Played> stopping);

  SoundSink& sound_;
  SettingsStore& store_;
  std::ostream* trace_;
  int64_t now_ = 0;
  RecordedRun run_;
  Engine engine_;
  Pacer user_;
  Timeline timeline_;
  std::unique_ptr<Played> playback_;
  unsigned userHeld_ = 0;
  unsigned sharedHeld_ = 0;  // a dialog, the page hidden: whichever game shows
  bool toldPaused_ = false;
  bool rewinding_ = false;
  int64_t rewindWallStart_ = 0;
  int64_t rewoundAt_ = 0;  // the time of the last rewind step
  bool keepAtExit_ = false;
  std::string sign_;
  std::string pauseKey_ = "P";
  int64_t skippedShown_ = 0;
  int64_t fastUntil_ = 0;
  int depth_ = 0;  // calls under way: the wake-up is told once they return
  std::vector<PlayView*> views_;
};

}  // namespace vinelark
