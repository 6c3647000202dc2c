#include "sound_player.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

#include "sdl_library.h"

namespace vinelark {

namespace {

constexpr int kRate = 22050;
constexpr int kVoices = 64;
// 512 frames is about 23 ms: short enough that a key's blip feels at once.
constexpr int kBlockFrames = 512;

const char* const kServerDrivers = "pipewire,pulseaudio";
const char* const kCardDrivers = "alsa";

// Freed in this order at close.
constexpr Sample kFreeOrder[kSampleCount] = {
    Sample::Start, Sample::Move,   Sample::Jump, Sample::MoveUp, Sample::Miss,
    Sample::Bonus, Sample::Bonus2, Sample::Cake, Sample::Over,
};

// A sample is a short sound: a header that claims more is lying, and the
// mixer would convert it in full before anyone hears it.
constexpr uint32_t kLowestRate = 4000;
constexpr uint32_t kHighestRate = 192000;
constexpr double kLongestSeconds = 30.0;
constexpr double kLargestBytes = 16.0 * 1024 * 1024;

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// SDL gives up on a file with more chunks than this: so does the check.
constexpr int kMostChunks = 10000;

// Walks the chunks after "RIFF size WAVE" (rw stands just past them), up
// to the end of the file, and tells whether the first format and data
// chunks are there and claim a format and length that fit a sample. The
// mixer takes the first of each wherever they lie, so none may be missed.
bool PlausibleWave(SDL_RWops* rw) {
  const Sint64 fileSize = SDL_RWsize(rw);
  uint32_t channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  Sint64 dataBytes = -1;
  Sint64 at = SDL_RWtell(rw);
  for (int chunk = 0; chunk < kMostChunks && !(haveFormat && dataBytes >= 0); ++chunk) {
    unsigned char head[8];
    if (at + static_cast<Sint64>(sizeof head) > fileSize || SDL_RWseek(rw, at, RW_SEEK_SET) != at ||
        SDL_RWread(rw, head, 1, sizeof head) != sizeof head)
      break;
    const uint32_t size = Le32(head + 4);
    const Sint64 start = at + static_cast<Sint64>(sizeof head);
    if (!haveFormat && std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < sizeof fmt || SDL_RWread(rw, fmt, 1, sizeof fmt) != sizeof fmt) return false;
      channels = Le16(fmt + 2);
      rate = Le32(fmt + 4);
      bits = Le16(fmt + 14);
      haveFormat = true;
    } else if (dataBytes < 0 && std::memcmp(head, "data", 4) == 0) {
      dataBytes = std::min<Sint64>(size, fileSize - start);
    }
    // Chunks are padded to an even length.
    at = start + size + (size & 1);
  }
  if (!haveFormat || dataBytes < 0 || channels == 0) return false;
  if (rate < kLowestRate || rate > kHighestRate) return false;
  // Compressed formats give fewer bits per sample: more frames.
  const double frames = static_cast<double>(dataBytes) * 8.0 / (std::max<uint32_t>(bits, 1) * channels);
  const double seconds = frames / rate;
  int outRate = 0, outChannels = 0;
  Uint16 outFormat = 0;
  if (Mix_QuerySpec(&outRate, &outFormat, &outChannels) == 0) return false;
  const double converted = seconds * outRate * outChannels * (SDL_AUDIO_BITSIZE(outFormat) / 8);
  return seconds <= kLongestSeconds && converted <= kLargestBytes;
}

}  // namespace

SoundPlayer::~SoundPlayer() { CloseSound(); }

std::vector<std::string> SoundPlayer::DriverOrder(int output) {
  std::vector<std::string> order;
  const char* env = std::getenv("SDL_AUDIODRIVER");
  if (env != nullptr && *env != '\0') order.emplace_back(env);
  if (output == kOutputCard) {
    order.emplace_back(kCardDrivers);
    order.emplace_back(kServerDrivers);
  } else {
    order.emplace_back(kServerDrivers);
    order.emplace_back(kCardDrivers);
  }
  // A silent output still lets the samples load, so a machine without any
  // sound device is not mistaken for a broken install: loading needs an
  // opened output, and only the files should decide the missing-files check.
  order.emplace_back("dummy");
  return order;
}

bool SoundPlayer::OpenOutput(int output) {
  // SDL's audio brings up its event side, whose own Ctrl+C handler would
  // turn the terminal's interrupt into an event nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (const std::string& drivers : DriverOrder(output)) {
    // Override priority so each attempt really uses its own driver list,
    // even over an explicit SDL_AUDIODRIVER that already failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, kBlockFrames) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      continue;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    driver_ = current != nullptr ? current : "";
    break;
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return !driver_.empty();
}

Mix_Chunk* SoundPlayer::Load(Sample s) {
  const std::string path = std::string("SOUND/") + SampleName(s) + ".wav";
  // Only a plain file: opening a named pipe would wait for a writer for ever.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) return nullptr;
  // The mixer would also try other formats on a file that is not a WAV,
  // and some decoders take almost any bytes; only a real WAV counts.
  char head[12];
  if (SDL_RWread(rw, head, 1, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0 || !PlausibleWave(rw) || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return Mix_LoadWAV_RW(rw, 1);
}

bool SoundPlayer::InitSound(int output) {
  CloseSound();
  if (!LoadSdl()) {
    std::fprintf(stderr, "vinelark: no sound: %s\n", SdlLoadError().c_str());
    return false;
  }
  ++sdlCalls_;
  // A cut-off file is a broken file, not a shorter sound.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  sdlUp_ = OpenOutput(output);
  mixerOpen_ = sdlUp_;
  if (!mixerOpen_) return false;
  Mix_AllocateChannels(kVoices);
  ApplyVolume();
  for (int i = 0; i < kSampleCount; ++i) chunks_[i] = Load(static_cast<Sample>(i));
  return Loaded(Sample::Start);
}

bool SoundPlayer::Loaded(Sample s) const {
  const int i = static_cast<int>(s);
  return i >= 0 && i < kSampleCount && chunks_[i] != nullptr;
}

void SoundPlayer::Play(Sample s) {
  if (!mixerOpen_ || !Loaded(s)) return;
  ++sdlCalls_;
  // -1: any free channel, so a second play never cuts the first short.
  Mix_PlayChannel(-1, chunks_[static_cast<int>(s)], 0);
}

void SoundPlayer::StopAll() {
  if (!mixerOpen_) return;
  ++sdlCalls_;
  Mix_HaltChannel(-1);
}

void SoundPlayer::Pause() {
  if (!mixerOpen_) return;
  ++sdlCalls_;
  Mix_Pause(-1);
}

void SoundPlayer::Resume() {
  if (!mixerOpen_) return;
  ++sdlCalls_;
  Mix_Resume(-1);
}

void SoundPlayer::SetVolume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  ApplyVolume();
}

void SoundPlayer::SetMuted(bool muted) {
  muted_ = muted;
  ApplyVolume();
}

void SoundPlayer::ApplyVolume() {
  if (!mixerOpen_) return;
  ++sdlCalls_;
  // -1: every channel, so voices sounding now change too, and every later
  // voice starts on a channel at this level.
  Mix_Volume(-1, muted_ ? 0 : (volume_ * MIX_MAX_VOLUME + 50) / 100);
}

bool SoundPlayer::CloseSoundWithin(std::chrono::milliseconds bound) {
  if (!sdlUp_) return true;
  StopAll();
  std::packaged_task<void()> close([this] { CloseSound(); });
  std::future<void> closed = close.get_future();
  std::thread closer(std::move(close));
  if (closed.wait_for(bound) == std::future_status::ready) {
    closer.join();
    return true;
  }
  closer.detach();
  return false;
}

void SoundPlayer::CloseSound() {
  if (!sdlUp_) return;
  ++sdlCalls_;
  for (Sample s : kFreeOrder) {
    Mix_Chunk*& chunk = chunks_[static_cast<int>(s)];
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  if (mixerOpen_) Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerOpen_ = false;
  sdlUp_ = false;
  driver_.clear();
}

}  // namespace vinelark
