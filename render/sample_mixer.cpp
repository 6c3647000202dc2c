/*
 * Mixes the built-in samples into 48 kHz stereo along the game's clock. Play and StopAll only set
 * the start and end of entries in voices_; the sound is made in MixTo, which adds up the voices
 * between mixedFrame_ and the time asked for and then drops those that have ended. Positions are
 * output frames counted from game millisecond 0. The samples are decoded once and shared by every
 * mixer.
 */
#include "sample_mixer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "embedded_files.h"

namespace vinelark {
namespace {

struct Wave {
  int rate = SampleMixer::kRate;
  std::vector<int16_t> mono;
};

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The stored samples are 16-bit PCM, mono or stereo (mixed down); 8-bit
// PCM is taken too. Anything else stays silent.
Wave ReadWave(std::span<const unsigned char> file) {
  Wave wave;
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return wave;
  int channels = 0, bits = 0;
  // Walks the chunks: four bytes of name, four of size, then the body. The fmt chunk must come
  // before the data, since a data chunk met earlier finds channels still 0 and is passed over.
  for (size_t at = 12; at + 8 <= file.size();) {
    const unsigned char* chunk = file.data() + at;
    const size_t size = Le32(chunk + 4);
    if (size > file.size() - at - 8) break;
    const unsigned char* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && Le16(body) == 1) {
      channels = Le16(body + 2);
      wave.rate = static_cast<int>(Le32(body + 4));
      bits = Le16(body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0 && channels >= 1 && channels <= 2 && wave.rate >= 4000 &&
               wave.rate <= 192000 && (bits == 16 || bits == 8)) {
      const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
      for (size_t f = 0; f + frameBytes <= size; f += frameBytes) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          // 8-bit samples are unsigned around 128: 255 becomes 127 * 256 = 32512 and 0 becomes
          // -32768.
          sum += bits == 16 ? static_cast<int16_t>(Le16(body + f + 2 * c)) : (body[f + c] - 128) * 256;
        }
        wave.mono.push_back(static_cast<int16_t>(sum / channels));
      }
      return wave;
    }
    // A chunk of odd size is followed by a pad byte that its size does not count.
    at += 8 + size + (size & 1);
  }
  wave.mono.clear();
  return wave;
}

const std::array<Wave, kSampleCount>& Waves() {
  static const std::array<Wave, kSampleCount> waves = [] {
    std::array<Wave, kSampleCount> w;
    for (int i = 0; i < kSampleCount; ++i) {
      w[i] = ReadWave(EmbeddedBytes(std::string("SOUND/") + SampleName(static_cast<Sample>(i)) + ".wav"));
    }
    return w;
  }();
  return waves;
}

}  // namespace

// Calling Waves here decodes the files now rather than at the first sound.
SampleMixer::SampleMixer(std::function<int64_t()> now) : now_(std::move(now)) { Waves(); }

// Rounds up: 3 stored frames at 22050 Hz last 144000 / 22050 = 6.5, so 7 output frames. Frame 6
// falls at stored position 2.76 and frame 7 would fall past the end, which keeps k below n in
// MixTo.
int64_t SampleMixer::Length(Sample s) {
  const Wave& w = Waves()[static_cast<int>(s)];
  const int64_t n = static_cast<int64_t>(w.mono.size());
  // Every output frame whose time falls within the stored ones.
  return (n * kRate + w.rate - 1) / w.rate;
}

void SampleMixer::Play(Sample s) {
  const int64_t at = now_() * kFramesPerMs;
  // Voices that have ended by now free their place.
  count_ = static_cast<int>(
      std::remove_if(voices_.begin(), voices_.begin() + count_, [at](const Voice& v) { return v.end <= at; }) -
      voices_.begin());
  const int64_t length = Length(s);
  // Every voice busy: the new one is not heard, as on the desktop.
  if (count_ == kVoices || length == 0) return;
  voices_[count_++] = {static_cast<int32_t>(s), at, at + length};
}

void SampleMixer::StopAll() {
  const int64_t at = now_() * kFramesPerMs;
  // A silence only shortens: a voice that ends sooner keeps its end, and one that starts later
  // than now ends at its own start.
  for (int i = 0; i < count_; ++i) voices_[i].end = std::min(voices_[i].end, std::max(at, voices_[i].start));
}

void SampleMixer::MixTo(int64_t ms, std::vector<int16_t>& out) {
  const int64_t to = ms * kFramesPerMs;
  if (to <= mixedFrame_) return;
  const int64_t frames = to - mixedFrame_;
  sum_.assign(static_cast<size_t>(frames), 0);
  for (int i = 0; i < count_; ++i) {
    const Voice& v = voices_[i];
    const Wave& w = Waves()[v.sample];
    const int64_t from = std::max(v.start, mixedFrame_), until = std::min(v.end, to);
    // Each output frame reads the stored ones on either side of its time,
    // weighted by how near it lies (the step 22050/48000 is exact).
    const int64_t n = static_cast<int64_t>(w.mono.size());
    for (int64_t f = from; f < until; ++f) {
      // At 22050 Hz, frame 3 of a voice gives pos 66150, so k is 1 and frac 18150: 29850 parts of
      // stored frame 1 and 18150 of frame 2. Past the last stored frame, b is 0.
      const int64_t pos = (f - v.start) * w.rate;
      const int64_t k = pos / kRate, frac = pos % kRate;
      const int64_t a = w.mono[static_cast<size_t>(k)], b = k + 1 < n ? w.mono[static_cast<size_t>(k + 1)] : 0;
      sum_[static_cast<size_t>(f - mixedFrame_)] += static_cast<int32_t>((a * (kRate - frac) + b * frac) / kRate);
    }
  }
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(frames) * kChannels);
  for (int64_t f = 0; f < frames; ++f) {
    // Clipping waits until all voices are added; 64 voices of 32768 reach about 2.1 million, well
    // within the 32 bits of sum_.
    const int16_t v = static_cast<int16_t>(std::clamp(sum_[static_cast<size_t>(f)], -32768, 32767));
    out[base + static_cast<size_t>(f) * 2] = v;
    out[base + static_cast<size_t>(f) * 2 + 1] = v;
  }
  mixedFrame_ = to;
  count_ = static_cast<int>(
      std::remove_if(voices_.begin(), voices_.begin() + count_, [to](const Voice& v) { return v.end <= to; }) -
      voices_.begin());
}

SampleMixer::State SampleMixer::Save() const {
  State s;
  s.voices = voices_;
  s.count = count_;
  s.mixedFrame = mixedFrame_;
  return s;
}

void SampleMixer::Restore(const State& state) {
  voices_ = state.voices;
  // Both clamps keep later indexing in bounds: count_ limits the loops over voices_, and sample
  // selects from Waves().
  count_ = std::clamp<int>(state.count, 0, kVoices);
  mixedFrame_ = state.mixedFrame;
  for (int i = 0; i < count_; ++i) voices_[i].sample = std::clamp<int32_t>(voices_[i].sample, 0, kSampleCount - 1);
}

}  // namespace vinelark
