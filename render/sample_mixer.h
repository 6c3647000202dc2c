// The unit's sound, with no sound library: the nine samples mixed to 48 kHz
// stereo, each voice starting exactly at the game millisecond the engine
// plays it and every voice ending at the millisecond it silences them, as
// the desktop's player mixes them (up to 64 voices at once, full volume,
// clipped).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine.h"

namespace vinelark {

class SampleMixer : public SoundSink {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kFramesPerMs = kRate / 1000;
  static constexpr int kChannels = 2;
  static constexpr int kVoices = 64;

  // Plays and silences at the millisecond `now` gives: the game's clock.
  explicit SampleMixer(std::function<int64_t()> now);

  // SoundSink
  void Play(Sample s) override;
  void StopAll() override;

  // Appends the frames (left, right, left, ...) from where the last call
  // ended up to game millisecond ms: 48 frames a millisecond. Nothing for
  // a time already mixed.
  void MixTo(int64_t ms, std::vector<int16_t>& out);
  // The millisecond mixed up to.
  int64_t MixedTo() const { return mixedFrame_ / kFramesPerMs; }
  // Whether any voice sounds after what is mixed.
  bool Sounding() const { return count_ > 0; }

  // Everything the mixer holds, plain data, to take it back to a moment.
  struct Voice {
    int32_t sample = 0;
    int64_t start = 0;  // output frame
    int64_t end = 0;    // output frame it ends at, cut short by a silence
  };
  struct State {
    std::array<Voice, kVoices> voices{};
    int32_t count = 0;
    int64_t mixedFrame = 0;
  };
  State Save() const;
  void Restore(const State& state);

  // Frames a sample lasts at 48 kHz.
  static int64_t Length(Sample s);

 private:
  std::function<int64_t()> now_;
  std::array<Voice, kVoices> voices_{};
  int count_ = 0;
  int64_t mixedFrame_ = 0;
  std::vector<int32_t> sum_;
};

}  // namespace vinelark
