#include "play_core.h"

#include <algorithm>

#include "saved_game.h"
#include "state_file.h"

namespace vinelark {

namespace {

std::string Minutes(int64_t ms) {
  const int64_t s = std::max<int64_t>(0, ms) / 1000;
  std::string seconds = std::to_string(s % 60);
  if (seconds.size() < 2) seconds.insert(0, "0");
  return std::to_string(s / 60) + ":" + seconds;
}

// The first power-on of a script: where a playback's clock starts.
int64_t FirstPowerOn(const ReplayScript& script) {
  for (const TimedInput& timed : script.inputs) {
    if (timed.input.kind == Input::Kind::Power) return timed.gameMs;
  }
  return 0;
}

}  // namespace

// A recorded game on its own engine and in-memory store, paced like the
// user's: the user's settings are never touched by it. Its moments, kept as
// it plays, let the user steer it back and on.
struct PlayCore::Played {
  Played(std::string fileName, ReplayScript&& script, SoundSink& sound, bool soundOn, std::ostream* trace, int64_t now)
      : name(std::move(fileName)),
        powerOnMs(FirstPowerOn(script)),
        player(std::move(script), sound, trace, soundOn),
        pacer(player, now) {}

  std::string name;
  int64_t powerOnMs;  // the script's first power-on  // the file, as the trace's marking lines name it
  bool traceEnded = false;
  ScriptPlayer player;
  Pacer pacer;
  Moments moments;
  unsigned held = 0;
};

// Once the outermost call returns, the views hear when to wake the core.
class PlayCore::Told {
 public:
  explicit Told(PlayCore& core) : core_(core) { ++core_.depth_; }
  ~Told() {
    if (--core_.depth_ > 0) return;
    const int64_t at = core_.WakeAt();
    for (PlayView* view : core_.views_) view->WakeAt(at);
  }
  Told(const Told&) = delete;
  Told& operator=(const Told&) = delete;

 private:
  PlayCore& core_;
};

PlayCore::PlayCore(SettingsStore& store, RandomSource& random, SoundSink& sound, std::ostream* trace, int64_t now)
    : sound_(sound),
      store_(store),
      trace_(trace),
      now_(now),
      run_(store, random, sound, trace),
      engine_(run_.Settings(), run_.Random(), run_.Sound()),
      user_((run_.Follow(engine_), engine_), now),
      timeline_(run_, engine_) {
  user_.AddInputObserver([this](const vinelark::Input& input, int64_t ms) { run_.Took(input, ms); });
  user_.AddStepObserver([this] { timeline_.Stepped(); });
  keepAtExit_ = store_.ReadInteger(kKeepName, 0) == 1;
}

PlayCore::~PlayCore() {
  if (playback_) EndPlaybackTrace();
}

Pacer& PlayCore::ShownPacer() { return playback_ ? playback_->pacer : user_; }

unsigned& PlayCore::ShownHeld() { return playback_ ? playback_->held : userHeld_; }

unsigned PlayCore::Held() const { return (playback_ ? playback_->held : userHeld_) | sharedHeld_; }

Engine& PlayCore::ShownEngine() { return playback_ ? playback_->player.engine() : engine_; }

ScriptPlayer* PlayCore::Playback() { return playback_ ? &playback_->player : nullptr; }

const ScriptPlayer* PlayCore::Playback() const { return playback_ ? &playback_->player : nullptr; }

bool PlayCore::PlaybackEnded() const { return playback_ && playback_->pacer.Ended(); }

int64_t PlayCore::WakeAt() const {
  if (rewinding_) return rewoundAt_ + kRewindStepMs;
  return playback_ ? playback_->pacer.WakeAt() : user_.WakeAt();
}

// --- Time and input -----------------------------------------------------------

void PlayCore::AdvanceTo(int64_t now) {
  Told told(*this);
  now_ = now;
  if (rewinding_) RewindStep();
  ShownPacer().AdvanceTo(now_);
}

bool PlayCore::Input(const vinelark::Input& input) {
  Told told(*this);
  if (playback_) return false;
  return user_.Send(input, now_);
}

bool PlayCore::Act(PlayAction action) {
  Told told(*this);
  switch (action) {
    case PlayAction::Pause: SetPaused(!Paused()); return true;
    case PlayAction::FastForwardOn:
    case PlayAction::FastForwardOff:
      if (!playback_) return false;
      FastForward(action == PlayAction::FastForwardOn);
      return true;
    case PlayAction::Back:
      if (!playback_) return false;
      Back(kBackMs);
      return true;
    case PlayAction::ToStart:
      if (!playback_) return false;
      ToStart();
      return true;
    case PlayAction::ToEnd:
      if (!playback_) return false;
      ToEnd();
      return true;
    case PlayAction::TakeOver: return TakeOver();
    case PlayAction::RewindStart: return BeginRewind();
    case PlayAction::RewindStop:
      if (!rewinding_) return false;
      EndRewind();
      return true;
    case PlayAction::RewindBack:
      if (!BeginRewind()) return false;
      rewindWallStart_ = now_ - kBackMs / kRewindSpeed;
      EndRewind();
      return true;
  }
  return false;
}

// --- The hold state -----------------------------------------------------------

void PlayCore::Hold(unsigned reasons) {
  Told told(*this);
  for (PlayView* view : views_) view->LetGo();
  sharedHeld_ |= reasons & (kDialog | kHidden);
  ShownHeld() |= reasons & ~(kDialog | kHidden);
  ApplyHold();
}

void PlayCore::Release(unsigned reasons) {
  Told told(*this);
  sharedHeld_ &= ~reasons;
  ShownHeld() &= ~reasons;
  ApplyHold();
}

void PlayCore::SetPaused(bool paused) {
  if (paused) {
    Hold(kPaused);
  } else {
    Release(kLiftedByPlay);
  }
}

void PlayCore::ApplyHold() {
  user_.SetPaused((userHeld_ | sharedHeld_) != 0, now_);
  if (playback_) playback_->pacer.SetPaused((playback_->held | sharedHeld_) != 0, now_);
  const bool paused = Paused();
  if (paused != toldPaused_) {
    toldPaused_ = paused;
    for (PlayView* view : views_) view->PausedChanged(paused);
  }
  UpdateSign();
}

// --- Rewind -------------------------------------------------------------------

bool PlayCore::BeginRewind() {
  Told told(*this);
  if (rewinding_ || playback_) return false;
  user_.AdvanceTo(now_);
  const int64_t now = engine_.Clock().Now();
  if (timeline_.Floor() >= now) return false;
  // A loaded game rewound no longer waits as loaded: it stays paused.
  if ((userHeld_ & kLoaded) != 0) userHeld_ = (userHeld_ & ~kLoaded) | kPaused;
  // The game's own time stands still under the rewind: no pause to show.
  Hold(kRewinding);
  sound_.StopAll();
  rewindWallStart_ = now_;
  rewinding_ = true;
  RewindStep();
  return true;
}

void PlayCore::RewindStep() {
  if (!rewinding_) return;
  rewoundAt_ = now_;
  // Ten game milliseconds for each one held, from where the rewind began.
  timeline_.RewindFor(static_cast<double>(now_ - rewindWallStart_));
  UpdateSign();
}

void PlayCore::EndRewind() {
  Told told(*this);
  if (!rewinding_) return;
  RewindStep();
  timeline_.EndRewind();
  rewinding_ = false;
  user_.Moved(now_);
  Release(kRewinding);
  UpdateSign();
}

// --- States -------------------------------------------------------------------

bool PlayCore::StateText(const std::string& date, std::string& text) {
  Told told(*this);
  if (playback_) return false;
  if (rewinding_) EndRewind();
  user_.AdvanceTo(now_);  // every tick due by now has run: the state ends now
  text = vinelark::StateText(run_.Recording(), engine_.State(), engine_.Clock().Now(), date);
  return true;
}

bool PlayCore::LoadState(const std::string& bytes, const std::string& what, std::string& error) {
  Told told(*this);
  ReplayScript script;
  StateInfo info;
  if (!ReadState(bytes, script, info, error)) return false;
  // Checked in full before anything changes: a playback stops only for a
  // state that loads.
  if (rewinding_) EndRewind();
  StopPlayback();
  if (!timeline_.Load(script, what, error)) {
    error = "it is damaged: " + error;
    return false;
  }
  sound_.StopAll();
  user_.Moved(now_);
  Hold(kLoaded);
  return true;
}

void PlayCore::SetKeepAtExit(bool on) {
  keepAtExit_ = on;
  store_.WriteInteger(kKeepName, on ? 1 : 0);
}

std::string PlayCore::KeptText(const std::string& date) {
  Told told(*this);
  if (!keepAtExit_ || !MidGame(engine_.State())) return {};
  user_.AdvanceTo(now_);
  return vinelark::StateText(run_.Recording(), engine_.State(), engine_.Clock().Now(), date);
}

std::string PlayCore::SavedGameText(const std::string& madeBy, const std::string& isoDate) {
  Told told(*this);
  user_.AdvanceTo(now_);  // every tick due by now has run: the end is now
  const EngineFields& s = engine_.State();
  return run_.Recording().ReplayText(SavedGameHeader(s, madeBy, isoDate), engine_.Clock().Now(), s.SoundOn);
}

std::string PlayCore::SavedGameName(const std::string& fileTime) const {
  return vinelark::SavedGameName(engine_.State(), fileTime);
}

// --- A playback ---------------------------------------------------------------

void PlayCore::StartPlayback(const std::string& name, ReplayScript&& script) {
  Told told(*this);
  StopPlayback();
  // The unit goes to the recording; the user's game waits, paused, and is
  // given back as it was when the playback stops.
  if ((userHeld_ & kLoaded) != 0) userHeld_ = (userHeld_ & ~kLoaded) | kPaused;
  if (!Paused()) SetPaused(true);
  if (trace_ != nullptr) {
    // The user's lines up to now come first; the playback's own times
    // start again from 0.
    run_.Flush();
    *trace_ << "# playback of " << name << " starts\n";
  }
  playback_ = std::make_unique<Played>(name, std::move(script), sound_, engine_.State().SoundOn, trace_, now_);
  Played* played = playback_.get();
  played->moments.Keep(played->player.Save());
  played->pacer.SetSkipIdle(true);
  skippedShown_ = 0;
  played->pacer.AddStepObserver([this, played] {
    if (played->moments.Due(played->player.Now())) played->moments.Keep(played->player.Save());
    UpdateSign();
  });
  played->pacer.SetEndHandler([this, played] {
    EndPlaybackTrace();
    for (PlayView* view : views_) view->PlaybackHalted(played->player.Halted(), played->player.Now());
  });
  for (PlayView* view : views_) view->ShownChanged(played->player.engine(), true);
  ApplyHold();
  played->pacer.AdvanceTo(now_);
}

void PlayCore::EndPlaybackTrace() {
  if (playback_->traceEnded) return;
  playback_->traceEnded = true;
  if (trace_ == nullptr) return;
  // Halted, the player has printed its last millisecond itself.
  if (playback_->player.Halted() == ScriptPlayer::Halt::None) playback_->player.FlushTrace();
  *trace_ << "# playback of " << playback_->name << " ends at " << playback_->player.Now() << " ms\n";
  trace_->flush();
}

void PlayCore::StopPlayback() {
  Told told(*this);
  if (!playback_) return;
  EndPlaybackTrace();
  sound_.StopAll();
  ShowUser(std::move(playback_));
}

void PlayCore::ShowUser(std::unique_ptr<Played> stopping) {
  // The playback's engine stays until no view shows it.
  for (PlayView* view : views_) view->ShownChanged(engine_, false);
  ApplyHold();
  stopping.reset();
}

void PlayCore::Seek(int64_t t) {
  Told told(*this);
  if (!playback_) return;
  ScriptPlayer& player = playback_->player;
  playback_->pacer.AdvanceTo(now_);
  // Passed through without a sound; the moment reached sounds on from there.
  Engine& engine = player.engine();
  const bool soundOn = engine.State().SoundOn;
  engine.SetSoundOn(false);
  player.Seek(std::clamp<int64_t>(t, 0, player.EndMs()), playback_->moments);
  engine.SetSoundOn(soundOn);
  sound_.StopAll();
  playback_->pacer.Moved(now_);
  UpdateSign();
}

void PlayCore::FastForward(bool on) {
  Told told(*this);
  if (!playback_) return;
  playback_->pacer.SetSpeed(on ? kFastForward : 1, now_);
  UpdateSign();
}

void PlayCore::Back(int64_t ms) {
  if (playback_) Seek(playback_->player.Now() - ms);
}

void PlayCore::ToStart() { Seek(0); }

void PlayCore::ToEnd() {
  if (playback_) Seek(playback_->player.EndMs());
}

bool PlayCore::TakeOver() {
  Told told(*this);
  if (!playback_) return false;
  ScriptPlayer& player = playback_->player;
  playback_->pacer.AdvanceTo(now_);
  if (player.Halted() == ScriptPlayer::Halt::DrawsRanOut) return false;
  // The playback's last lines and its end come before the user's first.
  EndPlaybackTrace();
  timeline_.Adopt(player.Script(), player, playback_->moments, "take over at " + std::to_string(player.Now()));
  StopPlayback();
  user_.Moved(now_);
  SetPaused(false);
  return true;
}

// --- The sign -----------------------------------------------------------------

void PlayCore::SetPauseKeyName(const std::string& name) {
  Told told(*this);
  pauseKey_ = name;
  UpdateSign();
}

int64_t PlayCore::SincePowerOn() const {
  if (playback_) return std::max<int64_t>(0, playback_->player.Now() - playback_->powerOnMs);
  // The floor is the last power-on while the unit is on (a rewind stops
  // there), now while it is off.
  return engine_.Clock().Now() - timeline_.Floor();
}

void PlayCore::UpdateSign() {
  std::string text;
  if (rewinding_) {
    text = "\u25C0\u25C0 " + Minutes(SincePowerOn());
  } else if (playback_) {
    const Pacer& pacer = playback_->pacer;
    if (pacer.Skipped() != skippedShown_) {
      skippedShown_ = pacer.Skipped();
      fastUntil_ = now_ + 1000;
    }
    std::string mark = "\u25B6";
    if (pacer.Speed() > 1) {
      mark = "\u25B6\u25B6 \u00D7" + std::to_string(pacer.Speed());
    } else if (now_ < fastUntil_) {
      mark = "\u25B6\u25B6";
    }
    const int64_t end = std::max<int64_t>(0, playback_->player.EndMs() - playback_->powerOnMs);
    text = mark + " " + Minutes(SincePowerOn()) + " / " + Minutes(end);
  } else if ((userHeld_ & kLoaded) != 0 && Paused()) {
    text = "Loaded: " + (pauseKey_.empty() ? std::string("Pause in the menu") : pauseKey_) + " plays on";
  }
  if (text == sign_) return;
  sign_ = text;
  for (PlayView* view : views_) view->SignChanged(sign_);
}

}  // namespace vinelark
