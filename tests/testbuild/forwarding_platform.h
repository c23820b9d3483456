/*
 * Passes calls through in both directions: operations go from the program to an inner platform,
 * events from that platform back to the program's handler. A subclass overrides the few it wants
 * to watch or change and inherits the rest. The two classes are not linked here: events travel
 * straight from the inner platform to the program unless a subclass puts its own events object in
 * between.
 */
#pragma once
// A desktop that passes every operation and event on to another: the base of
// the test builds' decorators, which override only what they add.

#include <string>
#include <string_view>

#include "ui/platform.h"

namespace punitama {

// Stands in for the real handler, which must be set with Forward before the first event arrives,
// since no method checks for null.
class ForwardingEvents : public FormEvents {
 public:
  // Only the address is kept, so `next` must outlive the events; a later call redirects those that
  // follow.
  void Forward(FormEvents& next) { next_ = &next; }
  void Timer() override { next_->Timer(); }
  void KeyDown(std::int16_t keyCode) override { next_->KeyDown(keyCode); }
  void TanjyouFormQueryUnload() override { next_->TanjyouFormQueryUnload(); }
  void SessionEnding() override { next_->SessionEnding(); }

 private:
  FormEvents* next_ = nullptr;
};

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  // The caller's events go on unchanged. To see events too, an override can pass them to Forward
  // on a ForwardingEvents of its own and hand that to the inner platform instead.
  void CreateMainForm(FormEvents& events, std::u16string_view caption) override {
    inner_.CreateMainForm(events, caption);
  }
  void StartTimer1(int intervalMs) override { inner_.StartTimer1(intervalMs); }
  void ShowMainForm() override { inner_.ShowMainForm(); }
  int RunEventLoop() override { return inner_.RunEventLoop(); }
  void SetMainCaption(std::u16string_view caption) override { inner_.SetMainCaption(caption); }
  void SetMainIcon(int eggIconIndex) override { inner_.SetMainIcon(eggIconIndex); }
  void SetMainWidthTwips(int twips) override { inner_.SetMainWidthTwips(twips); }
  void SetMainHeightTwips(int twips) override { inner_.SetMainHeightTwips(twips); }
  void SetMainTopTwips(int twips) override { inner_.SetMainTopTwips(twips); }
  void SetMainLeftTwips(int twips) override { inner_.SetMainLeftTwips(twips); }
  void UnloadMainForm() override { inner_.UnloadMainForm(); }
  void EndProgram() override { inner_.EndProgram(); }
  // The name goes on by reference, so a change the inner platform makes to it reaches the caller.
  void PlayWave(std::u16string& fileName) override { inner_.PlayWave(fileName); }
  void ShowMessageBox(std::u16string_view text, std::u16string_view title) override {
    inner_.ShowMessageBox(text, title);
  }
  void LoadBirthWindow() override { inner_.LoadBirthWindow(); }
  void SetBirthLabelText(BirthLabel label, std::u16string_view text) override {
    inner_.SetBirthLabelText(label, text);
  }
  void SetBirthPicture(int outcomeIndex) override { inner_.SetBirthPicture(outcomeIndex); }
  void SetBirthPictureToolTip(std::u16string_view text) override { inner_.SetBirthPictureToolTip(text); }
  void ShowBirthWindow() override { inner_.ShowBirthWindow(); }

 protected:
  // Not owned: the inner platform must outlive this object. Being a reference, it stays the same
  // one for life.
  Platform& inner_;
};

}  // namespace punitama
