// Fuzz target: arbitrary bytes read as a raster picture, by the kind their
// first bytes tell (pdfread/contentkind.h), as the file list, the preview and
// the export read it:
// - the facts from its headers (rasterFacts: for a JPEG its own header
//   reader, readJpegHeader; libpng, giflib or libtiff's headers; Magick++
//   for BMP, PSD and the other TIFFs);
// - its picture for the screen (rasterScreenPicture), decoded by the decoder
//   the export reads it with;
// - its image XObject in an output PDF (makeRasterImage), which decodes it
//   again, or passes a JPEG's bytes through;
// - for PNG, GIF and the TIFFs, the format's own decoder (decodePng,
//   decodeGif, decodeTiff) by itself.
// Promises checked: no crash, no sanitizer report, a refusal is an
// ImageRefusal (the decoders throw nothing else); a decoded picture holds
// exactly its samples (width × height × components, 8 or 16 bits; alpha one
// sample a pixel or none); what the headers tell of the size is what is
// decoded and placed.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "standin/export/decodedpicture.h"
#include "standin/export/gifdecoder.h"
#include "standin/export/imagerefusal.h"
#include "standin/export/pngdecoder.h"
#include "standin/export/rasterfacts.h"
#include "standin/export/rasterimages.h"
#include "standin/export/sourcefiles.h"
#include "standin/export/tiffdecoder.h"

using namespace plakato;
using namespace plakato::standin;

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
}

// A decoder by itself: a picture that holds its samples, or a refusal.
template <typename Decode>
std::optional<QSize> decodedSize(Decode decode) {
  try {
    const DecodedPicture picture = decode();
    checkPicture(picture);
    return QSize(picture.width, picture.height);
  } catch (const ImageRefusal&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const ContentKind kind = sniffContentKind(bytes);
  switch (kind) {
    case ContentKind::Jpeg:
    case ContentKind::Png:
    case ContentKind::Gif:
    case ContentKind::Bmp:
    case ContentKind::Tiff:
    case ContentKind::Psd: break;
    default: return 0;  // not read as a picture
  }

  const std::optional<RasterFacts> facts = rasterFacts(bytes, kind);
  if (facts && (facts->pixels.width() < 1 || facts->pixels.height() < 1 || facts->orientation < 1 ||
                facts->orientation > 8 || !(facts->dpiX > 0) || !(facts->dpiY > 0))) {
    __builtin_trap();
  }

  // The format's own decoder by itself.
  std::optional<QSize> decoded;
  if (kind == ContentKind::Png) decoded = decodedSize([&] { return decodePng(bytes); });
  if (kind == ContentKind::Gif) decoded = decodedSize([&] { return decodeGif(bytes); });
  if (kind == ContentKind::Tiff && libtiffVariant(bytes)) decoded = decodedSize([&] { return decodeTiff(bytes); });
  if (decoded && facts && *decoded != facts->pixels) __builtin_trap();

  // The preview's picture, small.
  const std::optional<RasterScreenPicture> screen = rasterScreenPicture(bytes, kind, QSize(64, 64));
  if (screen) {
    if (screen->picture.isNull() || screen->picture.width() > 64 || screen->picture.height() > 64) __builtin_trap();
    if (facts && screen->facts.pixels != facts->pixels) __builtin_trap();
  }

  // The export's image.
  QPDF output;
  output.emptyPDF();
  try {
    const RasterImage image = makeRasterImage(output, bytes, kind);
    QPDFObjectHandle stream = image.image;
    QPDFObjectHandle dictionary = stream.getDict();
    const QSize placed(int(dictionary.getKey("/Width").getIntValueAsInt()),
                       int(dictionary.getKey("/Height").getIntValueAsInt()));
    if (placed.width() < 1 || placed.height() < 1) __builtin_trap();
    if (facts && placed != facts->pixels) __builtin_trap();
    if (!(image.naturalSize.width() > 0) || !(image.naturalSize.height() > 0)) __builtin_trap();
  } catch (const ImageRefusal&) {
  }
  return 0;
}
