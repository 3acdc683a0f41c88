/*
 * Tells which of six picture formats a file's bytes hold by comparing their start with each
 * format's fixed signature, and gives each format's name for messages.
 */
#include "imageread/pictureformat.h"

namespace plakato::imageread {

std::optional<PictureFormat> pictureFormatOf(QByteArrayView head) {
  // The explicit length lets signatures holding NUL bytes, as TIFF's do, be compared whole; a head
  // shorter than a signature never matches it.
  const auto begins = [&](const char* signature, qsizetype length) {
    return head.size() >= length && head.first(length) == QByteArrayView(signature, length);
  };
  if (begins("\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
  if (begins("\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
  if (begins("GIF87a", 6) || begins("GIF89a", 6)) return PictureFormat::Gif;
  // Classic TIFF and BigTIFF (a "+" where classic TIFF has its "*").
  if (begins("II*\0", 4) || begins("MM\0*", 4) || begins("II+\0", 4) || begins("MM\0+", 4)) {
    return PictureFormat::Tiff;
  }
  if (begins("8BPS", 4)) return PictureFormat::Psd;
  // Only two bytes are compared, so any bytes beginning "BM" count as BMP.
  if (begins("BM", 2)) return PictureFormat::Bmp;
  return std::nullopt;
}

QString formatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return QStringLiteral("JPEG");
    case PictureFormat::Png: return QStringLiteral("PNG");
    case PictureFormat::Gif: return QStringLiteral("GIF");
    case PictureFormat::Bmp: return QStringLiteral("BMP");
    case PictureFormat::Tiff: return QStringLiteral("TIFF");
    case PictureFormat::Psd: return QStringLiteral("PSD");
  }
  // Reached only for a value outside the enumerators: an empty name.
  return {};
}

}  // namespace plakato::imageread
