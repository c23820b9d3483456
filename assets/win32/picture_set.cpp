/*
 * Loads icons and outcome pictures from the module's resources. Icons come straight from
 * LoadImageW; a GIF is found as raw bytes by LoadEggPicture, which keeps COM initialised while
 * Decode turns them into a DIB section. A step that fails yields a null handle.
 */
#include "assets/win32/picture_set.h"

#include <wincodec.h>

#include "assets/asset_ids.h"
#include "assets/win32/dib.h"

namespace punitama::win32 {
namespace {

// RT_RCDATA, spelled wide whatever the UNICODE setting.
const LPCWSTR kRawData = MAKEINTRESOURCEW(10);

// Without LR_SHARED each call makes a new icon, to be freed with DestroyIcon.
HICON LoadIcon32(HINSTANCE instance, int id) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
}

// Owns one COM reference and releases it at scope end. Copying is barred because two owners would
// release the same reference twice.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For creating calls that store a pointer; use it only while empty, or the old reference is lost
  // unreleased.
  T** out() { return &p_; }

 private:
  T* p_ = nullptr;
};

// COM must be initialised on this thread. The references are released on return, before the
// caller's CoUninitialize. The stream reads the bytes in place, so they must stay valid
// throughout.
HBITMAP Decode(const void* data, DWORD size) {
  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.out())))) {
    return nullptr;
  }
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                              decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  UINT width = 0;
  UINT height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return nullptr;

  BITMAPINFO info = TopDownDib32(static_cast<int>(width), static_cast<int>(height));
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Four bytes per pixel need no row padding: a 64 x 64 picture has a stride of 256 and takes
  // 16384 bytes.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

HICON LoadEmblemIcon(HINSTANCE instance) { return LoadIcon32(instance, PUNITAMA_IDI_EMBLEM); }

HICON LoadEggIcon(HINSTANCE instance, int k) { return LoadIcon32(instance, PUNITAMA_IDI_EGG_ICON_0 + k); }

HICON LoadCommandGlyph(HINSTANCE instance, int command, int size) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(PUNITAMA_IDI_GLYPH_1 + command - 1), IMAGE_ICON, size, size, 0));
}

HBITMAP LoadEggPicture(HINSTANCE instance, int i) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(PUNITAMA_IDR_EGG_0 + i), kRawData);
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(instance, resource);
  if (data == nullptr || size == 0) return nullptr;
  // WIC needs COM on this thread; a thread already in another apartment works as well.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HBITMAP bitmap = Decode(data, size);
  // Only a successful CoInitializeEx is balanced, S_FALSE for an already initialised thread
  // included; a refused apartment change must not be.
  if (SUCCEEDED(com)) CoUninitialize();
  return bitmap;
}

}  // namespace punitama::win32
