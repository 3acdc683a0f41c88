#pragma once
// Why a raster image cannot be placed, in one of four kinds an operator can
// act on, told in Japanese: too large for the decoder's limits (the limit
// named), cut short, damaged, or a variant that no decoder here reads (the
// variant named). Every decoder refuses through these, so that the reason
// reads the same whatever the format; the decoder's own words follow in
// brackets where they say more, without its source locations.
//
// A decoder that complains but reads the whole picture does not refuse: its
// complaints go with the picture and are written on standard error.

#include <QString>
#include <QtGlobal>
#include <stdexcept>
#include <string>

namespace plakato::standin {

enum class ImageFault {
  TooLarge,     // beyond the decoder's limits
  Truncated,    // the file ends before the picture does
  Damaged,      // the data does not decode
  Unsupported,  // a variant no decoder here reads
};

// what() is the Japanese reason in UTF-8.
class ImageRefusal : public std::runtime_error {
 public:
  ImageRefusal(ImageFault fault, const QString& reason);
  ImageFault fault() const { return fault_; }

 private:
  ImageFault fault_;
};

// `limit` says what the decoder takes ("展開後のデータで 2 GB"); width and
// height (pixels) are left out when not known (0).
ImageRefusal tooLargeImage(qint64 width, qint64 height, const QString& limit);
ImageRefusal truncatedImage(const QString& decoderText = {});
ImageRefusal damagedImage(const QString& decoderText = {});
// `variant` names what is not read ("12 ビットの JPEG").
ImageRefusal unsupportedImage(const QString& variant, const QString& decoderText = {});

// A decoder's message as the operator may read it: trimmed, without the
// source location some decoders add ("... @ error/bmp.c/ReadBMPImage/857").
QString decoderText(const std::string& message);

// The most memory a picture decoded by the program's own decoders (PNG,
// GIF, the TIFFs read with libtiff) may take, its colour and alpha samples
// together: the export holds them and their compressed copy at once.
constexpr qint64 kLargestDecodedBytes = qint64(2) << 30;
// That limit as a refusal names it ("展開後のデータで 2 GB").
QString largestDecodedSize();
// Refuses (TooLarge) a picture whose samples would take more.
void checkDecodedSize(qint64 width, qint64 height, int samplesPerPixel, int bitsPerSample);

}  // namespace plakato::standin
