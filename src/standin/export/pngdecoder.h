#pragma once
// PNG read with libpng, the format's reference library: the samples as
// stored. Grey stays grey (one channel), 8 or 16 bits as stored (1, 2 and
// 4 bits widened to 8), a palette becomes RGB, alpha and tRNS become alpha.
// The gAMA, cHRM and sRGB chunks change nothing, for grey and colour alike,
// as layout programs place PNGs; an embedded ICC profile is kept.

#include <QByteArray>

#include "standin/export/decodedpicture.h"

namespace plakato::standin {

// Throws ImageRefusal when the picture cannot be read whole.
DecodedPicture decodePng(const QByteArray& bytes);
// The size and resolution from the headers; throws ImageRefusal when the
// headers do not read.
PictureHeader readPngHeader(const QByteArray& bytes);

}  // namespace plakato::standin
