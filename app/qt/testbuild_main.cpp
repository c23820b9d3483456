// The game with a chosen seed, a chosen tick and a trace of what the windows
// did, for the end-to-end tests. Never installed.
//
//   punitama-testbuild [--seed N] [--tick-ms MS] [--trace FILE]

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/qt/start.h"

namespace {

int traceFd = -1;
const auto startTime = std::chrono::steady_clock::now();

// One line per event, written at once: EndProgram leaves by _exit.
void WriteTrace(std::string_view line) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime)
          .count();
  std::string text = std::to_string(ms) + ' ' + std::string(line) + '\n';
  [[maybe_unused]] const ssize_t written = ::write(traceFd, text.data(), text.size());
}

[[noreturn]] void Usage() {
  std::fputs("usage: punitama-testbuild [--seed N] [--tick-ms MS] [--trace FILE]\n", stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  punitama::QtPlatformOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (arg == "--seed") {
      options.seed = std::strtoull(value, nullptr, 10);
    } else if (arg == "--tick-ms") {
      options.tickMs = std::atoi(value);
      if (options.tickMs <= 0) Usage();
    } else if (arg == "--trace") {
      traceFd = ::open(value, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
      if (traceFd < 0) Usage();
      options.trace = WriteTrace;
    } else {
      Usage();
    }
  }
  int qtArgc = 1;
  return punitama::RunGame(qtArgc, argv, std::move(options));
}
