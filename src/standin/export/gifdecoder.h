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

#include "standin/export/decodedpicture.h"

namespace plakato::standin {

// Throws ImageRefusal when the first frame cannot be read whole.
DecodedPicture decodeGif(const QByteArray& bytes);
// The picture's size (the screen's) from the headers up to the first
// frame; throws ImageRefusal when they do not read.
PictureHeader readGifHeader(const QByteArray& bytes);

}  // namespace plakato::standin
