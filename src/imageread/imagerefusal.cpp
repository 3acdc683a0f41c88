#include "imageread/imagerefusal.h"

#include <QRegularExpression>
#include <new>

#include "common/numbers.h"
#include "common/systemerrors.h"

namespace plakato::imageread {

namespace {

QString withDecoderText(const QString& reason, const QString& text) {
  return text.isEmpty() ? reason : reason + QStringLiteral("（") + text + QStringLiteral("）");
}

// A decoder's words that say its library's memory ran out: libpng's "Out of
// memory", giflib's "Failed to allocate required memory", libtiff's "Failed
// to allocate memory for …" and "No space for …". That is no damage nor a
// file cut short: the decode fails as any allocation that fails does.
void refuseMemoryAsMemory(const QString& text) {
  for (const char* words : {"out of memory", "failed to allocate", "not enough memory", "no space for",
                            "insufficient memory", "cannot allocate memory"}) {
    if (text.contains(QLatin1String(words), Qt::CaseInsensitive)) throw std::bad_alloc();
  }
}

}  // namespace

ImageRefusal::ImageRefusal(ImageFault fault, const QString& reason)
    : std::runtime_error(reason.toStdString()), fault_(fault) {}

ImageRefusal tooLargeImage(qint64 width, qint64 height, const QString& limit) {
  const QString size = width > 0 && height > 0
                           ? QStringLiteral("%1 × %2 ピクセル、").arg(groupedNumber(width), groupedNumber(height))
                           : QString();
  return ImageRefusal(ImageFault::TooLarge,
                      QStringLiteral("画像が大きすぎて読み込めません（%1上限は%2）").arg(size, limit));
}

ImageRefusal truncatedImage(const QString& decoderText) {
  refuseMemoryAsMemory(decoderText);
  return ImageRefusal(ImageFault::Truncated,
                      withDecoderText(QStringLiteral("ファイルが途中で切れていて、画像が最後までありません"),
                                      decoderText));
}

ImageRefusal damagedImage(const QString& decoderText) {
  refuseMemoryAsMemory(decoderText);
  return ImageRefusal(ImageFault::Damaged,
                      withDecoderText(QStringLiteral("画像のデータが壊れています"), decoderText));
}

ImageRefusal unsupportedImage(const QString& variant, const QString& decoderText) {
  return ImageRefusal(ImageFault::Unsupported,
                      withDecoderText(QStringLiteral("この種類の画像には対応していません：%1").arg(variant),
                                      decoderText));
}

QString decoderText(const std::string& message) {
  static const QRegularExpression location(QStringLiteral("\\s*@\\s*(error|warning|fatal)/\\S*"));
  QString text = QString::fromStdString(message).remove(location).trimmed();
  // The system's error text at the end, after a colon or in brackets.
  static const QRegularExpression systemTail(QStringLiteral("\\s*(?::\\s*([^:()]+)|\\(([^()]*)\\))$"));
  const QRegularExpressionMatch tail = systemTail.match(text);
  if (tail.hasMatch() && isSystemErrorText(tail.captured(1).isEmpty() ? tail.captured(2) : tail.captured(1))) {
    text.truncate(tail.capturedStart());
  }
  return text.trimmed();
}

}  // namespace plakato::imageread
