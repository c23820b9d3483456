#include "ico.h"

namespace punitama::artgen {
namespace {

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

Bytes EncodeIco(const Image& image, const std::string& name) {
  if (image.width != 32 || image.height != 32) {
    throw ArtError(name + ": an icon must be 32 x 32, not " + std::to_string(image.width) + " x " +
                   std::to_string(image.height));
  }
  constexpr std::uint32_t kColourBytes = 32 * 32 * 3;
  constexpr std::uint32_t kMaskBytes = 32 * 4;
  constexpr std::uint32_t kImageBytes = 40 + kColourBytes + kMaskBytes;

  Bytes out;
  out.reserve(kIcoFileSize);
  // Header: reserved, type 1 (icon), one image.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // Directory entry: 32 x 32, no palette, 1 plane, 24 bits, size, offset.
  out.push_back(32);
  out.push_back(32);
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, kImageBytes);
  Put32(out, 6 + 16);
  // Bitmap header: the height counts colour and mask together.
  Put32(out, 40);
  Put32(out, 32);
  Put32(out, 64);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, kColourBytes + kMaskBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; ++x) {
      std::uint32_t rgb = image.At(x, y);
      if (rgb == kTransparent) rgb = 0;
      out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
      out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
      out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
    }
  }
  for (int y = 31; y >= 0; --y) {
    std::uint32_t bits = 0;
    for (int x = 0; x < 32; ++x) {
      if (image.At(x, y) == kTransparent) bits |= 0x80000000u >> x;
    }
    // Most significant bit first: the leftmost pixel is the top bit of the first byte.
    out.push_back(static_cast<std::uint8_t>(bits >> 24));
    out.push_back(static_cast<std::uint8_t>((bits >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  }
  return out;
}

}  // namespace punitama::artgen
