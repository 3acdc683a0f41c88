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

namespace plakato::imageread {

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
// Where the decoder's words say its library's memory ran out ("Out of
// memory", "Failed to allocate …"), neither gives a refusal: each throws
// std::bad_alloc, so that the picture fails for memory, as one whose own
// allocation fails, never as damaged.
ImageRefusal truncatedImage(const QString& decoderText = {});
ImageRefusal damagedImage(const QString& decoderText = {});
// `variant` names what is not read ("12 ビットの JPEG").
ImageRefusal unsupportedImage(const QString& variant, const QString& decoderText = {});

// A decoder's message as the operator may read it: trimmed, without the
// source location some decoders add ("... @ error/bmp.c/ReadBMPImage/857")
// and without the system's error text at its end, after a colon or in
// brackets ("...: No such file or directory", "... (Permission denied)"),
// which is no fault of the picture's.
QString decoderText(const std::string& message);

}  // namespace plakato::imageread
