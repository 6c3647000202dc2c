#include "retro_core.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "random_bits.h"
#include "script_sources.h"
#include "settings_text.h"

namespace vinelark {

// The save RAM as a settings store: "NAME VALUE" lines, read with the
// store's rules (names without regard to case, the text as a decimal).
class RetroCore::Store : public SettingsStore {
 public:
  explicit Store(std::array<unsigned char, kSaveRamSize>& bytes) : bytes_(bytes) {}

  // A name given again takes the later value, as in a recorded game.
  int ReadInteger(const std::string& name, int defaultValue) override {
    int result = defaultValue;
    for (const auto& [n, text] : Entries()) {
      int value = 0;
      if (SameSettingName(n, name)) result = ParseStoredInteger(text, value) ? value : defaultValue;
    }
    return result;
  }

  void WriteInteger(const std::string& name, int value) override {
    auto entries = Entries();
    std::erase_if(entries, [&name](const auto& e) { return SameSettingName(e.first, name); });
    entries.emplace_back(name, std::to_string(value));
    // The value written always fits: what else is there gives way, oldest first.
    std::string text;
    for (;;) {
      text.clear();
      for (const auto& [n, t] : entries) text += n + " " + t + "\n";
      if (text.size() <= kSaveRamSize || entries.size() == 1) break;
      entries.erase(entries.begin());
    }
    bytes_.fill(0);
    std::memcpy(bytes_.data(), text.data(), std::min(text.size(), kSaveRamSize));
  }

 private:
  std::vector<std::pair<std::string, std::string>> Entries() const {
    const auto* begin = reinterpret_cast<const char*>(bytes_.data());
    const std::string text(begin, strnlen(begin, kSaveRamSize));
    std::vector<std::pair<std::string, std::string>> entries;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      const size_t space = line.find(' ');
      if (space == 0 || line.empty()) continue;
      entries.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return entries;
  }

  std::array<unsigned char, kSaveRamSize>& bytes_;
};

// Draws given by a test first, then the core's own from a seed kept in the
// state, so a game restored plays on with the same draws.
class RetroCore::Random : public RandomSource {
 public:
  explicit Random(uint64_t seed) : bits_(seed) {}
  int Next(int n) override {
    if (given_.Left() > 0) return given_.Next(n);
    return Uniform(n, [this] { return SplitMix(bits_); });
  }
  void Reseed() override {}
  void Give(DrawList draws) { given_ = ScriptRandom(std::move(draws)); }

  struct State {
    uint64_t bits = 0;
    uint64_t givenUsed = 0;
  };
  State Save() const { return {bits_, given_.Used()}; }
  void Restore(const State& s) {
    bits_ = s.bits;
    given_.SetUsed(std::min<uint64_t>(s.givenUsed, given_.Values().size()));
  }

 private:
  uint64_t bits_;
  ScriptRandom given_;
};

namespace {

// Everything a state holds.
struct Snapshot {
  int64_t frames = 0;
  Engine::Moment game;
  SampleMixer::State mixer;
  PadInputs::State pad;
  uint64_t randomBits = 0;
  uint64_t givenUsed = 0;
  std::array<unsigned char, RetroCore::kSaveRamSize> saveRam{};
};

// Field after field, in one order for writing and reading, so the bytes
// of a state are its values alone (never the gaps a compiler leaves
// between fields): the same state is the same bytes, as a frontend's
// netplay compares them.
template <typename Visit>
void Fields(Visit& v, Snapshot& s) {
  v(s.frames);
  EngineFields& f = s.game.fields;
  for (auto& mode : f.DifficultyTable) {
    for (Difficulty& d : mode) v(d.p1), v(d.p2), v(d.p3);
  }
  v(f.GameState), v(f.GameMode), v(f.Score), v(f.HiA), v(f.HiB), v(f.Lives), v(f.Level), v(f.BonusTime);
  v(f.ManCol), v(f.ManRow), v(f.InputReady), v(f.CakeOn), v(f.TimeWarning), v(f.TickCount), v(f.StartStep);
  v(f.MissStep), v(f.BonusStep), v(f.CakeStep), v(f.ClimbUpStep), v(f.ClimbDownStep), v(f.JumpLeftStep);
  v(f.JumpRightStep), v(f.OverMode), v(f.SoundOn);
  for (bool& lit : s.game.screen.lit) v(lit);
  for (bool& shown : s.game.screen.digitShown) v(shown);
  for (int& glyph : s.game.screen.digitGlyph) v(glyph);
  Console& c = s.game.console;
  v(c.jumpShown), v(c.startShown), v(c.powerOn), v(c.gameLook);
  for (auto& column : s.game.kind) {
    for (RubberKind& k : column) v(k);
  }
  v(s.game.startPressOnlyLooked);
  for (GameClock::Slot& slot : s.game.clock.table) v(slot.interval), v(slot.enabled), v(slot.due);
  v(s.game.clock.now);
  for (SampleMixer::Voice& voice : s.mixer.voices) v(voice.sample), v(voice.start), v(voice.end);
  v(s.mixer.count), v(s.mixer.mixedFrame);
  v(s.pad.held), v(s.pad.stickX), v(s.pad.stickY), v(s.pad.repeatKey), v(s.pad.repeatDue);
  v(s.randomBits), v(s.givenUsed);
  for (unsigned char& byte : s.saveRam) v(byte);
}
// A field added to the engine's state must be added above.
static_assert(sizeof(EngineFields) == 556, "EngineFields changed: pack the new field in Fields()");

struct Writer {
  std::vector<unsigned char> bytes;
  template <typename T>
  void operator()(const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
};

struct Reader {
  const unsigned char* at;
  template <typename T>
  void operator()(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      value = *at != 0;
    } else {
      std::memcpy(&value, at, sizeof value);
    }
    at += sizeof value;
  }
};

// The magic, the rules' version, the fields, and a check sum of them all.
constexpr char kMagic[8] = {'V', 'L', 'A', 'R', 'K', 'S', 'T', '1'};
constexpr size_t kHead = sizeof kMagic + sizeof(int32_t);

// FNV-1a.
uint64_t CheckSum(const unsigned char* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

std::vector<unsigned char> Pack(Snapshot& s) {
  Writer w;
  w.bytes.assign(kMagic, kMagic + sizeof kMagic);
  w(int32_t{kRulesVersion});
  Fields(w, s);
  w(CheckSum(w.bytes.data(), w.bytes.size()));
  return w.bytes;
}

// What the engine and the mixer rely on: a timer of no interval would tick
// for ever, and the clock stands at the frame's millisecond.
bool Plausible(const Snapshot& s) {
  if (s.frames < 0 || s.frames > (int64_t{1} << 40)) return false;
  const int64_t start = RetroCore::FrameStartMs(s.frames);
  if (s.game.clock.now != (s.frames == 0 ? 0 : start - 1)) return false;
  for (const GameClock::Slot& slot : s.game.clock.table) {
    if (slot.interval < 1 || (slot.enabled && slot.due <= s.game.clock.now && s.frames > 0)) return false;
  }
  if (s.mixer.count < 0 || s.mixer.count > SampleMixer::kVoices) return false;
  if (s.mixer.mixedFrame != start * SampleMixer::kFramesPerMs) return false;
  for (int i = 0; i < s.mixer.count; ++i) {
    const SampleMixer::Voice& v = s.mixer.voices[i];
    if (v.sample < 0 || v.sample >= kSampleCount || v.end < v.start ||
        v.end - v.start > SampleMixer::Length(static_cast<Sample>(v.sample)))
      return false;
  }
  for (const int glyph : s.game.screen.digitGlyph) {
    if (glyph < kBlankGlyph || glyph > 9) return false;
  }
  const EngineFields& f = s.game.fields;
  if (Value(f.GameState) < 0 || Value(f.GameState) > 4 || Value(f.OverMode) < 0 || Value(f.OverMode) > 2 ||
      (f.GameMode != 1 && f.GameMode != 2) || s.game.console.gameLook < 1 || s.game.console.gameLook > 2)
    return false;
  for (const auto& column : s.game.kind) {
    for (const RubberKind k : column) {
      if (static_cast<int>(k) < 0 || static_cast<int>(k) > 2) return false;
    }
  }
  return true;
}

}  // namespace

RetroCore::RetroCore(uint64_t seed)
    : store_(std::make_unique<Store>(saveRam_)),
      random_(std::make_unique<Random>(seed)),
      mixer_([this] { return engine_->Clock().Now(); }),
      renderer_(std::make_unique<FrameRenderer>(1)) {
  Build();
}

RetroCore::~RetroCore() = default;

void RetroCore::Build() {
  builtFrom_ = saveRam_;
  engine_.reset();
  engine_ = std::make_unique<Engine>(*store_, *random_, mixer_);
  engine_->SetSoundOn(true);
}

void RetroCore::SetZoom(int zoom) {
  if (zoom == renderer_->Zoom()) return;
  const UnlitLook unlit = renderer_->Unlit();
  renderer_ = std::make_unique<FrameRenderer>(zoom, unlit);
  pictureChanged_ = renderer_->Draw(*engine_);
}

void RetroCore::SetUnlit(UnlitLook unlit) {
  renderer_->SetUnlit(unlit);
  pictureChanged_ = renderer_->Draw(*engine_) || pictureChanged_;
}

void RetroCore::Reset() {
  frames_ = 0;
  pad_.Restore({});
  mixer_.Restore({});
  Build();
  renderer_->Draw(*engine_);
  pictureChanged_ = true;
}

void RetroCore::DrawFrom(DrawList draws) { random_->Give(std::move(draws)); }

void RetroCore::RunFrame(PadInputs::Controls buttons, int stickX, int stickY) {
  // The hi-scores the frontend put in the store before the first frame
  // are the unit's from its start.
  if (frames_ == 0 && saveRam_ != builtFrom_) Build();
  Engine& game = *engine_;
  // Frame n holds game milliseconds FrameStartMs(n) to FrameStartMs(n + 1)
  // - 1: that first millisecond's ticks, then the pad's inputs (as a
  // recorded input follows the ticks due by its millisecond), then the rest.
  const int64_t start = FrameStartMs(frames_), end = FrameStartMs(frames_ + 1);
  game.Clock().AdvanceTo(start);
  inputs_.clear();
  pad_.Update(buttons, stickX, stickY, start, inputs_);
  for (const Input& input : inputs_) game.Apply(input);
  while (pad_.RepeatDue() >= 0 && pad_.RepeatDue() < end) {
    game.Clock().AdvanceTo(pad_.RepeatDue());
    game.Apply(pad_.Repeat());
  }
  game.Clock().AdvanceTo(end - 1);
  ++frames_;
  sound_.clear();
  mixer_.MixTo(end, sound_);
  pictureChanged_ = renderer_->Draw(game);
}

size_t RetroCore::StateSize() {
  static const size_t size = [] {
    Snapshot empty;
    return Pack(empty).size();
  }();
  return size;
}

bool RetroCore::SaveState(void* data, size_t size) const {
  if (data == nullptr || size < StateSize()) return false;
  Snapshot s;
  s.frames = frames_;
  s.game = engine_->Save();
  s.mixer = mixer_.Save();
  s.pad = pad_.Save();
  const Random::State r = random_->Save();
  s.randomBits = r.bits;
  s.givenUsed = r.givenUsed;
  s.saveRam = saveRam_;
  const std::vector<unsigned char> bytes = Pack(s);
  std::memcpy(data, bytes.data(), bytes.size());
  return true;
}

bool RetroCore::LoadState(const void* data, size_t size) {
  const size_t n = StateSize();
  if (data == nullptr || size < n) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  int32_t rules = 0;
  uint64_t check = 0;
  std::memcpy(&rules, bytes + sizeof kMagic, sizeof rules);
  std::memcpy(&check, bytes + n - sizeof check, sizeof check);
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || rules != kRulesVersion ||
      check != CheckSum(bytes, n - sizeof check))
    return false;
  Snapshot s;
  Reader r{bytes + kHead};
  Fields(r, s);
  if (!Plausible(s)) return false;
  saveRam_ = s.saveRam;
  builtFrom_ = saveRam_;  // the game restored has read its store already
  frames_ = s.frames;
  engine_->Restore(s.game);
  mixer_.Restore(s.mixer);
  pad_.Restore(s.pad);
  random_->Restore({s.randomBits, s.givenUsed});
  renderer_->Draw(*engine_);
  pictureChanged_ = true;
  return true;
}

}  // namespace vinelark
