/*
 * Checks the hatch on a dummy desktop: the exact order of its calls, the result for a score, and
 * that it happens once even when ticks arrive during the message box. Most tests call the hatch
 * functions directly; the last plays a MainForm with scripted random numbers up to the tick on
 * which it hatches by itself. Code in whileMessageBoxOpen runs while the box counts as open.
 */
#include "ui/hatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pet/hatch_outcome.h"
#include "support/scripted_random.h"
#include "tests/testbuild/dummy_platform.h"
#include "ui/main_form.h"

namespace punitama {
namespace {

using ::testing::ElementsAre;
using testing::ScriptedRandom;

TEST(HatchEgg, RunsTheTenStepsInOrder) {
  PetState pet;
  pet.CareScore = 0;
  DummyPlatform platform;
  HatchEgg(pet, platform);
  EXPECT_THAT(platform.calls,
              ElementsAre("ShowMessageBox(卵が熟したみたいです！あなたは卵のからを割りました。|ぷにたま)",
                          "MessageBoxClosed()", "PlayWave(ptsound2.wav)", "UnloadMainForm()",
                          "LoadBirthWindow()", "SetBirthLabelText(2|なんだかわからんっち)",
                          "SetBirthLabelText(3|あんた、ぜんぜん世話がなっちょらんよ…)", "SetBirthPicture(0)",
                          "SetBirthPictureToolTip(得点：5点)", "ShowBirthWindow()"));
  EXPECT_FALSE(platform.ended) << "the program lives on between unloading mainForm and the birth window";
}

TEST(HatchEgg, TheHatchCueSoundsOnlyAfterTheBoxIsClosed) {
  PetState pet;
  DummyPlatform platform;
  bool cueWhileOpen = false;
  // Looks through the calls recorded up to the moment the box is open; a cue played too early
  // would already be among them.
  platform.whileMessageBoxOpen = [&] {
    cueWhileOpen = std::any_of(platform.calls.begin(), platform.calls.end(), [](const std::string& call) {
      return call.find("ptsound2") != std::string::npos;
    });
  };
  HatchEgg(pet, platform);
  EXPECT_FALSE(cueWhileOpen);
  EXPECT_TRUE(platform.birthWindowShown);
}

TEST(HatchEgg, OutcomeAndToolTipAtTheBandEdges) {
  // The rows agree with score / 4 held to 0..19 and 5 points for each step: 75 gives 18 and 5 * 19
  // = 95, 76 gives 19 and 100. The ends of int16 check that extreme scores are held and do not
  // wrap.
  const struct {
    std::int16_t score;
    int index;
    std::u16string_view tip;
  } cases[] = {
      {INT16_MIN, 0, u"得点：5点"}, {-70, 0, u"得点：5点"},    {0, 0, u"得点：5点"},
      {3, 0, u"得点：5点"},         {4, 1, u"得点：10点"},     {75, 18, u"得点：95点"},
      {76, 19, u"得点：100点"},     {100, 19, u"得点：100点"}, {INT16_MAX, 19, u"得点：100点"},
  };
  for (const auto& c : cases) {
    PetState pet;
    pet.CareScore = c.score;
    DummyPlatform platform;
    HatchEgg(pet, platform);
    // The expected texts come from the outcome table, so this checks the choice of the row, not
    // the wording.
    const HatchOutcome& row = HatchOutcomeAt(static_cast<std::int16_t>(c.index));
    EXPECT_EQ(platform.birthPicture, c.index) << "score " << c.score;
    EXPECT_EQ(platform.birthLabel2, row.CreatureName) << "score " << c.score;
    EXPECT_EQ(platform.birthLabel3, row.Comment) << "score " << c.score;
    EXPECT_EQ(platform.birthToolTip, c.tip) << "score " << c.score;
  }
}

TEST(PointsToolTip, DigitsWithoutSignSpaceOrPadding) {
  EXPECT_EQ(PointsToolTip(5), u"得点：5点");
  EXPECT_EQ(PointsToolTip(55), u"得点：55点");
  EXPECT_EQ(PointsToolTip(100), u"得点：100点");
}

TEST(HatchEgg, ClosingTheBirthWindowEndsTheProgram) {
  DummyPlatform platform;
  TanjyouFormQueryUnload(platform);
  EXPECT_THAT(platform.calls, ElementsAre("EndProgram()"));
}

// Ten requests raised and lapsed, then the egg idles until the hatch is due.
void PlayToTheBrink(PetState& pet, MainForm& form, ScriptedRandom& random) {
  // A round is one tick with two scripted numbers, which raises a request, and 21 more by whose
  // end it has lapsed; ten rounds make 220 ticks.
  for (int request = 0; request < 10; ++request) {
    random.Push(0.0F);
    random.Push(0.4F);
    form.Timer();
    for (int tick = 0; tick < 21; ++tick) form.Timer();
  }
  ASSERT_EQ(pet.RequestCount, 10);
  ASSERT_EQ(pet.RequestType, 0);
}

TEST(HatchEgg, TicksDuringTheBoxStillBlinkButNeverStartASecondHatch) {
  PetState pet;
  ScriptedRandom random;
  DummyPlatform platform;
  MainForm form(pet, random, platform);
  form.Load();
  PlayToTheBrink(pet, form, random);

  std::vector<int> framesWhileOpen;
  // Runs inside the form.Timer() call below, which is still waiting for the box, so each tick here
  // enters Timer a second time.
  platform.whileMessageBoxOpen = [&] {
    for (int tick = 0; tick < 5; ++tick) {
      random.Push(0.0F);  // due again on every one of these ticks
      form.Timer();
      framesWhileOpen.push_back(platform.icon);
    }
  };
  random.Push(0.0F);
  form.Timer();

  EXPECT_EQ(platform.messageBoxes, 1);
  EXPECT_TRUE(form.HatchStarted());
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "ShowBirthWindow()"), 1);
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "PlayWave(ptsound2.wav)"), 1);
  // Without this check the loop below would pass on an empty list.
  ASSERT_EQ(framesWhileOpen.size(), 5U);
  for (std::size_t i = 1; i < framesWhileOpen.size(); ++i) {
    // Neighbours are compared instead of fixed frame numbers, since the first frame depends on the
    // ticks played before.
    EXPECT_NE(framesWhileOpen[i], framesWhileOpen[i - 1]) << "the egg keeps blinking under the box";
  }
}

}  // namespace
}  // namespace punitama
