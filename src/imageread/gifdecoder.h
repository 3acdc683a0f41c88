#pragma once
// GIF read with giflib. A GIF's picture is its logical screen: the first
// frame is drawn on it at its offset. What the frame leaves uncovered shows
// the screen's background colour, as GIF89a says and Qt's reader,
// ImageMagick and giflib's own tools show it, unless the frame has a
// transparent colour: then the rest of the screen is transparent, as Qt's
// reader, Pillow and browsers show it. What of the frame lies beyond the
// screen is cut off, as Qt's reader and ImageMagick show it (a screen of
// no size takes the frame in). The picture is 8-bit
// RGB, with alpha where anything is transparent; a GIF stores no
// resolution.

#include <QByteArray>
#include <memory>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

// The decoder of the GIF in `bytes` (the table's row, picturedecoder.h).
// A frame whose LZW codes begin wider than giflib reads (9 to 11 bits) has
// its pixels from ImageMagick's GIF reader; a GIF with no colour table at
// all shows each index as that level of grey, as Pillow shows it.
std::unique_ptr<PictureDecoder> gifDecoder(const QByteArray& bytes, const DecodeLimits& limits);

}  // namespace plakato::imageread
