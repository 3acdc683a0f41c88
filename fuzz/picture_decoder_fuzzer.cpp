// Fuzz target: arbitrary bytes read as a raster picture, by the decoder
// their first bytes choose (imageread/picturedecoder.h: decoderFor), as the
// file list, the preview and the export read it:
// - the facts from its headers (rasterFacts, from the decoder's header():
//   our own reader for a JPEG, libpng, giflib or libtiff's headers,
//   ImageMagick's for BMP, PSD and the other TIFFs);
// - the whole picture as the decoder hands it on (decode());
// - its picture for the screen (rasterScreenPicture, through the decoder's
//   screenPicture());
// - its image XObject in an output PDF (makeRasterImage), which decodes it
//   again, or passes a JPEG's bytes through once they have decoded sound.
// The whole picture is decoded within a budget of 64 MB, and the preview's
// and the export's pictures, which are made within the full budget, are made
// only of a picture that fits in it: a few bytes can promise a picture as
// large as the full budget allows (a GIF screen of 4230 x 65292 pixels round
// a frame of a few), which is no fault but takes a minute under the
// sanitizers; what such pictures cost is the benches' matter. The refusals
// before anything is allocated (a picture the file's bytes cannot fill, or
// one past the budget) are reached all the same.
// Promises checked: no crash, no sanitizer report, a refusal is an
// ImageRefusal (the decoders throw nothing else); a decoded picture holds
// exactly its samples (width × height × components, 8 or 16 bits; alpha one
// sample a pixel or none); what the headers tell of the size is what is
// decoded, shown and placed, and a picture decoded, shown or placed has
// headers that tell it.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "imageread/decodedpicture.h"
#include "imageread/imagerefusal.h"
#include "imageread/picturedecoder.h"
#include "imageread/pictureformat.h"
#include "imageread/rasterfacts.h"
#include "standin/export/rasterimages.h"

using namespace plakato;
using namespace plakato::imageread;

namespace {

// The picture as a decoder hands it on holds exactly its samples.
void checkPicture(const DecodedPicture& picture) {
  if (picture.width < 1 || picture.height < 1) __builtin_trap();
  if (picture.components != 1 && picture.components != 3 && picture.components != 4) __builtin_trap();
  if (picture.bits != 8 && picture.bits != 16) __builtin_trap();
  const size_t pixels = size_t(picture.width) * size_t(picture.height);
  const size_t sample = size_t(picture.bits / 8);
  if (picture.samples.size() != pixels * size_t(picture.components) * sample) __builtin_trap();
  if (!picture.alpha.empty() && picture.alpha.size() != pixels * sample) __builtin_trap();
  if (picture.orientation < 1 || picture.orientation > 8) __builtin_trap();
  if (!(picture.dpiX >= 0) || !(picture.dpiY >= 0)) __builtin_trap();
}

// What a call gives, or nothing when it refuses the picture. Anything but
// an ImageRefusal goes on up: a finding.
template <typename Call>
auto unlessRefused(Call call) -> std::optional<decltype(call())> {
  try {
    return call();
  } catch (const ImageRefusal&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<PictureFormat> format = pictureFormatOf(bytes);
  if (!format) return 0;  // not read as a picture

  // The decoder the table chooses: one of its format, or a refusal.
  const std::optional<std::unique_ptr<PictureDecoder>> decoder = unlessRefused([&] { return decoderFor(bytes); });
  if (decoder && (!*decoder || (*decoder)->format() != *format)) __builtin_trap();

  // The facts the file list and the placing read, from the headers.
  const std::optional<RasterFacts> facts = rasterFacts(bytes);
  if (facts && (!decoder || facts->pixels.width() < 1 || facts->pixels.height() < 1 || facts->orientation < 1 ||
                facts->orientation > 8 || !(facts->dpiX > 0) || !(facts->dpiY > 0))) {
    __builtin_trap();
  }
  if (!decoder) return 0;
  PictureDecoder& reader = **decoder;
  const std::optional<PictureHeader> header = unlessRefused([&] { return reader.header(); });
  if (bool(header) != bool(facts) || (header && header->pixels != facts->pixels)) __builtin_trap();

  // The whole picture: exactly its samples, the size the headers tell.
  constexpr DecodeLimits kFuzzLimits{qint64(64) << 20};
  const std::optional<QSize> decoded = unlessRefused([&] {
    const DecodedPicture picture = decoderFor(bytes, kFuzzLimits)->decode();
    checkPicture(picture);
    return QSize(picture.width, picture.height);
  });
  if (decoded && (!facts || *decoded != facts->pixels)) __builtin_trap();
  if (!decoded) return 0;

  // The preview's picture, small.
  const std::optional<RasterScreenPicture> screen = rasterScreenPicture(bytes, QSize(64, 64));
  if (screen) {
    if (screen->picture.isNull() || screen->picture.width() > 64 || screen->picture.height() > 64) __builtin_trap();
    if (!facts || screen->facts.pixels != facts->pixels) __builtin_trap();
  }

  // The export's image.
  QPDF output;
  output.emptyPDF();
  const std::optional<standin::RasterImage> image =
      unlessRefused([&] { return standin::makeRasterImage(output, bytes); });
  if (image) {
    QPDFObjectHandle stream = image->image;
    QPDFObjectHandle dictionary = stream.getDict();
    const QSize placed(int(dictionary.getKey("/Width").getIntValueAsInt()),
                       int(dictionary.getKey("/Height").getIntValueAsInt()));
    if (placed.width() < 1 || placed.height() < 1) __builtin_trap();
    if (!facts || placed != facts->pixels) __builtin_trap();
    if (!(image->naturalSize.width() > 0) || !(image->naturalSize.height() > 0)) __builtin_trap();
  }
  return 0;
}
