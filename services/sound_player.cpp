#include "sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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
      std::memcmp(head + 8, "WAVE", 4) != 0 || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return Mix_LoadWAV_RW(rw, 1);
}

bool SoundPlayer::InitSound(int output) {
  CloseSound();
  ++sdlCalls_;
  // A cut-off file is a broken file, not a shorter sound.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  sdlUp_ = OpenOutput(output);
  mixerOpen_ = sdlUp_;
  if (!mixerOpen_) return false;
  Mix_AllocateChannels(kVoices);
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
