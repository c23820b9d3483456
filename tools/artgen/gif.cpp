#include "gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace punitama::artgen {
namespace {

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct Reader {
  const Bytes* bytes;
  std::size_t offset;
};

int ReadFromBytes(GifFileType* gif, GifByteType* data, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  std::size_t left = reader->bytes->size() - reader->offset;
  std::size_t n = std::min(left, static_cast<std::size_t>(length));
  std::memcpy(data, reader->bytes->data() + reader->offset, n);
  reader->offset += n;
  return static_cast<int>(n);
}

std::string GifFault(const std::string& name, const char* step, int error) {
  const char* text = GifErrorString(error);
  return name + ": " + step + ": " + (text != nullptr ? text : "giflib error " + std::to_string(error));
}

}  // namespace

Bytes EncodeGif(const Image& image, int paletteSize, std::uint32_t backdrop, const std::string& name) {
  if (paletteSize < 2 || paletteSize > 256 || (paletteSize & (paletteSize - 1)) != 0) {
    throw ArtError(name + ": palette size " + std::to_string(paletteSize) + " is not a power of two 2..256");
  }
  if (std::find(image.pixels.begin(), image.pixels.end(), kTransparent) != image.pixels.end()) {
    throw ArtError(name + ": a picture may not have transparent (None) pixels");
  }
  if (std::find(image.colourOrder.begin(), image.colourOrder.end(), backdrop) == image.colourOrder.end()) {
    throw ArtError(name + ": the backdrop colour is not in the picture");
  }
  std::vector<std::uint32_t> palette{backdrop};
  for (std::uint32_t rgb : image.colourOrder) {
    if (rgb != backdrop) palette.push_back(rgb);
  }
  if (palette.size() > static_cast<std::size_t>(paletteSize)) {
    throw ArtError(name + ": " + std::to_string(palette.size()) + " colours, at most " +
                   std::to_string(paletteSize) + " allowed");
  }
  std::vector<GifColorType> entries(static_cast<std::size_t>(paletteSize), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    entries[i].Red = static_cast<GifByteType>(palette[i] >> 16);
    entries[i].Green = static_cast<GifByteType>((palette[i] >> 8) & 0xFF);
    entries[i].Blue = static_cast<GifByteType>(palette[i] & 0xFF);
  }
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(paletteSize, entries.data()), GifFreeMapObject);
  if (!map) throw ArtError(name + ": out of memory for the colour table");

  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  if (gif == nullptr) throw ArtError(GifFault(name, "EGifOpen", error));
  EGifSetGifVersion(gif, true);
  auto fail = [&](const char* step) {
    int closeError = 0;
    int lastError = gif->Error;
    EGifCloseFile(gif, &closeError);
    throw ArtError(GifFault(name, step, lastError));
  };
  if (EGifPutScreenDesc(gif, image.width, image.height, map->BitsPerPixel, 0, map.get()) != GIF_OK) {
    fail("EGifPutScreenDesc");
  }
  if (EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) != GIF_OK)
    fail("EGifPutImageDesc");
  std::vector<GifPixelType> row(static_cast<std::size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      auto at = std::find(palette.begin(), palette.end(), image.At(x, y));
      row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(at - palette.begin());
    }
    if (EGifPutLine(gif, row.data(), image.width) != GIF_OK) fail("EGifPutLine");
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) throw ArtError(GifFault(name, "EGifCloseFile", error));
  return out;
}

DecodedGif DecodeGif(const Bytes& bytes, const std::string& name) {
  Reader reader{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromBytes, &error);
  if (gif == nullptr) throw ArtError(GifFault(name, "DGifOpen", error));
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> owner(gif, [](GifFileType* g) {
    int closeError = 0;
    DGifCloseFile(g, &closeError);
  });
  if (DGifSlurp(gif) != GIF_OK) throw ArtError(GifFault(name, "DGifSlurp", gif->Error));
  if (gif->ImageCount < 1) throw ArtError(name + ": no frame");
  const SavedImage& frame = gif->SavedImages[0];
  const ColorMapObject* map = frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
  if (map == nullptr) throw ArtError(name + ": no colour table");
  if (frame.ImageDesc.Left != 0 || frame.ImageDesc.Top != 0 || frame.ImageDesc.Width != gif->SWidth ||
      frame.ImageDesc.Height != gif->SHeight) {
    throw ArtError(name + ": the frame does not cover the picture");
  }
  auto rgb = [&](int index) {
    const GifColorType& c = map->Colors[index];
    return (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
  };
  DecodedGif decoded;
  decoded.paletteSize = map->ColorCount;
  decoded.background = gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount
                           ? rgb(gif->SBackGroundColor)
                           : 0;
  decoded.image.width = gif->SWidth;
  decoded.image.height = gif->SHeight;
  const std::size_t count = static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight);
  decoded.image.pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    int index = frame.RasterBits[i];
    if (index >= map->ColorCount) throw ArtError(name + ": pixel index outside the colour table");
    decoded.image.pixels.push_back(rgb(index));
  }
  return decoded;
}

}  // namespace punitama::artgen
