// The game with a chosen seed, a chosen tick and a trace of what the windows
// did, for the end-to-end tests. Never installed.
//
//   punitama-testbuild [--seed N] [--tick-ms MS] [--trace FILE]

#include <cstdio>
#include <string>
#include <vector>

#include "tests/testbuild/qt/qt_trace.h"
#include "tests/testbuild/test_build.h"
#include "ui/qt/qt_platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto options = punitama::ParseTestBuildOptions(args);
  if (!options) {
    std::fputs("usage: punitama-testbuild [--seed N] [--tick-ms MS] [--trace FILE]\n", stderr);
    return 2;
  }
  std::FILE* trace = nullptr;
  if (!options->tracePath.empty()) {
    trace = std::fopen(options->tracePath.c_str(), "we");
    if (trace == nullptr) {
      std::perror(options->tracePath.c_str());
      return 2;
    }
  }
  int qtArgc = 1;
  const auto app = punitama::qt::MakeApplication(qtArgc, argv);
  punitama::qt::QtPlatform platform;
  punitama::qt::QtTraceReadBack readBack(platform);
  const int status = punitama::RunTestBuild(platform, *options, trace, &readBack);
  if (trace != nullptr) std::fclose(trace);
  return status;
}
