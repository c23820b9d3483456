#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image.h"

namespace punitama::artgen {

constexpr int kEggIconCount = 10;
constexpr int kEggPictureCount = 20;

// The command glyphs, in command order (1 warm .. 5 stroke), each one icon file
// with a hand-drawn image per taskbar size.
inline constexpr const char* kGlyphStems[] = {"glyph_warm", "glyph_water", "glyph_walk", "glyph_sing",
                                              "glyph_stroke"};
inline constexpr int kGlyphSizes[] = {16, 20, 24, 28, 32};

struct PictureEntry {
  int index = 0;
  int paletteSize = 0;
  std::uint32_t backdrop = 0;
};

// pictures.txt: one line per outcome picture, "index palette backdrop", '#' starts a comment.
std::vector<PictureEntry> ReadPictureTable(const std::string& text, const std::string& name);

struct ArtFile {
  std::string path;  // relative to the output folder, e.g. "icons/emblem.ico"
  Bytes bytes;
};

// Every final file, produced from the sources in `srcDir`.
std::vector<ArtFile> BuildArt(const std::filesystem::path& srcDir);

void WriteArt(const std::vector<ArtFile>& files, const std::filesystem::path& outDir);

// The paths under `outDir` that are missing or differ from `files`.
std::vector<std::string> CheckArt(const std::vector<ArtFile>& files, const std::filesystem::path& outDir);

Bytes ReadBytes(const std::filesystem::path& path);

}  // namespace punitama::artgen
