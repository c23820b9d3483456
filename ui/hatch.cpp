/*
 * Takes the game from the ripe egg to the birth window, whose closing ends the program.
 */
#include "ui/hatch.h"

#include <string>

#include "pet/checked_int16.h"
#include "pet/hatch_outcome.h"
#include "ui/cues.h"

namespace punitama {

std::u16string PointsToolTip(std::int16_t points) {
  std::u16string tip = u"得点：";
  for (char digit : std::to_string(points)) tip.push_back(static_cast<char16_t>(digit));
  tip += u"点";
  return tip;
}

void HatchEgg(const PetState& pet, Platform& platform) {
  platform.ShowMessageBox(kHatchMessage, kHatchTitle);
  PlayCue(platform, kCueHatch);
  platform.UnloadMainForm();
  // Read only after the message box has closed, so a change to the score while it was open counts.
  const HatchOutcome& outcome = ChooseHatchOutcome(pet.CareScore);
  platform.LoadBirthWindow();
  platform.SetBirthLabelText(BirthLabel::Label2, outcome.CreatureName);
  platform.SetBirthLabelText(BirthLabel::Label3, outcome.Comment);
  platform.SetBirthPicture(outcome.Index);
  // An Index of 3 gives 5 * 3 + 5 = 20 points.
  const std::int16_t points = CheckedAdd(CheckedMul(5, outcome.Index), 5);
  platform.SetBirthPictureToolTip(PointsToolTip(points));
  platform.ShowBirthWindow();
}

void TanjyouFormQueryUnload(Platform& platform) { platform.EndProgram(); }

}  // namespace punitama
