/*
 * Turns each platform operation into a line in `calls` and, for some, a field holding the latest
 * state, so a test can check both the order of the calls and what they left behind. Nothing
 * happens by itself: events arrive only when a test's hook sends them, from inside the event loop
 * or an open message box. The loop's hook gets the events handed over when the main form was
 * created, so that call has to come first.
 */
#include "tests/testbuild/dummy_platform.h"

#include "ui/utf8.h"

namespace punitama {

// The text is copied into `caption`, but of the events only the address is kept: the object must
// live as long as a hook may use it.
void DummyPlatform::CreateMainForm(FormEvents& formEvents, std::u16string_view text) {
  calls.push_back("CreateMainForm(" + ToUtf8(text) + ")");
  events = &formEvents;
  caption = text;
}

// No clock starts here; the interval is only recorded.
void DummyPlatform::StartTimer1(int intervalMs) {
  calls.push_back("StartTimer1(" + std::to_string(intervalMs) + ")");
}

void DummyPlatform::ShowMainForm() { calls.emplace_back("ShowMainForm()"); }

int DummyPlatform::RunEventLoop() {
  calls.emplace_back("RunEventLoop()");
  // `events` is dereferenced only when a hook is set; without one the loop ends at once with
  // `loopStatus`.
  if (whileLoopRuns) whileLoopRuns(*events);
  return loopStatus;
}

void DummyPlatform::SetMainCaption(std::u16string_view text) {
  calls.push_back("SetMainCaption(" + ToUtf8(text) + ")");
  caption = text;
}

void DummyPlatform::SetMainIcon(int eggIconIndex) {
  calls.push_back("SetMainIcon(" + std::to_string(eggIconIndex) + ")");
  icon = eggIconIndex;
}

void DummyPlatform::SetMainWidthTwips(int twips) {
  calls.push_back("SetMainWidthTwips(" + std::to_string(twips) + ")");
}
void DummyPlatform::SetMainHeightTwips(int twips) {
  calls.push_back("SetMainHeightTwips(" + std::to_string(twips) + ")");
}
void DummyPlatform::SetMainTopTwips(int twips) {
  calls.push_back("SetMainTopTwips(" + std::to_string(twips) + ")");
}
void DummyPlatform::SetMainLeftTwips(int twips) {
  calls.push_back("SetMainLeftTwips(" + std::to_string(twips) + ")");
}

// Only the flag changes; no event is sent back to the form.
void DummyPlatform::UnloadMainForm() {
  calls.emplace_back("UnloadMainForm()");
  mainFormLoaded = false;
}

// Unlike a real end of the program this returns, so the caller's next statements still run.
void DummyPlatform::EndProgram() {
  calls.emplace_back("EndProgram()");
  ended = true;
}

void DummyPlatform::PlayWave(std::u16string& fileName) {
  calls.push_back("PlayWave(" + ToUtf8(fileName) + ")");
}

// The hook may open another box before this one closes, which is why the open boxes are counted:
// two nested ones give 2, and 0 again at the end. Whatever the hook calls is recorded between this
// box's line and its "MessageBoxClosed()".
void DummyPlatform::ShowMessageBox(std::u16string_view text, std::u16string_view title) {
  calls.push_back("ShowMessageBox(" + ToUtf8(text) + "|" + ToUtf8(title) + ")");
  ++messageBoxes;
  ++openMessageBoxes;
  if (whileMessageBoxOpen) whileMessageBoxOpen();
  --openMessageBoxes;
  calls.emplace_back("MessageBoxClosed()");
}

void DummyPlatform::LoadBirthWindow() {
  calls.emplace_back("LoadBirthWindow()");
  birthWindowLoaded = true;
}

void DummyPlatform::SetBirthLabelText(BirthLabel label, std::u16string_view text) {
  calls.push_back("SetBirthLabelText(" + std::to_string(static_cast<int>(label)) + "|" + ToUtf8(text) + ")");
  // The text of any other label is found only in `calls`.
  if (label == BirthLabel::Label2) birthLabel2 = text;
  if (label == BirthLabel::Label3) birthLabel3 = text;
}

void DummyPlatform::SetBirthPicture(int outcomeIndex) {
  calls.push_back("SetBirthPicture(" + std::to_string(outcomeIndex) + ")");
  birthPicture = outcomeIndex;
}

void DummyPlatform::SetBirthPictureToolTip(std::u16string_view text) {
  calls.push_back("SetBirthPictureToolTip(" + ToUtf8(text) + ")");
  birthToolTip = text;
}

void DummyPlatform::ShowBirthWindow() {
  calls.emplace_back("ShowBirthWindow()");
  birthWindowShown = true;
}

}  // namespace punitama
