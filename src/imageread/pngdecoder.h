#pragma once
// PNG read with libpng, the format's reference library: the samples as
// stored. Grey stays grey (one channel), 8 or 16 bits as stored (1, 2 and
// 4 bits widened to 8), a palette becomes RGB, alpha and tRNS become alpha.
// The gAMA, cHRM and sRGB chunks change nothing, for grey and colour alike,
// as layout programs place PNGs; an embedded ICC profile is kept. A PNG
// stores no orientation.

#include <QByteArray>
#include <memory>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

// The decoder of the PNG in `bytes` (the table's row, picturedecoder.h).
std::unique_ptr<PictureDecoder> pngDecoder(const QByteArray& bytes, const DecodeLimits& limits);

}  // namespace plakato::imageread
