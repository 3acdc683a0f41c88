#pragma once
// One face for every picture decoder, and the one table that says which
// decoder reads which file, for the export and the preview alike
// (decoderFor()):
//
//   JPEG   our own header reader (jpegheader.h); the picture through
//          ImageMagick (libjpeg), placed only when no complaint is about its
//          picture data
//   PNG    libpng
//   GIF    giflib; a frame whose LZW code size giflib does not take (9 to
//          12 bits) through ImageMagick's GIF reader
//   TIFF   libtiff for the variants ImageMagick 6 misreads (tiffdecoder.h),
//          ImageMagick for the rest
//   BMP    ImageMagick (an OS/2 2.x header given as the Windows header it
//          extends, whose palette ImageMagick 6 reads right)
//   PSD    ImageMagick (the merged composite)
//
// A decoder is made for one file's bytes, reads what it needs of them once,
// and holds no state shared with any other: files may be decoded on several
// threads at once. Each is handed the one set of limits (decodelimits.h)
// and refuses through the one scheme of reasons (imagerefusal.h).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>

#include "imageread/decodedpicture.h"
#include "imageread/decodelimits.h"
#include "imageread/jpegheader.h"
#include "imageread/pictureformat.h"

namespace plakato::imageread {

enum class DecoderLibrary { Libpng, Giflib, Libtiff, ImageMagick };

// A JPEG whose bytes a PDF can hold as they are: 8 bits, 1, 3 or 4
// components, the whole picture decoded without a complaint about its data.
struct SoundJpeg {
  JpegHeader header;
  QByteArray iccProfile;  // as embedded; empty when none
  QStringList complaints; // about its metadata only
};

class PictureDecoder {
 public:
  explicit PictureDecoder(const DecodeLimits& limits) : limits_(limits) {}
  virtual ~PictureDecoder() = default;
  const DecodeLimits& limits() const { return limits_; }
  virtual PictureFormat format() const = 0;
  virtual DecoderLibrary library() const = 0;
  // The size, stored resolution and orientation from the headers, without
  // the pixels.
  virtual PictureHeader header() = 0;
  // The whole picture, its rows and columns as stored. Throws ImageRefusal
  // when no whole picture can be read.
  virtual DecodedPicture decode() = 0;
  // The picture as stored, in 8-bit RGB (RGBA with alpha), reduced to fit
  // `fitInto` as stored (its proportions kept; never enlarged; an empty
  // size: not reduced). Refuses what decode() refuses. The default decodes
  // the whole picture and reduces it.
  virtual QImage screenPicture(QSize fitInto);
  // For a JPEG whose bytes can pass into a PDF unchanged: its facts, once
  // the whole picture has decoded sound; nothing for any other picture.
  // Throws ImageRefusal as decode() does.
  virtual std::optional<SoundJpeg> soundJpeg() { return std::nullopt; }

 private:
  DecodeLimits limits_;
};

// The decoder for the picture in `bytes`, by the table above. Throws
// ImageRefusal when the bytes are no picture any decoder here reads.
std::unique_ptr<PictureDecoder> decoderFor(const QByteArray& bytes, const DecodeLimits& limits = kDecodeLimits);

// Reduced to fit `fitInto` (its proportions kept, never enlarged; an empty
// size leaves it whole).
QImage fittedInto(const QImage& picture, QSize fitInto);
// The size a picture of `pixels` is reduced to.
QSize fittedSize(QSize pixels, QSize fitInto);

}  // namespace plakato::imageread
