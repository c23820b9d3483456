#pragma once
// HatchEgg: the end of the egg phase, from the hatch message box to the birth
// window; and the birth window's one handler.

#include <string>

#include "pet/pet_state.h"
#include "ui/platform.h"

namespace punitama {

inline constexpr std::u16string_view kHatchMessage = u"卵が熟したみたいです！あなたは卵のからを割りました。";
inline constexpr std::u16string_view kHatchTitle = u"ぷにたま";

// "得点：" + points + "点".
std::u16string PointsToolTip(std::int16_t points);

void HatchEgg(const PetState& pet, Platform& platform);

// TanjyouForm's QueryUnload: whatever the reason, closing the birth window
// ends the program, and the close is never cancelled.
void TanjyouFormQueryUnload(Platform& platform);

}  // namespace punitama
