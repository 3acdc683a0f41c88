#pragma once
// Grey TIFFs with an alpha channel stored in separate planes (planar
// configuration 2), read with libtiff. ImageMagick 6 reads the second plane
// of such a grey image as a colour channel and leaves the image opaque, so
// the picture came out darker wherever it is transparent.

#include <QByteArray>
#include <optional>
#include <vector>

namespace plakato::standin {

struct GreyAlphaPlanes {
  int width = 0;
  int height = 0;
  int bits = 8;                       // 8 or 16
  // One value per pixel, row by row from the top, in PDF order: bytes, or
  // 16-bit words high byte first. Associated (premultiplied) grey is divided
  // by its alpha, as alpha in PDF is never premultiplied.
  std::vector<unsigned char> grey;
  std::vector<unsigned char> alpha;
};

// The planes of a min-is-black TIFF of two 8- or 16-bit samples per pixel,
// the second an (associated or unassociated) alpha, stored in separate
// planes; nothing for any other TIFF or when it cannot be read.
std::optional<GreyAlphaPlanes> readSeparateGreyAlphaPlanes(const QByteArray& tiff);

}  // namespace plakato::standin
