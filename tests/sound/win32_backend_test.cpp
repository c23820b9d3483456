// The Windows backend with a stand-in for sndPlaySoundA. The entry point is
// looked up on the first call and kept; a failed look-up is forgotten and
// tried again. Every call returns at once: the sound thread reads the file,
// in call order, dropping a request that a newer one replaced while it
// waited. winmm only ever gets a plain image of the file from memory, and the
// image of the cue sounding stays whole until winmm has been told to stop it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "sound/se_wav.h"
#include "sound/se_wav_win32.h"

namespace punitama::SE_WAV {
namespace {

std::string U32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 24 & 0xFF)};
}

std::uint32_t Read32(const char* at) {
  std::uint32_t v = 0;
  std::memcpy(&v, at, 4);
  return v;
}

std::string Chunk(const std::string& id, const std::string& body) {
  return id + U32(static_cast<std::uint32_t>(body.size())) + body + std::string(body.size() % 2, '\0');
}

std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// PCM, mono, 22,050 Hz, 16 bits.
const std::string kFormat =
    std::string("\x01\x00\x01\x00", 4) + U32(22050) + U32(44100) + std::string("\x02\x00\x10\x00", 4);

std::string Samples(std::size_t size, char seed) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + static_cast<char>(i % 61));
  return out;
}

// One call of the stand-in. For an image, its bytes as the call saw them.
struct Handed {
  bool stop = false;  // a null name: the sound sounding ends
  UINT flags = 0;
  const char* at = nullptr;
  std::string image;
};

// Touched by the sound thread; read by the test after WaitForSoundThread.
int lookups = 0;
int failuresLeft = 0;
std::vector<Handed> calls;
// At each call that follows an image, whether that image was still as it
// was handed over: until winmm is told to stop it, it may be reading it.
std::vector<bool> earlierIntact;
// When set, the stand-in holds its first call until `release` is signalled,
// as a slow sound device would.
HANDLE entered = nullptr;
HANDLE release = nullptr;

bool Intact(const Handed& call) { return std::memcmp(call.at, call.image.data(), call.image.size()) == 0; }

UINT WINAPI FakeSndPlaySoundA(LPCSTR soundName, UINT flags) {
  if (!calls.empty() && !calls.back().stop) {
    earlierIntact.push_back(Intact(calls.back()));
  }
  Handed call{soundName == nullptr, flags, soundName, {}};
  if ((flags & SND_MEMORY) != 0 && soundName != nullptr) {
    call.image.assign(soundName, Read32(soundName + 4) + std::size_t{8});
  }
  calls.push_back(call);
  if (release != nullptr && calls.size() == 1) {
    SetEvent(entered);
    WaitForSingleObject(release, 10'000);
  }
  return FALSE;  // PlayWave must not care
}

SndPlaySoundAProc FailingThenWorkingLoader() {
  ++lookups;
  if (failuresLeft > 0) {
    --failuresLeft;
    return nullptr;
  }
  return FakeSndPlaySoundA;
}

std::vector<Handed> Images() {
  std::vector<Handed> out;
  for (const Handed& call : calls) {
    if (!call.stop) out.push_back(call);
  }
  return out;
}

// Each test plays in a folder of its own whose path no ANSI code page but a
// Japanese one holds.
class Win32Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    failuresLeft = 0;
    SetEntryLoader(FailingThenWorkingLoader);
    old_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              (u"ゲーム-" + std::u16string(1, static_cast<char16_t>(u'a' + GetCurrentProcessId() % 26))) /
              u"ぷにたま";
    std::filesystem::remove_all(folder_.parent_path());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    // Whatever an earlier test left sounding is stopped.
    Play(u"none.wav");
    SetEntryLoader(FailingThenWorkingLoader);  // and the entry it found forgotten
    lookups = 0;
    calls.clear();
    earlierIntact.clear();
  }
  void TearDown() override {
    SetEntryLoader(LoadSndPlaySoundA);
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_.parent_path(), ignored);
  }

  static void Write(const std::u16string& name, const std::string& bytes) {
    std::ofstream(std::filesystem::path(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  // One call, and the sound thread's work for it.
  static void Play(const std::u16string& name) {
    Call(name);
    WaitForSoundThread();
  }

  // One call only; returns how long it held the caller up.
  static std::chrono::duration<double, std::milli> Call(const std::u16string& name) {
    std::u16string fileName = name;
    const auto start = std::chrono::steady_clock::now();
    PlayWave(fileName);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(fileName, name) << "the caller's text changed";
    return took;
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path folder_;
};

TEST_F(Win32Backend, FailedLookupsAreRetriedAndTheFoundEntryIsKept) {
  Write(u"ptsound1.wav", Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(100, 'a'))));
  struct Step {
    int lookupsSoFar;
    std::size_t playedSoFar;
  };
  failuresLeft = 2;
  // Two calls without winmm: silent, each one looks again; then found once and kept.
  const std::vector<Step> steps = {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {3, 3}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Play(u"ptsound1.wav");
    EXPECT_EQ(lookups, steps[i].lookupsSoFar) << "after call " << i + 1;
    EXPECT_EQ(Images().size(), steps[i].playedSoFar) << "after call " << i + 1;
  }
}

TEST_F(Win32Backend, WinmmGetsAPlainImageWithTrueSizesFromMemory) {
  const std::string samples = Samples(1001, 'a');
  const std::string plain = Riff(Chunk("fmt ", kFormat) + "data" + U32(1001) + samples);
  // Past the cap only the file's first 8 MiB are read.
  const std::size_t capped = (std::size_t{8} << 20) - 44;
  const std::string big = Samples((std::size_t{8} << 20) + 5000, 'b');
  struct Case {
    const char16_t* name;
    std::string file;
    std::string image;
  };
  const std::vector<Case> cases = {
      {u"ptsound1.wav", plain, plain},
      {u"ptsound2.wav", Riff(Chunk("fmt ", kFormat) + "data" + U32(0x80000000) + samples), plain},
      {u"ptsound3.wav",
       "RIFF" + U32(0xFFFFFFFF) + "WAVE" + Chunk("fmt ", kFormat) + "data" + U32(1001) + samples, plain},
      {u"ptsound4.wav",
       Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", kFormat) + Chunk("data", samples) +
            Chunk("junk", "xyz")),
       plain},
      // Any name, not only those of one code page.
      {u"音.wav", plain, plain},
      {u"big.wav", Riff(Chunk("fmt ", kFormat) + "data" + U32(0x01000000) + big),
       Riff(Chunk("fmt ", kFormat) + "data" + U32(static_cast<std::uint32_t>(capped)) +
            big.substr(0, capped))},
  };
  for (const Case& c : cases) {
    Write(c.name, c.file);
  }
  for (const Case& c : cases) {
    calls.clear();
    Play(c.name);
    const std::vector<Handed> images = Images();
    ASSERT_EQ(images.size(), 1u) << "file " << std::filesystem::path(c.name).string();
    EXPECT_EQ(images[0].flags, static_cast<UINT>(SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(images[0].image == c.image) << "file " << std::filesystem::path(c.name).string();
  }
}

TEST_F(Win32Backend, AnImageLivesUntilWinmmIsToldToStopAndNoSoundStopsTheOld) {
  const std::string first = Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(5000, 'a')));
  const std::string second = Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(5000, 'b')));
  Write(u"ptsound1.wav", first);
  Write(u"ptsound3.wav", second);
  Write(u"empty.wav", "");
  Write(u"text.wav", "not a sound at all");
  Write(u"cut.wav", "RIFF" + U32(36) + "WAVEfmt ");
  Write(u"silent.wav", Riff(Chunk("fmt ", kFormat) + Chunk("data", "")));
  std::filesystem::create_directory("folder.wav");

  Play(u"ptsound1.wav");
  // Rewritten while it sounds: the cue is what the file held when it started.
  Write(u"ptsound1.wav", second);
  Play(u"ptsound3.wav");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].image == first);
  EXPECT_TRUE(calls[1].stop) << "the first image replaced without a stop";
  EXPECT_TRUE(calls[2].image == second);
  EXPECT_EQ(earlierIntact, std::vector<bool>{true}) << "the first image changed before it was stopped";

  // Whatever holds no sound stops what sounds and plays nothing itself.
  for (const std::u16string name :
       {u"missing.wav", u"empty.wav", u"text.wav", u"cut.wav", u"silent.wav", u"folder.wav", u""}) {
    Play(u"ptsound1.wav");
    calls.clear();
    earlierIntact.clear();
    Play(name);
    ASSERT_EQ(calls.size(), 1u) << std::filesystem::path(name).string();
    EXPECT_TRUE(calls[0].stop) << std::filesystem::path(name).string();
  }
}

TEST_F(Win32Backend, CallsReturnAtOnceAndOnlyTheNewestWaitingRequestIsPlayed) {
  const std::string first = Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(100, 'a')));
  const std::string select = Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(100, 'b')));
  const std::string enter = Riff(Chunk("fmt ", kFormat) + Chunk("data", Samples(100, 'c')));
  Write(u"ptsound1.wav", first);
  Write(u"ptsound4.wav", select);
  Write(u"ptsound3.wav", enter);
  entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The first cue holds the sound thread; forty more calls come meanwhile.
  EXPECT_LT(Call(u"ptsound1.wav").count(), 50.0);
  ASSERT_EQ(WaitForSingleObject(entered, 10'000), WAIT_OBJECT_0);
  for (int i = 0; i < 40; ++i) {
    const std::u16string name = i % 2 == 0 ? u"ptsound4.wav" : u"ptsound3.wav";
    EXPECT_LT(Call(name).count(), 50.0) << "call " << i << " waited for the sound thread";
  }
  SetEvent(release);
  WaitForSoundThread();
  const std::vector<Handed> images = Images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(images[0].image == first);
  EXPECT_TRUE(images[1].image == enter);
  CloseHandle(entered);
  CloseHandle(release);
  entered = nullptr;
  release = nullptr;
}

TEST(RealWinmm, IsFoundAndAMissingFileIsNoError) {
  ASSERT_NE(LoadSndPlaySoundA(), nullptr);
  std::u16string fileName = u"no-such-cue.wav";
  PlayWave(fileName);
  EXPECT_EQ(fileName, u"no-such-cue.wav");
  WaitForSoundThread();
}

}  // namespace
}  // namespace punitama::SE_WAV
