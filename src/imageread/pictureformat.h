#pragma once
// The raster formats the program places and previews, told by a file's
// first bytes: the signatures that the one rule of a document's kind
// (pdfread/contentkind.h) and the decoders' table (picturedecoder.h) both
// read.

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace plakato::imageread {

enum class PictureFormat { Jpeg, Png, Gif, Bmp, Tiff, Psd };

// The format whose signature the bytes begin with; nothing for any other
// bytes. TIFF is classic TIFF or BigTIFF, either byte order.
std::optional<PictureFormat> pictureFormatOf(QByteArrayView head);

// "JPEG", "PNG", "GIF", "BMP", "TIFF", "PSD".
QString formatName(PictureFormat format);

}  // namespace plakato::imageread
