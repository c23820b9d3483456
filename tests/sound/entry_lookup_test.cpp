// The winmm entry point: looked up on the first call and kept; a failed
// look-up is forgotten and tried again on the next call. Every call returns
// at once: sndPlaySoundA runs on the sound thread, in call order, and a
// request that a newer one replaced while it waited is dropped.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sound/se_wav.h"
#include "sound/se_wav_win32.h"

namespace punitama::SE_WAV {
namespace {

// Touched by the sound thread; read by the test after WaitForSoundThread.
int lookups = 0;
int failuresLeft = 0;
std::vector<std::string> played;
std::vector<UINT> flagsSeen;
// When set, the fake holds its first call until `release` is signalled, as a
// slow sound device would.
HANDLE entered = nullptr;
HANDLE release = nullptr;

UINT WINAPI FakeSndPlaySoundA(LPCSTR soundName, UINT flags) {
  played.emplace_back(soundName);
  flagsSeen.push_back(flags);
  if (release != nullptr && played.size() == 1) {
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

class EntryLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    lookups = 0;
    played.clear();
    flagsSeen.clear();
    SetEntryLoader(FailingThenWorkingLoader);
  }
  void TearDown() override { SetEntryLoader(LoadSndPlaySoundA); }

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
};

TEST_F(EntryLookup, FailedLookupsAreRetriedAndTheFoundEntryIsKept) {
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
    EXPECT_EQ(played.size(), steps[i].playedSoFar) << "after call " << i + 1;
  }
}

TEST_F(EntryLookup, NamesGoOutInTheAnsiCodePageWithOnlyTheAsyncFlag) {
  failuresLeft = 0;
  const std::vector<std::u16string> names = {u"ptsound1.wav", u"ptsound2.wav", u"ptsound3.wav",
                                             u"ptsound4.wav", u""};
  for (const std::u16string& name : names) {
    Play(name);
  }
  const std::vector<std::string> expected = {"ptsound1.wav", "ptsound2.wav", "ptsound3.wav", "ptsound4.wav",
                                             ""};
  EXPECT_EQ(played, expected);
  EXPECT_EQ(flagsSeen, std::vector<UINT>(expected.size(), 1u));
  EXPECT_EQ(lookups, 1);
}

TEST_F(EntryLookup, CallsReturnAtOnceAndOnlyTheNewestWaitingRequestIsPlayed) {
  failuresLeft = 0;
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
  EXPECT_EQ(played, (std::vector<std::string>{"ptsound1.wav", "ptsound3.wav"}));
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
