// The JPEG decoder of Windows builds made where no libjpeg for the target exists: the Windows
// Imaging Component, which every Windows since XP SP3 (and Wine) has. It keeps the promises of
// the libjpeg decoder: 24-bit RGB out, an empty Bitmap and a reason for anything it cannot
// decode, and no picture larger than kMaxJpegSide a side.
#include <windows.h>
#include <wincodec.h>

#include <utility>

#include "platform/image/JpegDecoder.h"

namespace {

// Holds one COM reference and releases it.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T** Out() { return &pointer_; }
  T* operator->() const { return pointer_; }
  T* Get() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

// COM for the calling thread, for as long as the decoding takes.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  // A thread already in another apartment can still create the in-process factory.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

Bitmap Fail(std::string& failure, const char* why) {
  failure = why;
  return {};
}

void SwapRedAndBlue(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);
}

}  // namespace

Bitmap DecodeJpeg(std::span<const uint8_t> bytes) {
  std::string ignored;
  return DecodeJpeg(bytes, ignored);
}

Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string& failure) {
  failure.clear();
  if (bytes.empty() || bytes.size() > MAXDWORD) return Fail(failure, "no JPEG data");
  const ComScope com;
  if (!com.Usable()) return Fail(failure, "COM is not available");

  ComRef<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())))) {
    return Fail(failure, "the imaging component is not available");
  }
  ComRef<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size())))) {
    return Fail(failure, "cannot read the picture from memory");
  }
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out()))) {
    return Fail(failure, "not a picture");
  }
  GUID container{};
  if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatJpeg) {
    return Fail(failure, "not a JPEG picture");
  }
  ComRef<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(&width, &height))) {
    return Fail(failure, "the picture has no readable frame");
  }
  if (width == 0 || height == 0 || width > kMaxJpegSide || height > kMaxJpegSide) {
    return Fail(failure, "the picture's size is out of range");
  }
  ComRef<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return Fail(failure, "the picture cannot be turned into 24-bit colour");
  }
  Bitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(height);
  bitmap.rgb.resize(static_cast<size_t>(width) * height * 3);
  const UINT stride = width * 3;
  if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(bitmap.rgb.size()),
                                   bitmap.rgb.data()))) {
    return Fail(failure, "the picture's data is damaged");
  }
  SwapRedAndBlue(bitmap.rgb);
  return bitmap;
}
