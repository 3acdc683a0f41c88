/*
 * Keeps one decode's running byte total, refusing any take past its limit, which refusals name in
 * gigabytes.
 */
#include "imageread/decodelimits.h"

#include "imageread/imagerefusal.h"

namespace plakato::imageread {

QString heldBytesText(const DecodeLimits& limits) {
  const double gigabytes = double(limits.heldBytes) / double(qint64(1) << 30);
  return QStringLiteral("展開後のデータで %1 GB").arg(gigabytes, 0, 'g', 3);
}

void DecodeBudget::take(double bytes, qint64 width, qint64 height) {
  // NaN or negative bytes are refused too.
  if (!(bytes >= 0) || held_ + bytes > double(limits_.heldBytes)) {
    throw tooLargeImage(width, height, heldBytesText(limits_));
  }
  held_ += bytes;
}

// Returning more than is held floors at zero.
void DecodeBudget::giveBack(double bytes) { held_ = bytes < held_ ? held_ - bytes : 0; }

double pictureBytes(qint64 width, qint64 height, int samplesPerPixel, int bitsPerSample) {
  // 2000 × 1000 CMYK 16-bit: 16,000,000 bytes.
  return double(width) * double(height) * samplesPerPixel * (bitsPerSample / 8.0);
}

}  // namespace plakato::imageread
