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

// Rows of a bitmap are padded to whole 32-bit words.
std::uint32_t RowBytes(int bits) { return static_cast<std::uint32_t>((bits + 31) / 32 * 4); }

std::uint32_t ImageBytes(int size) {
  return 40 + static_cast<std::uint32_t>(size) * (RowBytes(size * 24) + RowBytes(size));
}

// The bitmap header and pixels of one square image.
void PutImage(Bytes& out, const Image& image) {
  const int size = image.width;
  const std::uint32_t colourRow = RowBytes(size * 24);
  const std::uint32_t maskRow = RowBytes(size);
  // The height counts colour and mask together.
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(size * 2));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(size) * (colourRow + maskRow));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t rgb = image.At(x, y);
      if (rgb == kTransparent) rgb = 0;
      out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
      out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
      out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(size) * 3; pad < colourRow; ++pad) out.push_back(0);
  }
  for (int y = size - 1; y >= 0; --y) {
    // Most significant bit first: the leftmost pixel is the top bit of the first byte.
    Bytes row(maskRow, 0);
    for (int x = 0; x < size; ++x) {
      if (image.At(x, y) == kTransparent)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

Bytes EncodeIco(const Image& image, const std::string& name) {
  if (image.width != 32 || image.height != 32) {
    throw ArtError(name + ": an icon must be 32 x 32, not " + std::to_string(image.width) + " x " +
                   std::to_string(image.height));
  }
  return EncodeIcoSizes({image}, name);
}

Bytes EncodeIcoSizes(const std::vector<Image>& images, const std::string& name) {
  if (images.empty()) throw ArtError(name + ": an icon needs an image");
  int previous = 0;
  for (const Image& image : images) {
    if (image.width != image.height || image.width < 1 || image.width > 255) {
      throw ArtError(name + ": icon images must be square, 1 to 255 pixels, not " +
                     std::to_string(image.width) + " x " + std::to_string(image.height));
    }
    if (image.width <= previous) throw ArtError(name + ": icon sizes must grow, smallest first");
    previous = image.width;
  }
  Bytes out;
  // Header: reserved, type 1 (icon), the number of images.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // Directory: size, no palette, 1 plane, 24 bits, byte count, offset.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const Image& image : images) {
    out.push_back(static_cast<std::uint8_t>(image.width));
    out.push_back(static_cast<std::uint8_t>(image.height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, ImageBytes(image.width));
    Put32(out, offset);
    offset += ImageBytes(image.width);
  }
  for (const Image& image : images) PutImage(out, image);
  return out;
}

}  // namespace punitama::artgen
