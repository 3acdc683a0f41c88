#pragma once
// What decoding a picture will hold, told by its header alone: read when a
// picture is added to the file list, on the adding thread, so that a
// picture whose decode the placing would refuse as too large is refused
// then, with the same reason, and never reaches a run.
//
// The figure is the least that any decoder here holds for the picture
// (picturedecoder.h): the picture it hands on, and for a picture that
// ImageMagick reads its pixel cache. A decode holds more (a strip, a
// library's own rows, the copy for the screen) and is refused for that when
// it is placed; what is refused here would be refused there anyway, so no
// picture a placing takes is refused by its header.

#include <QIODevice>
#include <QString>
#include <optional>

#include "imageread/decodelimits.h"

namespace plakato::imageread {

struct PictureCost {
  qint64 width = 0;
  qint64 height = 0;
  double heldBytes = 0;  // the least a decode of it holds
};

// From the header of the picture `file` holds (JPEG, PNG, GIF, BMP, TIFF,
// PSD, told by its first bytes): its first 64 bytes, of a JPEG up to 1 MB
// (its frame header may follow an Exif block and an ICC profile), and of a
// TIFF its first directory wherever it lies, a few small reads. Nothing when the header
// cannot be read or tells no size: the decode says why when it is placed.
std::optional<PictureCost> leastDecodeCost(QIODevice& file);

// Why the picture at path cannot be placed as its header shows, in
// Japanese: the decode's own reason for a picture too large
// ("画像が大きすぎて読み込めません（23000 × 23000 ピクセル、上限は展開後のデータで
// 2 GB）"). Empty when nothing is past the limit, and when the file cannot
// be read or is no picture. Memory that runs short reading the header
// throws std::bad_alloc: the caller says so, not that the picture can never
// be placed. What the header shows goes to *measured when it is given.
QString pictureHeaderRefusal(const QString& path, const DecodeLimits& limits = kDecodeLimits,
                             std::optional<PictureCost>* measured = nullptr);

}  // namespace plakato::imageread
