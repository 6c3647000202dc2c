// The mixer: voices start at the millisecond they are played, end at the
// one they are silenced, sum and clip, and a moment saved plays on alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sample_mixer.h"

namespace vinelark {
namespace {

struct Rig {
  int64_t now = 0;
  SampleMixer mixer{[this] { return now; }};
  std::vector<int16_t> out;
  void At(int64_t ms) {
    mixer.MixTo(ms, out);
    now = ms;
  }
};

size_t FirstSound(const std::vector<int16_t>& pcm) {
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (pcm[i] != 0) return i / 2;
  }
  return pcm.size();
}

TEST(SampleMixer, AVoiceStartsAtItsMillisecondAndLastsItsLength) {
  Rig early, late;
  early.At(10);
  early.mixer.Play(Sample::Jump);
  late.At(37);
  late.mixer.Play(Sample::Jump);
  early.At(1000);
  late.At(1027);
  ASSERT_EQ(early.out.size(), 1000u * 96);
  // The same sound, 27 ms (1296 frames) later; silence before it.
  ASSERT_EQ(late.out.size(), early.out.size() + 27 * 96);
  for (size_t i = 0; i < early.out.size(); ++i) ASSERT_EQ(late.out[i + 27 * 96], early.out[i]) << i;
  EXPECT_GE(FirstSound(early.out), 480u);
  EXPECT_LT(FirstSound(early.out), 480u + 48);
  // Left and right alike.
  for (size_t i = 0; i < early.out.size(); i += 2) ASSERT_EQ(early.out[i], early.out[i + 1]);
  // 0.12 s at 22050 Hz is 2646 stored frames: 5760 at 48 kHz.
  EXPECT_EQ(SampleMixer::Length(Sample::Jump), 5760);
  EXPECT_FALSE(early.mixer.Sounding());
}

TEST(SampleMixer, VoicesSumAndClipAndASilenceEndsThemAtItsMillisecond) {
  Rig a, b, both;
  for (Rig* r : {&a, &both}) r->mixer.Play(Sample::Over);
  for (Rig* r : {&b, &both}) {
    r->now = 5;
    r->mixer.Play(Sample::Miss);
  }
  for (Rig* r : {&a, &b, &both}) r->At(2000);
  for (size_t i = 0; i < both.out.size(); ++i)
    ASSERT_EQ(both.out[i], std::clamp(a.out[i] + b.out[i], -32768, 32767)) << i;
  // Eight voices of one sample at once go beyond what 16 bits hold: clipped.
  Rig one, eight;
  one.mixer.Play(Sample::Start);
  for (int i = 0; i < 8; ++i) eight.mixer.Play(Sample::Start);
  one.At(1000);
  eight.At(1000);
  int clipped = 0;
  for (size_t i = 0; i < one.out.size(); ++i) {
    const int sum = 8 * one.out[i];
    clipped += sum > 32767 || sum < -32768;
    ASSERT_EQ(eight.out[i], std::clamp(sum, -32768, 32767)) << i;
  }
  EXPECT_GT(clipped, 0);
  // Silenced at 2500 ms: sound up to there, nothing after.
  both.now = 2500;
  both.mixer.StopAll();
  both.At(3000);
  size_t lastSound = 0;
  for (size_t i = 0; i < both.out.size(); ++i) {
    if (both.out[i] != 0) lastSound = i / 2;
  }
  EXPECT_LT(lastSound, 2500u * 48);
  EXPECT_GT(lastSound, 2400u * 48);
  // A play at the same millisecond after the silence is heard.
  both.mixer.Play(Sample::Cake);
  both.At(3100);
  EXPECT_EQ(FirstSound({both.out.begin() + 3000 * 96, both.out.end()}) < 48, true);
}

TEST(SampleMixer, SixtyFourVoicesAtMostAsOnTheDesktop) {
  Rig full, one;
  for (int i = 0; i < SampleMixer::kVoices; ++i) full.mixer.Play(Sample::Start);
  full.mixer.Play(Sample::Jump);  // no voice left: not heard
  for (int i = 0; i < SampleMixer::kVoices; ++i) one.mixer.Play(Sample::Start);
  full.At(200);
  one.At(200);
  EXPECT_EQ(full.out, one.out);
}

TEST(SampleMixer, AMomentSavedPlaysOnAlike) {
  Rig r;
  r.mixer.Play(Sample::Start);
  r.At(700);
  r.mixer.Play(Sample::Bonus);
  r.At(1400);
  const SampleMixer::State saved = r.mixer.Save();
  std::vector<int16_t> first;
  r.mixer.MixTo(3000, first);
  r.mixer.Restore(saved);
  EXPECT_EQ(r.mixer.MixedTo(), 1400);
  std::vector<int16_t> again;
  r.mixer.MixTo(3000, again);
  EXPECT_EQ(first, again);
  // Time already mixed gives nothing.
  std::vector<int16_t> none;
  r.mixer.MixTo(2000, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace vinelark
