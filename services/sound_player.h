// The nine game samples played through SDL2_mixer. Everything is loaded
// into memory up front so that a play from a key or timer handler never
// touches a file.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine.h"

struct Mix_Chunk;

namespace vinelark {

class SoundPlayer : public SoundSink {
 public:
  // The two choices of the start-up dialog.
  static constexpr int kOutputServer = 1;  // "Windows MM": the desktop's sound server
  static constexpr int kOutputCard = 2;    // "DirectSound": the sound card itself

  SoundPlayer() = default;
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Opens the output (22050 Hz, 64 voices) and loads SOUND/<name>.wav for
  // every sample, relative to the current directory. True when Start
  // loaded; any other sample that fails stays silent. A file without a
  // format and a data chunk within its first 10,000 chunks, or whose
  // format claims a rate outside 4,000-192,000 Hz, or more than 30 s or
  // 16 MB of converted sound, counts as broken.
  bool InitSound(int output);
  // A new voice on a free channel; voices already sounding go on.
  void Play(Sample s) override;
  // Every voice stops at once.
  void StopAll() override;
  // Every sounding voice holds, and later goes on where it was.
  void Pause();
  void Resume();
  // How loud every voice is, the sounding ones at once and the next ones:
  // 0 to 100 percent of the samples' own level; muted, none at all. Kept
  // while the output is closed and applied when it opens.
  void SetVolume(int percent);
  int Volume() const { return volume_; }
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }
  // Frees the samples and closes the output. Safe when never opened and
  // safe twice.
  void CloseSound();
  // CloseSound for a program that is ending: the voices stop at once, then
  // the output closes on a thread of its own, and this returns true when
  // that took at most `bound`. SDL may take its time letting go of the
  // device (its last buffers, its watch for new devices); on false it is
  // still at it, and the caller must end the process without touching the
  // player again (std::_Exit).
  bool CloseSoundWithin(std::chrono::milliseconds bound);

  bool Loaded(Sample s) const;
  // The SDL audio driver that opened, empty while closed.
  const std::string& Driver() const { return driver_; }
  // How many times the player has reached into SDL; stays 0 until
  // InitSound, whatever else is called.
  int SdlCalls() const { return sdlCalls_; }

  // SDL audio drivers tried for an output, in order. An explicit
  // SDL_AUDIODRIVER in the environment comes first.
  static std::vector<std::string> DriverOrder(int output);

 private:
  bool OpenOutput(int output);
  void ApplyVolume();
  Mix_Chunk* Load(Sample s);

  Mix_Chunk* chunks_[kSampleCount] = {};
  bool sdlUp_ = false;
  bool mixerOpen_ = false;
  std::string driver_;
  int sdlCalls_ = 0;
  int volume_ = 100;
  bool muted_ = false;
};

}  // namespace vinelark
