#pragma once
// The four sound cues, by the file names handed to PlayWave, and the one way
// the window logic plays them.

#include <string_view>

#include "ui/platform.h"

namespace punitama {

inline constexpr std::u16string_view kCueRequestRaised = u"ptsound1.wav";
inline constexpr std::u16string_view kCueHatch = u"ptsound2.wav";
inline constexpr std::u16string_view kCueCommandEntered = u"ptsound3.wav";
inline constexpr std::u16string_view kCueCommandSelected = u"ptsound4.wav";

// Copies the constant name into a temporary and hands that to PlayWave, so
// the constant itself is never passed by reference.
void PlayCue(Platform& platform, std::u16string_view fileName);

}  // namespace punitama
