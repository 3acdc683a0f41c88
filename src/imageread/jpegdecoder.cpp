/*
 * Decodes JPEG pixels through MagickDecoder, but takes size, resolution and orientation from
 * readJpegHeader, which is read once at construction and kept in header_. Each overridden entry
 * point calls refuseUnread() first, so a 12-bit JPEG is refused before ImageMagick reads anything.
 * Where the header reader finds nothing, header() falls back to ImageMagick's reading.
 */
#include "imageread/jpegdecoder.h"

#include <QScopeGuard>

#include "imageread/imagerefusal.h"
#include "imageread/magickdecoder.h"

namespace plakato::imageread {

namespace {

class JpegDecoder : public MagickDecoder {
 public:
  JpegDecoder(const QByteArray& bytes, const DecodeLimits& limits)
      : MagickDecoder(bytes, PictureFormat::Jpeg, limits), header_(readJpegHeader(bytes)) {
    // Makes MagickDecoder::read refuse on a corrupt-image warning rather than pass it on as a
    // complaint, for every entry point alike.
    damageRefuses_ = true;
  }

  PictureHeader header() override {
    refuseUnread();
    if (!header_) return MagickDecoder::header();
    PictureHeader header;
    header.pixels = QSize(header_->width, header_->height);
    std::tie(header.dpiX, header.dpiY) = storedResolution(*header_);
    header.orientation = header_->orientation;
    return header;
  }

  DecodedPicture decode() override {
    refuseUnread();
    DecodedPicture picture = MagickDecoder::decode();
    if (header_) {
      std::tie(picture.dpiX, picture.dpiY) = storedResolution(*header_);
      picture.orientation = header_->orientation;
    }
    return picture;
  }

  QImage screenPicture(QSize fitInto) override {
    refuseUnread();
    // Reduced while it is decoded (libjpeg's scaled decoding), then to fit.
    scaleHint_ = fitInto;
    // Clears the hint on every exit, a throw included, so a later decode() or soundJpeg() reads at
    // full size.
    const auto wholeAgain = qScopeGuard([this] { scaleHint_ = QSize(); });
    return MagickDecoder::screenPicture(fitInto);
  }

  std::optional<SoundJpeg> soundJpeg() override {
    refuseUnread();
    if (!header_ || header_->bitsPerComponent != 8 ||
        (header_->components != 1 && header_->components != 3 && header_->components != 4)) {
      return std::nullopt;  // two channels, say: decoded
    }
    DecodeBudget budget(limits());
    SoundJpeg sound{*header_, {}, {}};
    // Reads the pixels although only complaints and the profile are kept, so that damaged picture
    // data refuses the JPEG here as it would when decoded.
    const Magick::Image image = read(true, budget, &sound.complaints);
    sound.iccProfile = magickProfile(image);
    return sound;
  }

 private:
  void refuseUnread() const {
    if (header_ && header_->bitsPerComponent == 12) {
      throw unsupportedImage(QStringLiteral(
          "チャンネルあたり 12 ビットの JPEG。PDF に入る JPEG は 8 ビットだけで、ここの JPEG デコーダ"
          "（Debian の libjpeg-turbo）も 8 ビットの JPEG しか読めません。8 ビットで保存し直してください"));
    }
  }

  std::optional<JpegHeader> header_;
};

}  // namespace

std::pair<double, double> storedResolution(const JpegHeader& header) {
  // Exif wins as soon as either axis is stored there: Exif 300×0 beside JFIF 72×72 gives 300×0.
  if (header.exifDpiX > 0 || header.exifDpiY > 0) return {header.exifDpiX, header.exifDpiY};
  return {header.dpiX, header.dpiY};
}

std::unique_ptr<PictureDecoder> jpegDecoder(const QByteArray& bytes, const DecodeLimits& limits) {
  return std::make_unique<JpegDecoder>(bytes, limits);
}

}  // namespace plakato::imageread
