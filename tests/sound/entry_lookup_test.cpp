// The winmm entry point: looked up on the first call and kept; a failed
// look-up is forgotten and tried again on the next call. Every call returns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/se_wav.h"
#include "sound/se_wav_win32.h"

namespace punitama::SE_WAV {
namespace {

int lookups = 0;
int failuresLeft = 0;
std::vector<std::string> played;
std::vector<UINT> flagsSeen;

UINT WINAPI FakeSndPlaySoundA(LPCSTR soundName, UINT flags) {
  played.emplace_back(soundName);
  flagsSeen.push_back(flags);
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

  static void Play(const std::u16string& name) {
    std::u16string fileName = name;
    PlayWave(fileName);
    EXPECT_EQ(fileName, name) << "the caller's text changed";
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
  const std::vector<std::string> expected = {"ptsound1.wav", "ptsound2.wav", "ptsound3.wav",
                                             "ptsound4.wav", ""};
  EXPECT_EQ(played, expected);
  EXPECT_EQ(flagsSeen, std::vector<UINT>(expected.size(), 1u));
  EXPECT_EQ(lookups, 1);
}

TEST(RealWinmm, IsFoundAndAMissingFileIsNoError) {
  ASSERT_NE(LoadSndPlaySoundA(), nullptr);
  std::u16string fileName = u"no-such-cue.wav";
  PlayWave(fileName);
  EXPECT_EQ(fileName, u"no-such-cue.wav");
}

}  // namespace
}  // namespace punitama::SE_WAV
