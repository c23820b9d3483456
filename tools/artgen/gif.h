#pragma once

#include <string>

#include "image.h"

namespace punitama::artgen {

// A GIF89a with one non-interlaced full frame and a global colour table of exactly
// `paletteSize` entries (a power of two): the backdrop first, then the image's colours
// in their source order, the rest black. The screen's background index names the backdrop.
// No extension blocks, so nothing is transparent and nothing animates.
Bytes EncodeGif(const Image& image, int paletteSize, std::uint32_t backdrop, const std::string& name);

struct DecodedGif {
  Image image;
  int paletteSize = 0;
  std::uint32_t background = 0;
};

// Reads the first frame of a GIF through giflib.
DecodedGif DecodeGif(const Bytes& bytes, const std::string& name);

}  // namespace punitama::artgen
