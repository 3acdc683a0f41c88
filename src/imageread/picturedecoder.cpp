#include "imageread/picturedecoder.h"

#include "imageread/gifdecoder.h"
#include "imageread/imagerefusal.h"
#include "imageread/jpegdecoder.h"
#include "imageread/magickdecoder.h"
#include "imageread/pngdecoder.h"
#include "imageread/tiffdecoder.h"

namespace plakato::imageread {

namespace {

// What the table's rows look at to choose: the bytes and their format, and
// a TIFF opened with libtiff, once, for the row that takes it and then for
// its decoder.
struct Candidate {
  const QByteArray& bytes;
  PictureFormat format;
  const DecodeLimits& limits;
  std::shared_ptr<LibtiffSource> tiff;

  LibtiffSource* openedTiff() {
    if (!tiff) tiff = openLibtiffSource(bytes);
    return tiff.get();
  }
};

using MakeDecoder = std::unique_ptr<PictureDecoder> (*)(Candidate&);

// One row: the format, the library, and the decoder made when the row takes
// the picture (nothing when it leaves it to a later row).
struct DecoderRow {
  PictureFormat format;
  DecoderLibrary library;
  MakeDecoder make;
};

// Which decoder reads which picture, the first row that takes it.
const DecoderRow kDecoders[] = {
    {PictureFormat::Jpeg, DecoderLibrary::ImageMagick,
     [](Candidate& c) { return jpegDecoder(c.bytes, c.limits); }},
    {PictureFormat::Png, DecoderLibrary::Libpng, [](Candidate& c) { return pngDecoder(c.bytes, c.limits); }},
    {PictureFormat::Gif, DecoderLibrary::Giflib, [](Candidate& c) { return gifDecoder(c.bytes, c.limits); }},
    // The TIFF variants ImageMagick 6 misreads (tiffdecoder.h).
    {PictureFormat::Tiff, DecoderLibrary::Libtiff,
     [](Candidate& c) -> std::unique_ptr<PictureDecoder> {
       LibtiffSource* tiff = c.openedTiff();
       if (!tiff || !libtiffVariantOf(*tiff)) return nullptr;
       return libtiffDecoder(c.tiff, c.limits);
     }},
    {PictureFormat::Tiff, DecoderLibrary::ImageMagick,
     [](Candidate& c) { return magickDecoder(c.bytes, PictureFormat::Tiff, c.limits); }},
    {PictureFormat::Bmp, DecoderLibrary::ImageMagick,
     [](Candidate& c) { return magickDecoder(c.bytes, PictureFormat::Bmp, c.limits); }},
    {PictureFormat::Psd, DecoderLibrary::ImageMagick,
     [](Candidate& c) { return magickDecoder(c.bytes, PictureFormat::Psd, c.limits); }},
};

}  // namespace

std::unique_ptr<PictureDecoder> decoderFor(const QByteArray& bytes, const DecodeLimits& limits) {
  const std::optional<PictureFormat> format = pictureFormatOf(bytes);
  if (!format) throw unsupportedImage(QStringLiteral("JPEG、PNG、GIF、BMP、TIFF、PSD のいずれでもないファイル"));
  Candidate candidate{bytes, *format, limits, nullptr};
  for (const DecoderRow& row : kDecoders) {
    if (row.format != *format) continue;
    if (std::unique_ptr<PictureDecoder> decoder = row.make(candidate)) return decoder;
  }
  throw unsupportedImage(formatName(*format));
}

QSize fittedSize(QSize pixels, QSize fitInto) {
  if (fitInto.isEmpty() || (pixels.width() <= fitInto.width() && pixels.height() <= fitInto.height())) {
    return pixels;
  }
  return pixels.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage fittedInto(const QImage& picture, QSize fitInto) {
  const QSize size = fittedSize(picture.size(), fitInto);
  if (size == picture.size()) return picture;
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PictureDecoder::screenPicture(QSize fitInto) {
  const DecodedPicture picture = decode();
  // The picture and its copy for the screen are held at once.
  DecodeBudget budget(limits());
  budget.take(double(picture.samples.size() + picture.alpha.size()), picture.width, picture.height);
  budget.take(pictureBytes(picture.width, picture.height, picture.alpha.empty() ? 3 : 4, 8), picture.width,
              picture.height);
  return fittedInto(screenImage(picture), fitInto);
}

}  // namespace plakato::imageread
