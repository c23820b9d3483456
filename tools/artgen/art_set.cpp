#include "art_set.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "gif.h"
#include "ico.h"
#include "xpm.h"

namespace punitama::artgen {
namespace {

std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

std::string ReadText(const std::filesystem::path& path) {
  Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ArtError(path.string() + ": cannot open");
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<PictureEntry> ReadPictureTable(const std::string& text, const std::string& name) {
  std::vector<PictureEntry> table;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string index;
    if (!(fields >> index)) continue;
    const std::string where = name + ":" + std::to_string(lineNumber);
    PictureEntry spec;
    std::string backdrop;
    std::string extra;
    try {
      spec.index = std::stoi(index);
      if (!(fields >> spec.paletteSize >> backdrop) || (fields >> extra) || backdrop.size() != 6) {
        throw ArtError(where + ": expected \"index palette RRGGBB\"");
      }
      std::size_t used = 0;
      spec.backdrop = static_cast<std::uint32_t>(std::stoul(backdrop, &used, 16));
      if (used != 6) throw ArtError(where + ": bad backdrop \"" + backdrop + "\"");
    } catch (const std::logic_error&) {
      throw ArtError(where + ": expected \"index palette RRGGBB\"");
    }
    if (spec.index != static_cast<int>(table.size())) {
      throw ArtError(where + ": expected picture " + std::to_string(table.size()));
    }
    table.push_back(spec);
  }
  if (table.size() != kEggPictureCount) {
    throw ArtError(name + ": " + std::to_string(table.size()) + " pictures, expected " +
                   std::to_string(kEggPictureCount));
  }
  return table;
}

std::vector<ArtFile> BuildArt(const std::filesystem::path& srcDir) {
  std::vector<ArtFile> files;
  auto icon = [&](const std::string& stem) {
    const std::filesystem::path source = srcDir / (stem + ".xpm");
    Image image = ReadXpm(ReadText(source), source.string());
    files.push_back({"icons/" + stem + ".ico", EncodeIco(image, source.string())});
  };
  icon("emblem");
  for (int k = 0; k < kEggIconCount; ++k) icon("egg_icon_" + std::to_string(k));

  for (const char* stem : kGlyphStems) {
    std::vector<Image> sizes;
    for (int size : kGlyphSizes) {
      const std::filesystem::path source = srcDir / (std::string(stem) + "_" + std::to_string(size) + ".xpm");
      Image image = ReadXpm(ReadText(source), source.string());
      if (image.width != size || image.height != size) {
        throw ArtError(source.string() + ": must be " + std::to_string(size) + " x " + std::to_string(size));
      }
      sizes.push_back(std::move(image));
    }
    files.push_back({"icons/" + std::string(stem) + ".ico", EncodeIcoSizes(sizes, stem)});
  }

  const std::filesystem::path tablePath = srcDir / "pictures.txt";
  for (const PictureEntry& spec : ReadPictureTable(ReadText(tablePath), tablePath.string())) {
    const std::string stem = "egg_" + TwoDigits(spec.index);
    const std::filesystem::path source = srcDir / (stem + ".xpm");
    const std::string name = source.string();
    Image image = ReadXpm(ReadText(source), name);
    if (image.width != 64 || image.height != 64) throw ArtError(name + ": a picture must be 64 x 64");
    Bytes gif = EncodeGif(image, spec.paletteSize, spec.backdrop, name);
    // Read it back: what ships must be what was drawn.
    DecodedGif decoded = DecodeGif(gif, name);
    if (decoded.image.pixels != image.pixels || decoded.paletteSize != spec.paletteSize) {
      throw ArtError(name + ": the encoded GIF does not read back as drawn");
    }
    files.push_back({"pictures/" + stem + ".gif", std::move(gif)});
  }
  return files;
}

void WriteArt(const std::vector<ArtFile>& files, const std::filesystem::path& outDir) {
  for (const ArtFile& file : files) {
    const std::filesystem::path path = outDir / file.path;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) throw ArtError(path.string() + ": cannot write");
  }
}

std::vector<std::string> CheckArt(const std::vector<ArtFile>& files, const std::filesystem::path& outDir) {
  std::vector<std::string> stale;
  for (const ArtFile& file : files) {
    const std::filesystem::path path = outDir / file.path;
    if (!std::filesystem::exists(path) || ReadBytes(path) != file.bytes) stale.push_back(file.path);
  }
  return stale;
}

}  // namespace punitama::artgen
