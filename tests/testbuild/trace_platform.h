#pragma once
// The test builds' observer: wraps any desktop and writes one line per
// operation and event, "<ms> <word> [arguments]", flushed at once (EndProgram
// leaves without unwinding). After an operation whose effect the desktop can
// read back, a "read" line says what the window really shows.
//
//   create | seed N | width|height|top|left TWIPS | timer MS | show | exit STATUS
//   tick N | key CODE | query-unload | session-end        (events, before the game sees them)
//   caption TEXT | icon K | cue FILE [request T] | unload | end
//   box-open score S | box-closed | birth-load | label1|label2|label3 TEXT
//   picture I | tooltip TEXT | birth-shown
//   read caption TEXT | read icon egg<K>|emblem|unknown ... | read place L T R B
//   read label2|label3 TEXT | read tooltip TEXT

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "pet/pet_state.h"
#include "tests/testbuild/forwarding_platform.h"

namespace punitama {

// What only a desktop can tell about its own windows, as trace words; the
// empty text when it cannot tell.
class TraceReadBack {
 public:
  virtual ~TraceReadBack() = default;
  virtual std::string MainCaption() { return {}; }
  // One word per icon the window holds (big and small on Win32): "egg<K>",
  // "emblem" or "unknown".
  virtual std::string MainIcons() { return {}; }
  // The outer frame in pixels: left top right bottom.
  virtual std::string MainPlace() { return {}; }
  virtual std::string BirthLabelText(punitama::BirthLabel /*label*/) { return {}; }
  virtual std::string BirthToolTip() { return {}; }
};

class TracePlatform final : public ForwardingPlatform {
 public:
  // `seed`: the run's, which Load seeds the random generator with.
  TracePlatform(Platform& inner, std::FILE* out, std::uint64_t seed, TraceReadBack* readBack = nullptr);

  // The run's counters, for the request type and the score the trace reports.
  void Watch(const PetState& pet) { pet_ = &pet; }
  // Writes one line with the time in front.
  void Line(std::string_view text);

  void CreateMainForm(FormEvents& events, std::u16string_view caption) override;
  void StartTimer1(int intervalMs) override;
  void ShowMainForm() override;
  int RunEventLoop() override;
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

 private:
  class Events final : public ForwardingEvents {
   public:
    explicit Events(TracePlatform& trace) : trace_(trace) {}
    void Timer() override;
    void KeyDown(std::int16_t keyCode) override;
    void TanjyouFormQueryUnload() override;
    void SessionEnding() override;

   private:
    TracePlatform& trace_;
    long ticks_ = 0;
  };

  void Read(std::string_view what, const std::string& words);

  std::FILE* out_;
  std::uint64_t seed_;
  TraceReadBack* readBack_;
  const PetState* pet_ = nullptr;
  Events events_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace punitama
