// The sound player against SDL's disk driver: the mixed output lands in a
// raw file (s16 mono 22050, the format the player asks for), and a post-mix
// hook counts the frames mixed so far, so plays can be paced and placed by
// the output's own clock instead of the wall clock.
//
// Fixtures: Tone.wav is 1 s of a 440 Hz sine with a DC offset, so its first
// frame is not zero and every onset can be found exactly
//   sox -n -r 22050 -c 1 -b 16 -e signed-integer -D Tone.wav synth 1.0 sine 440 vol 0.25 dcshift 0.1
// NotWav.wav is a short AIFF under a .wav name.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "sound_player.h"

namespace fs = std::filesystem;
using vinelark::Sample;
using vinelark::SampleName;
using vinelark::SoundPlayer;

namespace vinelark {
// A sample by its name in test listings.
void PrintTo(Sample s, std::ostream* os) { *os << SampleName(s); }
}  // namespace vinelark

namespace {

constexpr long kRate = 22050;
constexpr long kBlock = 512;  // frames the player mixes at a time

const fs::path kAssets = SOUND_ASSETS;
const fs::path kFixtures = SOUND_FIXTURES;

constexpr Sample kAll[] = {Sample::Start,  Sample::Move, Sample::Jump, Sample::MoveUp, Sample::Bonus,
                           Sample::Bonus2, Sample::Miss, Sample::Cake, Sample::Over};

std::atomic<long> g_mixed{0};

void CountMixed(void*, Uint8*, int len) { g_mixed += len / 2; }

std::vector<char> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<int16_t> ReadRaw(const fs::path& p) {
  const std::vector<char> bytes = ReadBytes(p);
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// PCM frames of a WAV as SDL decodes it; must be the output's format.
std::vector<int16_t> Pcm(const fs::path& p) {
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  std::vector<int16_t> s;
  if (SDL_LoadWAV(p.c_str(), &format, &buf, &len) == nullptr) {
    ADD_FAILURE() << "cannot decode " << p << ": " << SDL_GetError();
    return s;
  }
  EXPECT_EQ(format.freq, kRate);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.format, AUDIO_S16SYS);
  s.resize(len / 2);
  std::memcpy(s.data(), buf, s.size() * 2);
  SDL_FreeWAV(buf);
  return s;
}

long FirstNonZero(const std::vector<int16_t>& s, long from = 0) {
  for (long i = from; i < static_cast<long>(s.size()); ++i)
    if (s[i] != 0) return i;
  return -1;
}

long Ms(long ms) { return ms * kRate / 1000; }

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    char tmpl[] = "/tmp/vinelark-sound-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "SOUND");
    fs::current_path(dir_);
    out_ = dir_ / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    Paced(false);
    g_mixed = 0;
  }

  void TearDown() override {
    player_.CloseSound();
    Mix_SetPostMix(nullptr, nullptr);
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Paced: the disk driver writes each block in about its own playing time,
  // so the test can act between blocks; unpaced it runs flat out.
  static void Paced(bool paced) {
    if (paced) unsetenv("SDL_DISKAUDIODELAY");
    else setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  fs::path Sound(Sample s) const { return dir_ / "SOUND" / (std::string(SampleName(s)) + ".wav"); }

  void InstallAll() {
    for (Sample s : kAll) fs::copy_file(kAssets / (std::string(SampleName(s)) + ".wav"), Sound(s));
  }

  // Opens on the disk driver with the frame counter running from the first
  // block, so counted frames and file positions agree.
  void Open() {
    Mix_SetPostMix(CountMixed, nullptr);
    ASSERT_TRUE(player_.InitSound(SoundPlayer::kOutputServer));
    ASSERT_EQ(player_.Driver(), "disk");
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(freq, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 1);
    WaitMixed(2 * kBlock);
  }

  static void WaitMixed(long frames) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_mixed < frames) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "mixer stalled at " << g_mixed;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Plays and returns the window [before, after] of mixed frames around
  // the call: the voice must start in the block after it.
  std::pair<long, long> PlayAt(Sample s) {
    const long before = g_mixed;
    player_.Play(s);
    return {before, g_mixed.load()};
  }

  // Closes the output and returns what it played, as frames.
  std::vector<int16_t> Finish() {
    Mix_SetPostMix(nullptr, nullptr);
    const long counted = g_mixed;
    player_.CloseSound();
    std::vector<int16_t> out = ReadRaw(out_);
    EXPECT_GE(static_cast<long>(out.size()), counted);
    return out;
  }

  SoundPlayer player_;
  fs::path oldCwd_, dir_, out_;
};

TEST_F(SoundPlayerTest, PlayMixesTheSampleUnchangedAtTheNextBlock) {
  Paced(true);
  InstallAll();
  Open();
  const auto [before, after] = PlayAt(Sample::Move);
  const std::vector<int16_t> move = Pcm(Sound(Sample::Move));
  WaitMixed(after + static_cast<long>(move.size()) + 4 * kBlock);
  const std::vector<int16_t> out = Finish();

  const long lead = FirstNonZero(move);
  const long onset = FirstNonZero(out) - lead;
  ASSERT_GE(onset, before);
  ASSERT_LE(onset, after + kBlock);
  ASSERT_EQ(onset % kBlock, 0) << "a voice starts on a block boundary";
  for (long k = 0; k < static_cast<long>(move.size()); ++k) ASSERT_NEAR(out[onset + k], move[k], 1) << "frame " << k;
  EXPECT_EQ(FirstNonZero(out, onset + static_cast<long>(move.size())), -1) << "silence after the blip";
}

TEST_F(SoundPlayerTest, TwoPlaysOfOneSample340msApartOverlapAndAdd) {
  Paced(true);
  InstallAll();
  fs::copy_file(kFixtures / "Tone.wav", Sound(Sample::Move), fs::copy_options::overwrite_existing);
  const std::vector<int16_t> tone = Pcm(Sound(Sample::Move));
  const long len = static_cast<long>(tone.size());
  Open();
  const auto first = PlayAt(Sample::Move);
  WaitMixed(first.second + Ms(340));
  const auto second = PlayAt(Sample::Move);
  WaitMixed(second.second + len + 4 * kBlock);
  const std::vector<int16_t> out = Finish();

  const long o1 = FirstNonZero(out);
  ASSERT_GE(o1, first.first);
  ASSERT_LE(o1, first.second + kBlock);
  // The second onset is where the output first leaves the lone first voice.
  long o2 = -1;
  for (long t = o1; t < o1 + len && o2 < 0; ++t)
    if (std::abs(out[t] - tone[t - o1]) > 1) o2 = t;
  ASSERT_GE(o2, second.first) << "the first voice was changed before the second play";
  ASSERT_LE(o2, second.second + kBlock);
  EXPECT_GE(o2 - o1, Ms(340) - kBlock);
  ASSERT_LT(o2, o1 + len) << "the two voices must overlap";

  for (long t = o1; t < o2 + len; ++t) {
    const int a = t - o1 < len ? tone[t - o1] : 0;
    const int b = t >= o2 ? tone[t - o2] : 0;
    ASSERT_NEAR(out[t], a + b, 2) << "frame " << t - o1 << " after the first onset";
  }
  EXPECT_EQ(FirstNonZero(out, o2 + len), -1);
}

TEST_F(SoundPlayerTest, StopAllSilencesEveryVoiceFromTheNextBlock) {
  Paced(true);
  InstallAll();
  fs::copy_file(kFixtures / "Tone.wav", Sound(Sample::Over), fs::copy_options::overwrite_existing);
  fs::copy_file(kFixtures / "Tone.wav", Sound(Sample::Start), fs::copy_options::overwrite_existing);
  const long len = static_cast<long>(Pcm(Sound(Sample::Over)).size());
  Open();
  const long started = PlayAt(Sample::Over).second;
  WaitMixed(started + 4 * kBlock);
  PlayAt(Sample::Start);  // a second voice, to be stopped with the first
  WaitMixed(g_mixed + 4 * kBlock);
  const long before = g_mixed;
  player_.StopAll();
  const long after = g_mixed;
  ASSERT_LT(after + kBlock, started + len) << "the tone should still be sounding at the stop";
  WaitMixed(after + 8 * kBlock);
  const std::vector<int16_t> out = Finish();

  const long onset = FirstNonZero(out);
  ASSERT_GE(onset, 0);
  ASSERT_LT(onset, before);
  EXPECT_GE(FirstNonZero(out, before - kBlock), 0) << "sounding up to the stop";
  EXPECT_EQ(FirstNonZero(out, after + kBlock), -1) << "silent from the block after the stop";
  EXPECT_GT(static_cast<long>(out.size()), after + 4 * kBlock);
}

TEST_F(SoundPlayerTest, WithOnlyBonusMissingTheOthersLoadAndBonusIsSilent) {
  Paced(true);
  InstallAll();
  fs::remove(Sound(Sample::Bonus));
  Open();
  for (Sample s : kAll) EXPECT_EQ(player_.Loaded(s), s != Sample::Bonus) << SampleName(s);
  PlayAt(Sample::Bonus);
  WaitMixed(g_mixed + 4 * kBlock);
  const auto move = PlayAt(Sample::Move);
  WaitMixed(move.second + 8 * kBlock);
  const std::vector<int16_t> out = Finish();
  const long first = FirstNonZero(out);
  ASSERT_GE(first, 0) << "Move sounds";
  EXPECT_GE(first, move.first) << "nothing sounds before Move";
}

// The RMS level in dB of some frames, as sox measures it.
double SoxRmsDb(const std::vector<int16_t>& frames, const fs::path& folder) {
  const fs::path raw = folder / "measured.raw";
  {
    std::ofstream out(raw, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size() * 2));
  }
  const std::string command =
      "sox -t raw -r 22050 -e signed-integer -b 16 -c 1 '" + raw.string() + "' -n stats 2>&1 | grep '^RMS lev dB'";
  FILE* pipe = popen(command.c_str(), "r");
  char line[256] = {};
  const bool got = pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr;
  if (pipe != nullptr) pclose(pipe);
  EXPECT_TRUE(got) << "sox stats gave nothing";
  double db = 0;
  EXPECT_EQ(std::sscanf(line, "RMS lev dB %lf", &db), 1) << line;
  return db;
}

std::vector<int16_t> Frames(const std::vector<int16_t>& out, long from, long to) {
  return {out.begin() + from, out.begin() + to};
}

// The volume changes the voice already sounding at the next block, and
// every later voice starts at it; muted, nothing sounds until unmuted.
TEST_F(SoundPlayerTest, VolumeAndMuteApplyToThePlayingVoiceAndTheNextOnes) {
  Paced(true);
  InstallAll();
  fs::copy_file(kFixtures / "Tone.wav", Sound(Sample::Over), fs::copy_options::overwrite_existing);
  fs::copy_file(kFixtures / "Tone.wav", Sound(Sample::Start), fs::copy_options::overwrite_existing);
  const long len = static_cast<long>(Pcm(Sound(Sample::Over)).size());
  EXPECT_EQ(player_.Volume(), 100);
  Open();
  const auto started = PlayAt(Sample::Over);
  WaitMixed(started.second + Ms(300));
  const long halfAt = g_mixed;
  player_.SetVolume(50);
  WaitMixed(halfAt + Ms(300));
  const long muteAt = g_mixed;
  player_.SetMuted(true);
  WaitMixed(started.second + len + 4 * kBlock);
  // The next voice, after a stop: unmuted at a quarter.
  player_.SetMuted(false);
  player_.SetVolume(25);
  const auto next = PlayAt(Sample::Start);
  WaitMixed(next.second + len + 4 * kBlock);
  const std::vector<int16_t> out = Finish();

  const long onset = FirstNonZero(out);
  ASSERT_GE(onset, started.first);
  const double full = SoxRmsDb(Frames(out, onset, halfAt), dir_);
  const double half = SoxRmsDb(Frames(out, halfAt + kBlock, muteAt), dir_);
  EXPECT_NEAR(half - full, -6.0, 1.0) << "full " << full << " dB, half " << half << " dB";
  EXPECT_EQ(FirstNonZero(out, muteAt + kBlock), FirstNonZero(out, next.first)) << "muted: silent to the next play";
  const long second = FirstNonZero(out, next.first);
  ASSERT_GE(second, 0);
  const double quarter = SoxRmsDb(Frames(out, second, second + len - kBlock), dir_);
  EXPECT_NEAR(quarter - full, -12.0, 1.0) << "quarter " << quarter << " dB";
  std::printf("sox RMS: 100%% %.2f dB, 50%% %.2f dB (%+.2f), 25%% %.2f dB (%+.2f)\n", full, half, half - full, quarter,
              quarter - full);
}

struct BrokenFile {
  const char* name;
  // Makes the broken file at path from a good WAV.
  void (*make)(const fs::path& path, const std::vector<char>& good);
};

const BrokenFile kBrokenFiles[] = {
    {"Missing", [](const fs::path&, const std::vector<char>&) {}},
    {"Empty", [](const fs::path& p, const std::vector<char>&) { WriteBytes(p, {}); }},
    {"Text",
     [](const fs::path& p, const std::vector<char>&) {
       const std::string t = "this is not a sound\n";
       WriteBytes(p, {t.begin(), t.end()});
     }},
    {"Garbage",
     [](const fs::path& p, const std::vector<char>&) {
       std::vector<char> g(50000);
       uint32_t x = 12345;
       for (char& c : g) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
       WriteBytes(p, g);
     }},
    {"WavHeaderThenGarbage",
     [](const fs::path& p, const std::vector<char>& good) {
       std::vector<char> g(good.begin(), good.begin() + 12);
       g.resize(4000, '\x5a');
       WriteBytes(p, g);
     }},
    {"HeaderOnly",
     [](const fs::path& p, const std::vector<char>& good) {
       WriteBytes(p, {good.begin(), good.begin() + 44});
     }},
    {"Truncated",
     [](const fs::path& p, const std::vector<char>& good) {
       WriteBytes(p, {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
     }},
    {"HugeDataClaim",
     [](const fs::path& p, const std::vector<char>& good) {
       std::vector<char> g = good;
       const uint32_t huge = 0x7ffffff0u;
       std::memcpy(g.data() + 4, &huge, 4);   // RIFF size
       std::memcpy(g.data() + 40, &huge, 4);  // data size
       WriteBytes(p, g);
     }},
    {"AiffNamedWav", [](const fs::path& p, const std::vector<char>&) { fs::copy_file(kFixtures / "NotWav.wav", p); }},
    {"Directory", [](const fs::path& p, const std::vector<char>&) { fs::create_directory(p); }},
};

void PrintTo(const BrokenFile& b, std::ostream* os) { *os << b.name; }

class BrokenSampleTest : public SoundPlayerTest,
                         public ::testing::WithParamInterface<std::tuple<Sample, BrokenFile>> {};

TEST_P(BrokenSampleTest, CountsAsMissing) {
  const auto [sample, broken] = GetParam();
  InstallAll();
  const std::vector<char> good = ReadBytes(Sound(sample));
  fs::remove(Sound(sample));
  broken.make(Sound(sample), good);

  EXPECT_EQ(player_.InitSound(SoundPlayer::kOutputServer), sample != Sample::Start);
  EXPECT_EQ(player_.Driver(), "disk");
  for (Sample s : kAll) EXPECT_EQ(player_.Loaded(s), s != sample) << SampleName(s);
  player_.Play(sample);  // silent, harmless
  player_.StopAll();
  player_.CloseSound();
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenSampleTest,
                         ::testing::Combine(::testing::Values(Sample::Start, Sample::Jump),
                                            ::testing::ValuesIn(kBrokenFiles)),
                         [](const auto& info) {
                           return std::string(SampleName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(SoundPlayerTest, NoSdlCallBeforeInitSound) {
  InstallAll();
  {
    SoundPlayer quiet;
    for (Sample s : kAll) quiet.Play(s);
    quiet.StopAll();
    quiet.CloseSound();
    quiet.CloseSound();
    EXPECT_EQ(quiet.SdlCalls(), 0);
    EXPECT_EQ(SDL_WasInit(0), 0u);
  }  // and none from the destructor
  EXPECT_EQ(SDL_WasInit(0), 0u);

  // The counter and the check do see a player that was switched on.
  ASSERT_TRUE(player_.InitSound(SoundPlayer::kOutputCard));
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  player_.CloseSound();
  const int calls = player_.SdlCalls();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing gives the audio back";
  player_.CloseSound();
  EXPECT_EQ(player_.SdlCalls(), calls) << "a second close does nothing";
}

// The close at the program's end: within a generous bound it closes as
// CloseSound does, from its own thread; a player never opened has nothing
// to wait for.
TEST_F(SoundPlayerTest, CloseSoundWithinABoundClosesTheOutput) {
  SoundPlayer quiet;
  EXPECT_TRUE(quiet.CloseSoundWithin(std::chrono::milliseconds(0)));
  EXPECT_EQ(quiet.SdlCalls(), 0);

  InstallAll();
  Paced(true);
  Open();
  player_.Play(Sample::Over);
  EXPECT_TRUE(player_.CloseSoundWithin(std::chrono::seconds(20)));
  EXPECT_EQ(player_.Driver(), "");
  EXPECT_FALSE(player_.Loaded(Sample::Start));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(player_.CloseSoundWithin(std::chrono::milliseconds(0))) << "closed already";
}

// The mapping of the dialog's two outputs onto SDL's drivers.
TEST(SoundDriverOrder, OutputsMapToServerOrCardThenTheOtherThenSilence) {
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(SoundPlayer::DriverOrder(SoundPlayer::kOutputServer),
            (std::vector<std::string>{"pipewire,pulseaudio", "alsa", "dummy"}));
  EXPECT_EQ(SoundPlayer::DriverOrder(SoundPlayer::kOutputCard),
            (std::vector<std::string>{"alsa", "pipewire,pulseaudio", "dummy"}));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_EQ(SoundPlayer::DriverOrder(SoundPlayer::kOutputCard),
            (std::vector<std::string>{"disk", "alsa", "pipewire,pulseaudio", "dummy"}));
  unsetenv("SDL_AUDIODRIVER");
}

struct NoDevice {
  const char* name;
  const char* driver;  // SDL_AUDIODRIVER, or null for none
  const char* diskFile;
  int output;
};

const NoDevice kNoDevices[] = {
    {"NoDriverSetServer", nullptr, nullptr, SoundPlayer::kOutputServer},
    {"NoDriverSetCard", nullptr, nullptr, SoundPlayer::kOutputCard},
    {"BogusDriver", "no-such-driver", nullptr, SoundPlayer::kOutputServer},
    {"DiskCannotOpen", "disk", "/nonexistent-dir/out.raw", SoundPlayer::kOutputCard},
};

void PrintTo(const NoDevice& d, std::ostream* os) { *os << d.name; }

class NoDeviceTest : public SoundPlayerTest, public ::testing::WithParamInterface<NoDevice> {};

// This machine has no sound server and no sound card, so these end on
// whatever output does open, at worst the silent one.
TEST_P(NoDeviceTest, SamplesStillLoad) {
  const NoDevice& c = GetParam();
  if (c.driver != nullptr) setenv("SDL_AUDIODRIVER", c.driver, 1);
  else unsetenv("SDL_AUDIODRIVER");
  if (c.diskFile != nullptr) setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
  InstallAll();

  ASSERT_TRUE(player_.InitSound(c.output));
  EXPECT_FALSE(player_.Driver().empty());
  if (c.driver != nullptr) {
    EXPECT_NE(player_.Driver(), c.driver);
  }
  for (Sample s : kAll) EXPECT_TRUE(player_.Loaded(s)) << SampleName(s);
  player_.Play(Sample::Start);
  player_.StopAll();
  player_.CloseSound();
  EXPECT_TRUE(player_.Driver().empty());
  if (c.driver == nullptr) {
    // Without a chosen output the hint is left as the environment had it.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoDeviceTest, ::testing::ValuesIn(kNoDevices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlayerTest, InitSoundFromAnotherFolderFindsNoSamples) {
  InstallAll();
  fs::create_directory(dir_ / "elsewhere");
  fs::current_path(dir_ / "elsewhere");
  EXPECT_FALSE(player_.InitSound(SoundPlayer::kOutputServer));
  for (Sample s : kAll) EXPECT_FALSE(player_.Loaded(s));
}

}  // namespace
