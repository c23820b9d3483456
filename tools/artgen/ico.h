#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace punitama::artgen {

constexpr std::size_t kIcoFileSize = 3262;

// A single-image 32 x 32 icon: 24-bit colour rows and a 1-bit mask, both bottom row
// first. Transparent pixels get mask bit 1 and colour black, so nothing inverts.
Bytes EncodeIco(const Image& image, const std::string& name);

// One icon file holding several square sizes of the same drawing, smallest
// first, each laid out as above; the system picks the size it needs.
Bytes EncodeIcoSizes(const std::vector<Image>& images, const std::string& name);

}  // namespace punitama::artgen
