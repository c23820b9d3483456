// Drives PlayWave from a small script on the command line, for the tests that
// must watch a real backend from outside (what it prints, what it plays):
//   play NAME       one PlayWave call; it must return within the time limit
//                   and leave the name as it was
//   wait MS         lets the cue sound (the event loop runs meanwhile)
//   copy FROM TO    replaces a file in the working directory
//   lock NAME       (Windows) holds NAME open with no sharing, so that nobody
//                   else can read it
// Prints nothing itself. Exit status: 0 all well, 2 bad script, 3 a call too
// slow, 4 a name changed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "sound/se_wav.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#endif

namespace {

// Generous: a call that waited for the file or the device would take far longer.
// Wine's winmm opens its audio device within the first call, which alone
// takes a few hundred milliseconds.
#ifdef _WIN32
constexpr auto kCallLimit = std::chrono::milliseconds(1000);
#else
constexpr auto kCallLimit = std::chrono::milliseconds(100);
#endif

void Wait(int milliseconds) {
#ifdef _WIN32
  Sleep(static_cast<DWORD>(milliseconds));
#else
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  QCoreApplication app(argc, argv);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasOperand = i + 1 < args.size();
    if (args[i] == "play" && hasOperand) {
      const std::string& name = args[++i];
      std::u16string fileName(name.begin(), name.end());
      const std::u16string before = fileName;
      const auto start = std::chrono::steady_clock::now();
      punitama::SE_WAV::PlayWave(fileName);
      if (std::chrono::steady_clock::now() - start > kCallLimit && status == 0) {
        status = 3;
      }
      if (fileName != before) {
        status = 4;
      }
    } else if (args[i] == "wait" && hasOperand) {
      Wait(std::atoi(args[++i].c_str()));
    } else if (args[i] == "copy" && i + 2 < args.size()) {
      std::error_code error;
      std::filesystem::copy_file(args[i + 1], args[i + 2], std::filesystem::copy_options::overwrite_existing,
                                 error);
      if (error) {
        return 2;
      }
      i += 2;
#ifdef _WIN32
    } else if (args[i] == "lock" && hasOperand) {
      // Kept open until the process ends.
      HANDLE file = CreateFileA(args[++i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        return 2;
      }
#endif
    } else {
      return 2;
    }
  }
  // Ends the way the game does, at once and without waiting for a cue still
  // sounding; the sound layer's shutdown at a normal return is not what this
  // probe is about.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
