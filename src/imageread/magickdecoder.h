#pragma once
// The pictures ImageMagick (Magick++) reads: BMP, PSD (its merged
// composite), the TIFFs libtiff is not chosen for, and JPEG's pixels
// (jpegdecoder.h). Each is read from memory with the coder its first bytes
// choose, never by a file name. Where ImageMagick 6 misreads a file's own
// header, it is given the header it reads right: a TIFF's orientation tag
// set to 1 (the orientation is applied in one place, afterwards), an
// indexed PSD given as grey and relabelled, a BMP's too large file-size
// field put right, an OS/2 2.x BMP header given as the Windows header it
// extends (ImageMagick 6 reads its palette three bytes an entry where the
// format stores four).
//
// What ImageMagick holds (its pixel cache) and the copy handed on both
// count in the decode's budget, checked from the header before the pixels
// are read; its own limits (Debian's policy) are told as too large too,
// whatever words it uses.

#include <Magick++.h>

#include <QByteArray>
#include <QStringList>
#include <memory>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

// Sets ImageMagick up, once for the process.
void initialiseMagick();

std::unique_ptr<PictureDecoder> magickDecoder(const QByteArray& bytes, PictureFormat format,
                                              const DecodeLimits& limits);

// The reading that the JPEG decoder shares.
class MagickDecoder : public PictureDecoder {
 public:
  MagickDecoder(const QByteArray& bytes, PictureFormat format, const DecodeLimits& limits);
  PictureFormat format() const override { return format_; }
  DecoderLibrary library() const override { return DecoderLibrary::ImageMagick; }
  PictureHeader header() override;
  DecodedPicture decode() override;
  QImage screenPicture(QSize fitInto) override;

 protected:
  // When true, every complaint about the picture data refuses it (a
  // JPEG's), not only one that says the data ends early.
  bool damageRefuses_ = false;
  // The bytes as ImageMagick is given them, and a TIFF's orientation.
  QByteArray given_;
  int orientation_ = 1;
  bool indexedPsd_ = false;
  QStringList givenComplaints_;
  // A JPEG may be decoded at a smaller scale, no smaller than this (the
  // screen's picture; every entropy-coded byte is still read); empty: at
  // its own size.
  QSize scaleHint_;
  // Reads the picture (or only its header) within `budget`; complaints
  // about a picture read whole go into *complaints.
  Magick::Image read(bool pixels, DecodeBudget& budget, QStringList* complaints);

 private:
  PictureFormat format_;
};

// Resolution in dots per inch as ImageMagick reads it from the file; 0
// where none is stored.
std::pair<double, double> magickResolution(const Magick::Image& image);
QByteArray magickProfile(const Magick::Image& image);

}  // namespace plakato::imageread
