// The one Win32 probe: it runs inside the same Wine desktop as the program it
// drives, so it sees its windows and its keys reach them.
//   probe MODE REPORT ARGS...
// MODE keys, hatch: the end-to-end scenarios (e2e.cpp); zip: the unpacked
// package (zip.cpp); startup, latency, flood, hold, hatch-play, run and
// hatch with a timeout: the benchmark and the reliability tests (bench.cpp).
// Everything it finds goes to the REPORT file, since programs started on a
// Wine desktop have no stdout.
#include <cwchar>
#include <cwctype>
#include <string>

#include "probe_kit.h"

namespace punitama::probe {
int E2eMain(int argc, wchar_t** argv);
int BenchMain(int argc, wchar_t** argv);
int ZipMain(int argc, wchar_t** argv);
}  // namespace punitama::probe

int wmain(int argc, wchar_t** argv) {
  using namespace punitama::probe;
  if (argc < 3 || !OpenReport(argv[2])) return 2;
  const std::wstring mode = argv[1];
  int result = 2;
  // The end-to-end hatch takes paths (TESTBUILD TRACE BMPDIR); the other a timeout first.
  if (mode == L"keys" || (mode == L"hatch" && argc == 6 && std::iswdigit(argv[3][0]) == 0)) {
    result = E2eMain(argc, argv);
  } else if (mode == L"zip") {
    result = ZipMain(argc, argv);
  } else if (argc >= 4) {
    result = BenchMain(argc, argv);
  } else {
    Say("usage: probe MODE REPORT ARGS...");
  }
  CloseReport();
  return result;
}
