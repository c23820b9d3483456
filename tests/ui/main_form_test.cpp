/*
 * Drives the window logic through Load, Timer and KeyDown, and checks what it asks of a dummy
 * desktop and how it changes the pet. The form works on the same pet, random source and platform
 * the test holds, so a test scripts draws, sends events, then reads the call log and the pet's
 * fields. Values must be pushed before the tick that draws them, and the log cleared once earlier
 * calls no longer matter. EggFrameIndex and PlayCue are tested without a form.
 */
#include "ui/main_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_random.h"
#include "tests/testbuild/dummy_platform.h"
#include "ui/cues.h"

namespace punitama {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptedRandom;

constexpr float kRaise = 0.0F;  // passes the request test
constexpr float kIdle = 0.5F;   // fails it

class MainFormTest : public ::testing::Test {
 protected:
  // The form is declared last, so the three objects it is given are constructed before it and
  // outlive it.
  MainFormTest() : form(pet, random, platform) {}
  // Drops Load's four size and position calls, so that a test can match the whole log from its
  // first event on.
  void LoadAndForget() {
    form.Load();
    platform.calls.clear();
  }
  // Ticks once and returns the frame that tick set.
  int Tick() {
    form.Timer();
    return platform.icon;
  }

  PetState pet;
  ScriptedRandom random;
  DummyPlatform platform;
  MainForm form;
};

TEST_F(MainFormTest, LoadSeedsShrinksMovesOffScreenThenStartsThePet) {
  // Values a fresh pet does not have, so that the comparison with PetState{} below proves Load
  // resets them.
  pet.CareScore = 9;
  pet.CommandIndex = 2;
  // The fixture's own form is never loaded here, so the log and the seeds come from this one
  // alone.
  MainForm seeded(pet, random, platform, 0xC0FFEE);
  seeded.Load();
  EXPECT_THAT(platform.calls, ElementsAre("SetMainWidthTwips(0)", "SetMainHeightTwips(0)",
                                          "SetMainTopTwips(-5000)", "SetMainLeftTwips(-5000)"));
  EXPECT_THAT(random.seeds, ElementsAre(0xC0FFEEU));
  EXPECT_EQ(pet, PetState{});
  EXPECT_EQ(platform.icon, -1) << "the emblem stays until the first tick";
}

TEST_F(MainFormTest, LoadWithoutAChosenSeedSeedsFromTheClockOnce) {
  form.Load();
  EXPECT_EQ(random.seeds.size(), 1U);
}

TEST_F(MainFormTest, FirstTicksBlinkTheIdleEgg) {
  LoadAndForget();
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(form.IconPhase(), -1);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(form.IconPhase(), 0);
  EXPECT_EQ(Tick(), 0);
  // One draw per tick while no request runs; the unscripted draws raise nothing, or the second
  // tick would show a request frame.
  EXPECT_EQ(random.draws, 3U);
}

TEST(EggFrame, LargeFrameWhilePhaseIsSetSmallFrameAtZero) {
  for (std::int16_t type = 0; type <= 4; ++type) {
    // Type 3, for example, gives frame 6 at phase -1 and frame 7 at phase 0; type 4 reaches the
    // highest frame, 9.
    EXPECT_EQ(EggFrameIndex(type, -1), 2 * type);
    EXPECT_EQ(EggFrameIndex(type, 0), 2 * type + 1);
  }
}

TEST_F(MainFormTest, RequestFramesShowFromTheTickAfterTheRaiseUntilTheLapsingTick) {
  LoadAndForget();
  random.Push(kRaise);
  random.Push(0.6F);     // request type 3
  // A tick sets its icon before it rolls for a request, hence the idle frame here and the cue
  // logged after it.
  EXPECT_EQ(Tick(), 0);  // the raising tick still shows the idle egg
  EXPECT_THAT(platform.calls, ElementsAre("SetMainIcon(0)", "PlayWave(ptsound1.wav)"));
  EXPECT_EQ(Tick(), 7);  // n+1
  // Ticks n+2 to n+20. With n+1 above they bring RequestTicks to 20; the raising tick itself is
  // not counted.
  for (int tick = 2; tick <= 20; ++tick) Tick();
  EXPECT_EQ(pet.RequestTicks, 20);
  const int lapsingFrame = Tick();  // n+21 lapses and still shows type 3
  EXPECT_EQ(lapsingFrame, 7);
  EXPECT_EQ(pet.RequestType, 0);
  random.Push(kIdle);
  EXPECT_EQ(Tick(), 0);  // n+22: idle again
}

TEST_F(MainFormTest, EnterKeepsTheRequestFrameUntilTheNextTick) {
  LoadAndForget();
  random.Push(kRaise);
  random.Push(0.1F);  // type 1
  Tick();
  Tick();
  form.KeyDown(KeyCode::Z);
  form.KeyDown(KeyCode::X);
  // Enter has already cleared the request, but only a tick sets the icon: 3 is type 1 at phase 0.
  // The next tick, at phase -1, would show 2 if the request still ran.
  EXPECT_EQ(platform.icon, 3);
  EXPECT_EQ(Tick(), 0);
}

TEST_F(MainFormTest, SixSelectsWalkThroughEveryCaptionWithACueEach) {
  LoadAndForget();
  // Five presses reach command 5, and the sixth wraps round to 0, which brings the title back.
  for (int press = 0; press < 6; ++press) form.KeyDown(KeyCode::Z);
  EXPECT_THAT(
      platform.calls,
      ElementsAre("PlayWave(ptsound4.wav)", "SetMainCaption(：あたためる)", "PlayWave(ptsound4.wav)",
                  "SetMainCaption(：みずをかける)", "PlayWave(ptsound4.wav)", "SetMainCaption(：さんぽする)",
                  "PlayWave(ptsound4.wav)", "SetMainCaption(：うたう)", "PlayWave(ptsound4.wav)",
                  "SetMainCaption(：なでる)", "PlayWave(ptsound4.wav)", "SetMainCaption(【ぷにたま】)"));
  EXPECT_EQ(pet.CommandIndex, 0);
}

TEST_F(MainFormTest, EnterPlaysTheCueRestoresTheTitleThenScores) {
  LoadAndForget();
  random.Push(kRaise);
  random.Push(0.9F);  // type 4
  Tick();
  form.KeyDown(KeyCode::Z);  // Warm: +10 against type 4
  platform.calls.clear();
  form.KeyDown(KeyCode::X);
  EXPECT_THAT(platform.calls, ElementsAre("PlayWave(ptsound3.wav)", "SetMainCaption(【ぷにたま】)"));
  EXPECT_EQ(pet.CareScore, 10);
  EXPECT_EQ(pet.RequestType, 0);
  EXPECT_EQ(pet.CommandIndex, 0);
}

TEST_F(MainFormTest, EnterWithNoCommandDoesNothingAtAllEvenDuringARequest) {
  LoadAndForget();
  random.Push(kRaise);
  random.Push(0.3F);
  Tick();
  const PetState before = pet;
  platform.calls.clear();
  // No select key was pressed, so CommandIndex is still 0 while the request runs. The pet is
  // compared as a whole, so neither the score nor the request may change.
  for (std::int16_t key : {KeyCode::X, KeyCode::Digit2, KeyCode::Numpad2}) form.KeyDown(key);
  EXPECT_THAT(platform.calls, IsEmpty());
  EXPECT_EQ(pet, before);
}

TEST_F(MainFormTest, EnterWithNoRequestScoresColumnZero) {
  LoadAndForget();
  // Stroke with no request adds 8: -3 + 8 = 5. Starting below zero shows that the score is added
  // to, not replaced.
  pet.CareScore = -3;
  for (int press = 0; press < 5; ++press) form.KeyDown(KeyCode::Digit1);  // Stroke
  form.KeyDown(KeyCode::Digit2);
  EXPECT_EQ(pet.CareScore, 5);
  EXPECT_EQ(platform.caption, u"【ぷにたま】");
}

TEST_F(MainFormTest, KeyTableByVirtualKeyCode) {
  const struct {
    // Letter keys have the code of their capital, so the characters 'z' and 'x' must not act as Z
    // and X.
    std::int16_t key;
    std::int16_t commandAfter;  // starting from Warm selected
  } cases[] = {
      {KeyCode::Numpad1, 2},
      {KeyCode::Z, 2},
      {KeyCode::Digit1, 2},  // select
      {KeyCode::Numpad2, 0},
      {KeyCode::X, 0},
      {KeyCode::Digit2, 0},  // enter
      {65, 1},
      {66, 1},
      {122, 1},
      {'z', 1},
      {'x', 1},
      {0, 1},
      {-1, 1},
      {32767, 1},
      {96, 1},
      {99, 1},
      {13, 1},
  };
  for (const auto& c : cases) {
    pet = PetState{};
    pet.CommandIndex = 1;
    platform.calls.clear();
    form.KeyDown(c.key);
    EXPECT_EQ(pet.CommandIndex, c.commandAfter) << "key " << c.key;
    // A select key leaves 2 and an enter key 0, so 1 marks an ignored key, and just those may make
    // no platform call.
    EXPECT_EQ(platform.calls.empty(), c.commandAfter == 1) << "key " << c.key;
    EXPECT_FALSE(platform.ended);
  }
}

TEST_F(MainFormTest, EscapeInMidGameEndsWithoutCueMessageOrHatch) {
  LoadAndForget();
  random.Push(kRaise);
  random.Push(0.3F);
  Tick();
  form.KeyDown(KeyCode::Z);
  platform.calls.clear();
  form.KeyDown(KeyCode::Escape);
  EXPECT_THAT(platform.calls, ElementsAre("EndProgram()"));
}

TEST_F(MainFormTest, TicksNeverTouchTheCaption) {
  LoadAndForget();
  form.KeyDown(KeyCode::Z);
  for (int tick = 0; tick < 200; ++tick) {
    random.Push(tick % 40 == 0 ? kRaise : kIdle);
    form.Timer();
  }
  // The log still holds the caption set by the key press above; a tick that set any other would
  // add a different entry.
  for (const std::string& call : platform.calls) {
    if (call.rfind("SetMainCaption", 0) == 0) {
      EXPECT_EQ(call, "SetMainCaption(：あたためる)");
    }
  }
  EXPECT_EQ(platform.caption, u"：あたためる");
  EXPECT_EQ(pet.CommandIndex, 1) << "a selection survives ticks, requests and lapses";
}

// A PlayWave that writes into the text it is handed, as a misbehaving sound
// layer might; the game's own cue names must not change.
class ScribblingPlatform : public DummyPlatform {
 public:
  void PlayWave(std::u16string& fileName) override {
    // Logged before the text is overwritten, so the log shows the name as PlayCue handed it over.
    DummyPlatform::PlayWave(fileName);
    fileName = u"scribbled";
  }
};

TEST(PlayCue, HandsPlayWaveATemporaryCopy) {
  ScribblingPlatform platform;
  PlayCue(platform, kCueCommandSelected);
  // The second call would log "scribbled" if PlayCue reused the string the first call had written
  // into.
  PlayCue(platform, kCueCommandSelected);
  EXPECT_THAT(platform.calls, ElementsAre("PlayWave(ptsound4.wav)", "PlayWave(ptsound4.wav)"));
  EXPECT_EQ(kCueCommandSelected, u"ptsound4.wav");
}

}  // namespace
}  // namespace punitama
