#pragma once
// The test build's observer: passes every call on to the real Win32 platform
// and writes what the window really shows afterwards to a trace file, one
// flushed line per event, so an end-to-end test can check order and frames.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pet/pet_state.h"
#include "ui/platform.h"
#include "ui/win32/win32_platform.h"

namespace punitama::win32 {

// What an icon handle shows, recognised by its pixels: "frame K" for egg icon
// K, "emblem", or "unknown".
std::string RecogniseIcon(void* icon);

class TracePlatform final : public Platform {
 public:
  TracePlatform(Win32Platform& real, const PetState& pet, std::FILE* trace, std::optional<std::uint64_t> seed)
      : real_(real), pet_(pet), trace_(trace), seed_(seed) {}

  std::uint64_t ClockSeed() override;
  void SetMainCaption(std::u16string_view caption) override;
  void SetMainIcon(int eggIconIndex) override;
  void SetMainWidthTwips(int twips) override;
  void SetMainHeightTwips(int twips) override;
  void SetMainTopTwips(int twips) override;
  void SetMainLeftTwips(int twips) override;
  void UnloadMainForm() override;
  void EndProgram() override;
  void PlayWave(std::u16string& fileName) override;
  void ShowMessageBox(std::u16string_view text, std::u16string_view title) override;
  void LoadBirthWindow() override;
  void SetBirthLabelText(BirthLabel label, std::u16string_view text) override;
  void SetBirthPicture(int outcomeIndex) override;
  void SetBirthPictureToolTip(std::u16string_view text) override;
  void ShowBirthWindow() override;

  // Writes one line: the words given, then a newline; flushed at once.
  void Line(const std::string& text);

 private:
  Win32Platform& real_;
  const PetState& pet_;
  std::FILE* trace_;
  std::optional<std::uint64_t> seed_;
  int ticks_ = 0;
};

}  // namespace punitama::win32
