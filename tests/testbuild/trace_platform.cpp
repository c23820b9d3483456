/*
 * Writes operations and events to the trace while passing them on. Operations come from the game
 * and go to inner_; events come back through events_, which logs them before the game reacts, so
 * that a key's line stands above the cue and caption it causes. Operations are mostly logged once
 * done, but EndProgram, PlayWave and ShowMessageBox write a line first. With a read-back, the
 * setters whose effect it can tell add a read line.
 */
#include "tests/testbuild/trace_platform.h"

#include "ui/cues.h"
#include "ui/utf8.h"

namespace punitama {

TracePlatform::TracePlatform(Platform& inner, std::FILE* out, std::uint64_t seed, TraceReadBack* readBack)
    : ForwardingPlatform(inner),
      out_(out),
      seed_(seed),
      readBack_(readBack),
      events_(*this),
      start_(std::chrono::steady_clock::now()) {}

void TracePlatform::Line(std::string_view text) {
  // Counted on the steady clock from the constructor, so a change of the system's time does not
  // disturb it.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
          .count();
  const std::string line = std::to_string(ms) + ' ' + std::string(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void TracePlatform::Read(std::string_view what, const std::string& words) {
  // A read-back that cannot tell gives the empty text, and then there is no read line at all
  // rather than an empty one.
  if (!words.empty()) Line("read " + std::string(what) + ' ' + words);
}

void TracePlatform::Events::Timer() {
  trace_.Line("tick " + std::to_string(++ticks_));
  ForwardingEvents::Timer();
}

void TracePlatform::Events::KeyDown(std::int16_t keyCode) {
  trace_.Line("key " + std::to_string(keyCode));
  ForwardingEvents::KeyDown(keyCode);
}

void TracePlatform::Events::TanjyouFormQueryUnload() {
  trace_.Line("query-unload");
  ForwardingEvents::TanjyouFormQueryUnload();
}

void TracePlatform::Events::SessionEnding() {
  trace_.Line("session-end");
  ForwardingEvents::SessionEnding();
}

void TracePlatform::CreateMainForm(FormEvents& events, std::u16string_view caption) {
  // The game's receiver is set before the desktop gets events_, so that an event fired during
  // creation has somewhere to go.
  events_.Forward(events);
  inner_.CreateMainForm(events_, caption);
  Line("create");
  if (readBack_ != nullptr) {
    Read("caption", readBack_->MainCaption());
    Read("icon", readBack_->MainIcons());
  }
  // Load's first step, which asks the desktop nothing.
  Line("seed " + std::to_string(seed_));
}

void TracePlatform::StartTimer1(int intervalMs) {
  inner_.StartTimer1(intervalMs);
  Line("timer " + std::to_string(intervalMs));
}

void TracePlatform::ShowMainForm() {
  inner_.ShowMainForm();
  Line("show");
}

int TracePlatform::RunEventLoop() {
  const int status = inner_.RunEventLoop();
  Line("exit " + std::to_string(status));
  return status;
}

void TracePlatform::SetMainCaption(std::u16string_view caption) {
  inner_.SetMainCaption(caption);
  Line("caption " + ToUtf8(caption));
  if (readBack_ != nullptr) Read("caption", readBack_->MainCaption());
}

void TracePlatform::SetMainIcon(int eggIconIndex) {
  inner_.SetMainIcon(eggIconIndex);
  Line("icon " + std::to_string(eggIconIndex));
  if (readBack_ != nullptr) Read("icon", readBack_->MainIcons());
}

void TracePlatform::SetMainWidthTwips(int twips) {
  inner_.SetMainWidthTwips(twips);
  Line("width " + std::to_string(twips));
}

void TracePlatform::SetMainHeightTwips(int twips) {
  inner_.SetMainHeightTwips(twips);
  Line("height " + std::to_string(twips));
}

void TracePlatform::SetMainTopTwips(int twips) {
  inner_.SetMainTopTwips(twips);
  Line("top " + std::to_string(twips));
}

void TracePlatform::SetMainLeftTwips(int twips) {
  inner_.SetMainLeftTwips(twips);
  Line("left " + std::to_string(twips));
  // The game's start-up sets width, height, top and left in this order, so one reading after the
  // last covers all four.
  if (readBack_ != nullptr) Read("place", readBack_->MainPlace());
}

void TracePlatform::UnloadMainForm() {
  inner_.UnloadMainForm();
  Line("unload");
}

void TracePlatform::EndProgram() {
  // Logged first, because the program may be gone once the call below is made.
  Line("end");
  inner_.EndProgram();
}

void TracePlatform::PlayWave(std::u16string& fileName) {
  // The name is copied into the line before the desktop gets it, as PlayWave takes it by a
  // reference it may write through.
  std::string line = "cue " + ToUtf8(fileName);
  if (pet_ != nullptr && fileName == kCueRequestRaised)
    line += " request " + std::to_string(pet_->RequestType);
  Line(line);
  inner_.PlayWave(fileName);
}

void TracePlatform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  // The desktop's call lasts until the box is closed, so ticks that arrive meanwhile have their
  // lines between box-open and box-closed. Without a watched pet the score is left out.
  Line(pet_ != nullptr ? "box-open score " + std::to_string(pet_->CareScore) : std::string("box-open"));
  inner_.ShowMessageBox(text, title);
  Line("box-closed");
}

void TracePlatform::LoadBirthWindow() {
  inner_.LoadBirthWindow();
  Line("birth-load");
}

void TracePlatform::SetBirthLabelText(punitama::BirthLabel label, std::u16string_view text) {
  inner_.SetBirthLabelText(label, text);
  const std::string name = "label" + std::to_string(static_cast<int>(label));
  Line(name + ' ' + ToUtf8(text));
  if (readBack_ != nullptr) Read(name, readBack_->BirthLabelText(label));
}

void TracePlatform::SetBirthPicture(int outcomeIndex) {
  inner_.SetBirthPicture(outcomeIndex);
  Line("picture " + std::to_string(outcomeIndex));
}

void TracePlatform::SetBirthPictureToolTip(std::u16string_view text) {
  inner_.SetBirthPictureToolTip(text);
  Line("tooltip " + ToUtf8(text));
  if (readBack_ != nullptr) Read("tooltip", readBack_->BirthToolTip());
}

void TracePlatform::ShowBirthWindow() {
  inner_.ShowBirthWindow();
  Line("birth-shown");
}

}  // namespace punitama
