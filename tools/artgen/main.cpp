// artgen: turns the XPM sources in assets/src into the shipped ICO and GIF files.
//   artgen build <src> <out>   writes <out>/icons/*.ico and <out>/pictures/*.gif
//   artgen check <src> <out>   fails when a file in <out> differs from what <src> gives
#include <iostream>
#include <string>

#include "art_set.h"

int main(int argc, char** argv) {
  using namespace punitama::artgen;
  if (argc != 4 || (std::string(argv[1]) != "build" && std::string(argv[1]) != "check")) {
    std::cerr << "usage: artgen build|check <source folder> <output folder>\n";
    return 2;
  }
  try {
    const std::string mode = argv[1];
    std::vector<ArtFile> files = BuildArt(argv[2]);
    if (mode == "build") {
      WriteArt(files, argv[3]);
      std::cout << "artgen: wrote " << files.size() << " files to " << argv[3] << "\n";
      return 0;
    }
    std::vector<std::string> stale = CheckArt(files, argv[3]);
    for (const std::string& path : stale) {
      std::cerr << "artgen: " << path << " does not match its source; run `make art`\n";
    }
    if (stale.empty()) std::cout << "artgen: all " << files.size() << " files match their sources\n";
    return stale.empty() ? 0 : 1;
  } catch (const ArtError& e) {
    std::cerr << "artgen: " << e.what() << "\n";
    return 1;
  }
}
