#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace punitama::artgen {

// Any fault in a source or a final file; the message names the file and the place.
class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 0xRRGGBB per pixel, row by row from the top left; kTransparent lies outside RGB.
constexpr std::uint32_t kTransparent = 0xFFFFFFFFu;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // Colours in the order the source defines them, so outputs do not depend on hashing.
  std::vector<std::uint32_t> colourOrder;

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

using Bytes = std::vector<std::uint8_t>;

}  // namespace punitama::artgen
