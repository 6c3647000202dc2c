// The sound player fed hundreds of broken sample files made from the real
// ones: cut short, bytes changed, chunk sizes wrong, zero or huge, garbage,
// empty, missing, a folder or a dead link in the file's place, and odd but
// well-formed WAVs. Whatever the files, loading must not crash or touch
// memory it does not own, a missing or unreadable Start must fail the
// start-up, and any other broken file must stay silent while the rest play.
//
// Seeded; set VINELARK_FAULTS_SEED to replay a failure.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sound_player.h"

namespace fs = std::filesystem;
using vinelark::Sample;
using vinelark::SampleName;
using vinelark::SoundPlayer;

namespace {

const fs::path kAssets = SOUND_ASSETS;
constexpr int kCases = 320;

using Bytes = std::vector<char>;
using Rng = std::mt19937;

// What a broken file must do to its sample.
enum class Expect { Fails, Loads, Either };

enum class Kind { File, Missing, Directory, DeadLink, Pipe };

struct Made {
  Kind kind = Kind::File;
  Bytes bytes;
  Expect expect = Expect::Either;
};

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

size_t Pick(Rng& rng, size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); }

// Little-endian, as in the files.
void Put32(Bytes& b, size_t at, uint32_t v) {
  const char le[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                      static_cast<char>(v >> 24)};
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, le, 4);
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  const char le[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  if (at + 2 <= b.size()) std::memcpy(b.data() + at, le, 2);
}

// A size worth lying with: nothing, a little, the largest, or anything.
uint32_t OddSize(Rng& rng) {
  const uint32_t sizes[] = {0, 1, 2, 15, 17, 0x7fffffffu, 0x80000000u, 0xfffffff0u, 0xffffffffu};
  if (rng() % 3 == 0) return static_cast<uint32_t>(rng());
  return sizes[rng() % std::size(sizes)];
}

// The real samples are plain 44-byte-header WAVs: RIFF size at 4, the fmt
// chunk at 12 (its fields from 20), the data chunk's size at 40.
constexpr size_t kRiffSize = 4, kFmtSize = 16, kFormat = 20, kChannels = 22, kRate = 24, kBits = 34, kDataSize = 40,
                 kHeader = 44;

// A well-formed WAV in a format the samples are not in.
Bytes WellFormed(Rng& rng, uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t frames = static_cast<uint32_t>(Pick(rng, 100, 6000));
  const uint32_t align = channels * bits / 8;
  const uint32_t size = frames * align;
  Bytes b(kHeader + size);
  std::memcpy(b.data(), "RIFF", 4);
  Put32(b, kRiffSize, 36 + size);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  Put32(b, kFmtSize, 16);
  Put16(b, kFormat, format);
  Put16(b, kChannels, channels);
  Put32(b, kRate, rate);
  Put32(b, 28, rate * align);
  Put16(b, 32, static_cast<uint16_t>(align));
  Put16(b, kBits, bits);
  std::memcpy(b.data() + 36, "data", 4);
  Put32(b, kDataSize, size);
  for (uint32_t i = 0; i < frames * channels; ++i) {
    const double v = 0.3 * ((i % 50) / 25.0 - 1.0);
    char* at = b.data() + kHeader + i * (bits / 8);
    if (format == 3) {
      const float f = static_cast<float>(v);
      std::memcpy(at, &f, 4);
    } else if (bits == 8) {
      *at = static_cast<char>(128 + static_cast<int>(v * 127));
    } else {
      const int32_t s = static_cast<int32_t>(v * 2147483647.0);
      std::memcpy(at, reinterpret_cast<const char*>(&s) + (4 - bits / 8), bits / 8);
    }
  }
  return b;
}

struct Mutation {
  const char* name;
  std::function<Made(Rng&, const Bytes&)> make;
};

Made Broken(Bytes b, Expect e = Expect::Fails) { return {Kind::File, std::move(b), e}; }

const std::vector<Mutation> kMutations = {
    {"Missing",
     [](Rng&, const Bytes&) {
       return Made{Kind::Missing, {}, Expect::Fails};
     }},
    {"Directory",
     [](Rng&, const Bytes&) {
       return Made{Kind::Directory, {}, Expect::Fails};
     }},
    {"DeadLink",
     [](Rng&, const Bytes&) {
       return Made{Kind::DeadLink, {}, Expect::Fails};
     }},
    {"NamedPipe",
     [](Rng&, const Bytes&) {
       return Made{Kind::Pipe, {}, Expect::Fails};
     }},
    {"Empty", [](Rng&, const Bytes&) { return Broken({}); }},
    {"CutShort",
     [](Rng& rng, const Bytes& g) { return Broken(Bytes(g.begin(), g.begin() + Pick(rng, 1, g.size() - 1))); }},
    {"CutInHeader",
     [](Rng& rng, const Bytes& g) { return Broken(Bytes(g.begin(), g.begin() + Pick(rng, 1, kHeader))); }},
    {"Garbage",
     [](Rng& rng, const Bytes&) {
       Bytes b(Pick(rng, 1, 70000));
       for (char& c : b) c = static_cast<char>(rng());
       b[0] = 'X';  // never a RIFF by chance
       return Broken(b);
     }},
    {"WavHeadThenGarbage",
     [](Rng& rng, const Bytes& g) {
       Bytes b(g.begin(), g.begin() + 12);
       b.resize(Pick(rng, 12, 70000));
       for (size_t i = 12; i < b.size(); ++i) b[i] = static_cast<char>(rng());
       return Broken(b, Expect::Either);
     }},
    {"BytesChanged",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       for (size_t n = Pick(rng, 1, 40); n > 0; --n) b[Pick(rng, 0, b.size() - 1)] = static_cast<char>(rng());
       return Broken(b, Expect::Either);
     }},
    {"HeaderBytesChanged",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       for (size_t n = Pick(rng, 1, 6); n > 0; --n) b[Pick(rng, 0, kHeader - 1)] = static_cast<char>(rng());
       return Broken(b, Expect::Either);
     }},
    {"RiffSizeWrong",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       Put32(b, kRiffSize, OddSize(rng));
       return Broken(b, Expect::Either);
     }},
    {"FmtSizeWrong",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       uint32_t size = OddSize(rng);
       if (size == 16) size = 0;
       Put32(b, kFmtSize, size);
       return Broken(b, Expect::Either);
     }},
    {"FmtFieldsWrong",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       // Compressed and extended formats send the bytes through decoders.
       const uint16_t formats[] = {0, 1, 2, 3, 6, 7, 0x11, 0x55, 0xfffe, static_cast<uint16_t>(rng())};
       Put16(b, kFormat, formats[rng() % std::size(formats)]);
       if (rng() % 2) Put16(b, kChannels, static_cast<uint16_t>(rng() % 3 ? rng() % 9 : rng()));
       if (rng() % 2) Put16(b, kBits, static_cast<uint16_t>(rng() % 3 ? rng() % 65 : rng()));
       if (rng() % 2) Put32(b, kRate, rng() % 2 ? 0u : static_cast<uint32_t>(rng()));
       if (rng() % 2) Put16(b, 32, static_cast<uint16_t>(rng() % 9));  // block align
       return Broken(b, Expect::Either);
     }},
    {"NoChannels",
     [](Rng&, const Bytes& g) {
       Bytes b = g;
       Put16(b, kChannels, 0);
       return Broken(b);
     }},
    {"NoRate",
     [](Rng&, const Bytes& g) {
       Bytes b = g;
       Put32(b, kRate, 0);
       return Broken(b);
     }},
    {"DataLongerThanFile",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       const uint32_t real = static_cast<uint32_t>(g.size() - kHeader);
       const uint32_t claims[] = {real + 2, real + static_cast<uint32_t>(Pick(rng, 2, 1 << 20)) * 2, 0x7ffffff0u,
                                  0xfffffffeu};
       Put32(b, kDataSize, claims[rng() % std::size(claims)]);
       return Broken(b);
     }},
    {"DataShorterThanFile",
     [](Rng& rng, const Bytes& g) {
       Bytes b = g;
       Put32(b, kDataSize, static_cast<uint32_t>(Pick(rng, 0, g.size() - kHeader - 1)));
       return Broken(b, Expect::Either);
     }},
    {"DataSizeZero",
     [](Rng&, const Bytes& g) {
       Bytes b = g;
       Put32(b, kDataSize, 0);
       return Broken(b, Expect::Either);
     }},
    {"OtherFormatWellFormed",
     [](Rng& rng, const Bytes&) {
       struct F {
         uint16_t format, channels;
         uint32_t rate;
         uint16_t bits;
       };
       const F formats[] = {{1, 1, 11025, 8}, {1, 2, 44100, 16}, {1, 1, 8000, 16},
                            {1, 2, 22050, 8}, {3, 1, 22050, 32}, {1, 1, 48000, 24}};
       const F f = formats[rng() % std::size(formats)];
       return Made{Kind::File, WellFormed(rng, f.format, f.channels, f.rate, f.bits), Expect::Loads};
     }},
};

constexpr Sample kAll[] = {Sample::Start,  Sample::Move, Sample::Jump, Sample::MoveUp, Sample::Bonus,
                           Sample::Bonus2, Sample::Miss, Sample::Cake, Sample::Over};

class SoundFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    char tmpl[] = "/tmp/vinelark-sound-faults-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    // Flat out into nothing: every loaded sample gets mixed in full, fast.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The disk driver greets every opening on the log; hundreds of them
    // would bury a failure.
    SDL_LogGetOutputFunction(&log_, &logData_);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    for (Sample s : kAll) good_[static_cast<int>(s)] = ReadBytes(kAssets / (std::string(SampleName(s)) + ".wav"));
  }

  void TearDown() override {
    player_.CloseSound();
    SDL_LogSetOutputFunction(log_, logData_);
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path Sound(Sample s) const { return dir_ / "SOUND" / (std::string(SampleName(s)) + ".wav"); }

  void Install(Sample s, const Made& m) const {
    switch (m.kind) {
      case Kind::File: WriteBytes(Sound(s), m.bytes); break;
      case Kind::Missing: break;
      case Kind::Directory: fs::create_directory(Sound(s)); break;
      case Kind::DeadLink: fs::create_symlink(dir_ / "nowhere.wav", Sound(s)); break;
      case Kind::Pipe: ASSERT_EQ(mkfifo(Sound(s).c_str(), 0644), 0); break;
    }
  }

  SoundPlayer player_;
  fs::path oldCwd_, dir_;
  SDL_LogOutputFunction log_ = nullptr;
  void* logData_ = nullptr;
  Bytes good_[vinelark::kSampleCount];
};

TEST_F(SoundFaultsTest, BrokenFilesNeverCrashAndOnlyAMissingStartFailsTheStart) {
  const char* seedText = std::getenv("VINELARK_FAULTS_SEED");
  const unsigned seed =
      seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (VINELARK_FAULTS_SEED)");
  Rng rng(seed);

  // A load that never returns would only show as a CTest timeout; this
  // names the case instead.
  std::mutex lock;
  std::string current;
  std::atomic<bool> finished{false};
  std::atomic<long> caseStart{0};
  const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1); };
  std::thread watchdog([&] {
    while (!finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!finished && now() - caseStart > 60000) {
        const std::lock_guard<std::mutex> hold(lock);
        std::fprintf(stderr, "seed %u, %s: stuck for 60 s\n", seed, current.c_str());
        std::abort();
      }
    }
  });

  int broken = 0, loadedBroken = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int c = 0; c < kCases && !HasFailure(); ++c) {
    caseStart = now();
    fs::remove_all(dir_ / "SOUND");
    fs::create_directory(dir_ / "SOUND");
    // One to three samples broken, Start in about a third of the cases, and
    // every kind of damage in turn for the first.
    Expect expect[vinelark::kSampleCount];
    bool mutated[vinelark::kSampleCount] = {};
    std::string what = "case " + std::to_string(c) + ":";
    const size_t count = Pick(rng, 1, 3);
    for (size_t k = 0; k < count; ++k) {
      const int target = k == 0 && rng() % 3 == 0 ? 0 : static_cast<int>(Pick(rng, 0, vinelark::kSampleCount - 1));
      if (mutated[target]) continue;
      const Mutation& m = kMutations[k == 0 ? c % kMutations.size() : Pick(rng, 0, kMutations.size() - 1)];
      const Made made = m.make(rng, good_[target]);
      Install(static_cast<Sample>(target), made);
      mutated[target] = true;
      expect[target] = made.expect;
      what += std::string(" ") + SampleName(static_cast<Sample>(target)) + "=" + m.name;
      ++broken;
    }
    for (Sample s : kAll)
      if (!mutated[static_cast<int>(s)]) {
        WriteBytes(Sound(s), good_[static_cast<int>(s)]);
        expect[static_cast<int>(s)] = Expect::Loads;
      }
    SCOPED_TRACE(what);
    {
      const std::lock_guard<std::mutex> hold(lock);
      current = what;
    }

    const bool started = player_.InitSound(SoundPlayer::kOutputServer);
    ASSERT_EQ(player_.Driver(), "disk");
    EXPECT_EQ(started, player_.Loaded(Sample::Start));
    for (Sample s : kAll) {
      const Expect e = expect[static_cast<int>(s)];
      if (e == Expect::Loads) {
        EXPECT_TRUE(player_.Loaded(s)) << SampleName(s);
      } else if (e == Expect::Fails) {
        EXPECT_FALSE(player_.Loaded(s)) << SampleName(s);
      }
      if (mutated[static_cast<int>(s)] && player_.Loaded(s)) ++loadedBroken;
    }
    if (expect[0] == Expect::Fails) {
      EXPECT_FALSE(started);
    } else if (expect[0] == Expect::Loads) {
      EXPECT_TRUE(started);
    }

    // Whatever loaded is mixed to its end, so a wrong length shows.
    for (Sample s : kAll) player_.Play(s);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Mix_Playing(-1), 0) << "a voice still sounding after 10 s";
    player_.StopAll();
    player_.CloseSound();
  }
  finished = true;
  watchdog.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%d cases, %d broken files (%d of them still loaded) in %.1f s\n", kCases, broken, loadedBroken, seconds);
}

// Peak memory of this process so far, in MB (CTest runs each test in a
// process of its own).
double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Headers that claim formats no sample has, from the real files: a rate
// the mixer would blow up to gigabytes, or a sound far too long. Beside
// them, the edges that still load.
TEST_F(SoundFaultsTest, AbsurdFormatsCountAsMissingAndStartUpStaysQuickAndSmall) {
  struct Claim {
    const char* name;
    std::function<Bytes(const Bytes&)> make;
    bool loads;
  };
  const auto withRate = [](uint32_t rate) {
    return [rate](const Bytes& g) {
      Bytes b = g;
      Put32(b, kRate, rate);
      Put32(b, 28, rate * 2);
      return b;
    };
  };
  const auto seconds = [](double length, uint32_t rate) {
    return [length, rate](const Bytes&) {
      Rng rng(1);
      Bytes b = WellFormed(rng, 1, 1, rate, 16);
      const uint32_t size = static_cast<uint32_t>(length * rate) * 2;
      b.resize(kHeader + size);
      Put32(b, kRiffSize, 36 + size);
      Put32(b, kDataSize, size);
      return b;
    };
  };
  // Chunks of another kind ahead of the format: the checker must look
  // past any number of them, as the mixer does.
  const auto afterJunk = [](int chunks, uint32_t rate, uint32_t junkSize = 0) {
    return [=](const Bytes& g) {
      Bytes b = g;
      Put32(b, kRate, rate);
      Put32(b, 28, rate * 2);
      Bytes junk;
      for (int i = 0; i < chunks; ++i) {
        const size_t at = junk.size();
        junk.resize(at + 8 + junkSize + (junkSize & 1));
        std::memcpy(junk.data() + at, "junk", 4);
        Put32(junk, at + 4, junkSize);
      }
      b.insert(b.begin() + 12, junk.begin(), junk.end());
      Put32(b, kRiffSize, static_cast<uint32_t>(b.size() - 8));
      return b;
    };
  };
  // The data chunk first, the format (or nothing) after it.
  const auto dataFirst = [](bool withFormat, uint32_t rate) {
    return [=](const Bytes& g) {
      Bytes b = g;
      Put32(b, kRate, rate);
      Put32(b, 28, rate * 2);
      const Bytes fmt(b.begin() + 12, b.begin() + 36);
      Bytes out(b.begin(), b.begin() + 12);
      out.insert(out.end(), b.begin() + 36, b.end());
      if (withFormat) out.insert(out.end(), fmt.begin(), fmt.end());
      Put32(out, kRiffSize, static_cast<uint32_t>(out.size() - 8));
      return out;
    };
  };
  // Only chunks of another kind, up to the end of the file.
  const auto noFormat = [](const Bytes& g) {
    Bytes b(g.begin(), g.begin() + 12);
    for (int i = 0; i < 100; ++i) b.insert(b.end(), {'j', 'u', 'n', 'k', 0, 0, 0, 0});
    Put32(b, kRiffSize, static_cast<uint32_t>(b.size() - 8));
    return b;
  };
  const std::vector<Claim> claims = {
      {"TenHertz", withRate(10), false},
      {"TenHertzAfter64EmptyChunks", afterJunk(64, 10), false},
      {"TenHertzAfter1000OddChunks", afterJunk(1000, 10, 3), false},
      {"TenHertzAfterTheData", dataFirst(true, 10), false},
      {"DataWithoutAnyFormat", dataFirst(false, 22050), false},
      {"NoFormatWithin100Chunks", noFormat, false},
      {"FormatBeyond10000Chunks", afterJunk(10000, 22050), false},
      {"OneHertz", withRate(1), false},
      {"Below4000Hertz", withRate(3999), false},
      {"Above192000Hertz", withRate(192001), false},
      {"HugeRate", withRate(0xfffffff0u), false},
      {"LongerThan30Seconds", seconds(31, 22050), false},
      {"LongerThan30SecondsAt4000Hertz", seconds(31, 4000), false},
      {"At4000Hertz", withRate(4000), true},
      {"At192000Hertz", withRate(192000), true},
      {"Just29Seconds", seconds(29, 22050), true},
      {"After200EmptyChunks", afterJunk(200, 22050), true},
  };
  const double peakBefore = PeakMb();
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.name);
    // Every sample with the claim: a broken Start is the error box.
    fs::remove_all(dir_ / "SOUND");
    fs::create_directory(dir_ / "SOUND");
    for (Sample s : kAll) WriteBytes(Sound(s), c.make(good_[static_cast<int>(s)]));
    const bool started = player_.InitSound(SoundPlayer::kOutputServer);
    EXPECT_EQ(started, c.loads);
    for (Sample s : kAll) EXPECT_EQ(player_.Loaded(s), c.loads) << SampleName(s);
    player_.CloseSound();

    // Only Over with the claim: the others play, Over stays silent.
    for (Sample s : kAll) WriteBytes(Sound(s), good_[static_cast<int>(s)]);
    WriteBytes(Sound(Sample::Over), c.make(good_[static_cast<int>(Sample::Over)]));
    EXPECT_TRUE(player_.InitSound(SoundPlayer::kOutputServer));
    for (Sample s : kAll) EXPECT_EQ(player_.Loaded(s), s != Sample::Over || c.loads) << SampleName(s);
    player_.CloseSound();
  }
  const double growth = PeakMb() - peakBefore;
  std::printf("peak memory grew by %.1f MB over %zu claims\n", growth, claims.size());
  EXPECT_LT(growth, 100.0);
}

}  // namespace
