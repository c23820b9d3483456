#pragma once
// The dummy desktop: records every platform call as a line of text, so the
// window logic and the hatch run headless in tests. Hooks let a test act at a
// given moment, for instance deliver ticks while the hatch box is open.

#include <functional>
#include <string>
#include <vector>

#include "ui/platform.h"

namespace punitama {

class DummyPlatform : public Platform {
 public:
  void CreateMainForm(FormEvents& formEvents, std::u16string_view text) override;
  void StartTimer1(int intervalMs) override;
  void ShowMainForm() override;
  int RunEventLoop() override;
  void SetMainCaption(std::u16string_view text) override;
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

  // Every call, in order, as "Operation(argument)" in UTF-8.
  std::vector<std::string> calls;
  // Runs inside ShowMessageBox, as if the box's modal loop delivered events.
  std::function<void()> whileMessageBoxOpen;
  // Runs inside RunEventLoop with the events CreateMainForm was given: the
  // player and the clock of a whole run.
  std::function<void(FormEvents&)> whileLoopRuns;
  int loopStatus = 0;
  FormEvents* events = nullptr;

  // The state the calls have left behind.
  std::u16string caption;
  int icon = -1;  // -1: the emblem from creation
  bool mainFormLoaded = true;
  bool birthWindowLoaded = false;
  bool birthWindowShown = false;
  bool ended = false;
  int messageBoxes = 0;
  int openMessageBoxes = 0;
  std::u16string birthLabel2;
  std::u16string birthLabel3;
  int birthPicture = -1;
  std::u16string birthToolTip;
};

}  // namespace punitama
