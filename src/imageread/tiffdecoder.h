#pragma once
// The TIFF variants that ImageMagick 6 shows wrongly or cannot read at all,
// decoded with libtiff, TIFF's reference library. ImageMagick reads every
// other TIFF (the table of picturedecoder.h chooses by these tags).
//
// - Old-style JPEG (compression 6) and YCbCr, subsampled or not, compressed
//   or not: through libtiff's RGBA interface, which converts them to RGB.
//   ImageMagick takes subsampled YCbCr samples as they lie in the file
//   (horizontal stripes, a green or pink cast). YCbCr that the interface
//   does not read (16 bits) is left to ImageMagick where it is not
//   subsampled, and refused where it is.
// - White-is-zero grey of 2 to 7 bits: ImageMagick places it as its negative.
// - Tiled CMYK with JPEG compression: ImageMagick reads it by scanlines,
//   which libtiff refuses for tiles.
// - 32-bit samples (unsigned, signed, floating point) of grey, RGB or CMYK:
//   ImageMagick passes some of them to libtiff's RGBA interface, which reads
//   no more than 16 bits.
// - Signed 8- and 16-bit samples of grey, RGB or CMYK: ImageMagick reads
//   them as unsigned, so -1 shows white beside a black 0.
// - Grey with its alpha in a separate plane: ImageMagick takes the plane for
//   a colour and leaves the picture opaque.
//
// libtiff's warnings and errors are caught by handlers of this decoder's
// own, never by the ones ImageMagick installs for the whole process (which
// abort when called outside ImageMagick's own reading): warnings become the
// picture's complaints, errors the words of a refusal.

#include <QByteArray>
#include <memory>
#include <optional>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

enum class LibtiffVariant {
  OldStyleJpeg,
  YCbCr,
  WhiteIsZeroBelow8Bits,
  TiledCmykJpeg,
  Samples32Bits,
  SignedSamples,
  GreyAlphaSeparatePlanes,
};

// A TIFF opened with libtiff once, its first image's tags read: the table
// (picturedecoder.h) chooses by them and the decoder reads from it. Holds
// the bytes (shared, not copied).
struct LibtiffSource;
std::shared_ptr<LibtiffSource> openLibtiffSource(const QByteArray& tiff);

// Which of those variants the first image is; nothing for any other TIFF,
// and for bytes that libtiff cannot open.
std::optional<LibtiffVariant> libtiffVariantOf(const LibtiffSource& source);
std::optional<LibtiffVariant> libtiffVariant(const QByteArray& tiff);

// The decoder of such a TIFF (the table's row): those variants above, and
// grey, RGB and CMYK of 1 to 16 or 32 bits (signed ones of 8, 16 and 32),
// stored in strips or tiles, the samples together or in planes, read one
// strip or tile at a time (through TIFFReadRGBAStrip and TIFFReadRGBATile
// for old-style JPEG and YCbCr). The channels stay as stored (grey, RGB, or
// CMYK with its numbers); samples of more than 8 bits become 16, fewer 8,
// signed ones mapped from their range (the lowest to 0); white-is-zero grey is
// turned black-is-zero and associated colour divided by its alpha. The rows
// and columns come back as stored, the orientation beside them. A TIFF
// whose strips or tiles lie beyond the end of the file is refused as cut
// short before anything is made for it.
std::unique_ptr<PictureDecoder> libtiffDecoder(std::shared_ptr<LibtiffSource> source, const DecodeLimits& limits);

}  // namespace plakato::imageread
