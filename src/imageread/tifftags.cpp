/*
 * Reads the orientation, resolution and resolution unit from the first directory of a classic TIFF
 * or BigTIFF structure. Every read goes through a small Reader that checks it against the end of
 * the bytes. dotsPerInch then turns a stored resolution and its unit into dots per inch.
 */
#include "imageread/tifftags.h"

#include <cmath>
#include <cstdint>

namespace plakato::imageread {

namespace {

constexpr int kOrientation = 0x0112;
constexpr int kXResolution = 0x011A;
constexpr int kYResolution = 0x011B;
constexpr int kResolutionUnit = 0x0128;

constexpr int kTypeShort = 3;
constexpr int kTypeLong = 4;
constexpr int kTypeRational = 5;

// Reads unsigned numbers of either byte order, every read checked against
// the end of the bytes.
class Reader {
 public:
  Reader(const QByteArray& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

  // Builds the value most significant byte first; in little-endian order it walks the bytes from
  // last to first, so 2A 00 read as two bytes gives 42. The check is written so that at + bytes
  // cannot overflow.
  std::optional<std::uint64_t> number(std::uint64_t at, int bytes) const {
    if (at > std::uint64_t(data_.size()) || std::uint64_t(bytes) > std::uint64_t(data_.size()) - at) {
      return std::nullopt;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const auto byte = static_cast<unsigned char>(data_[qsizetype(at) + (bigEndian_ ? i : bytes - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

 private:
  const QByteArray& data_;
  bool bigEndian_;
};

}  // namespace

std::optional<TiffTags> readTiffTags(const QByteArray& data) {
  if (data.size() < 8) return std::nullopt;
  bool bigEndian;
  if (data.startsWith("II")) {
    bigEndian = false;
  } else if (data.startsWith("MM")) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  const Reader read(data, bigEndian);
  // The size check above guarantees that bytes 2 and 3 exist, so this read always has a value.
  const std::uint64_t magic = *read.number(2, 2);
  bool big;  // BigTIFF: 8-byte counts and offsets, 20-byte entries
  if (magic == 42) {
    big = false;
  } else if (magic == 43) {
    big = true;
    // BigTIFF stores the size of its offsets, always 8, at byte 4.
    if (read.number(4, 2) != std::optional<std::uint64_t>(8)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const int offsetBytes = big ? 8 : 4;
  const std::optional<std::uint64_t> directory = read.number(big ? 8 : 4, offsetBytes);
  if (!directory) return std::nullopt;
  const std::optional<std::uint64_t> count = read.number(*directory, big ? 8 : 2);
  if (!count) return std::nullopt;
  const std::uint64_t entrySize = big ? 20 : 12;
  const std::uint64_t first = *directory + (big ? 8 : 2);
  // Refuses a count whose entries would not all fit after the first one; the min keeps the
  // subtraction from wrapping when first lies past the end. With 100 bytes and first at 90, (100 -
  // 90) / 12 is 0, so any count above 0 is refused.
  if (*count > (std::uint64_t(data.size()) - std::min<std::uint64_t>(first, data.size())) / entrySize) {
    return std::nullopt;
  }

  TiffTags tags;
  // A value of a single SHORT or LONG, which the entry itself holds.
  const auto inlineNumber = [&](std::uint64_t entry, std::uint64_t type) -> std::optional<std::uint64_t> {
    // Only an entry counting exactly one value is taken.
    if (read.number(entry + 4, offsetBytes) != std::optional<std::uint64_t>(1)) return std::nullopt;
    if (type == kTypeShort) return read.number(entry + 4 + offsetBytes, 2);
    if (type == kTypeLong) return read.number(entry + 4 + offsetBytes, 4);
    return std::nullopt;
  };
  // A single RATIONAL: in the entry in BigTIFF, elsewhere in classic TIFF.
  const auto rational = [&](std::uint64_t entry, std::uint64_t type) -> double {
    if (type != kTypeRational || read.number(entry + 4, offsetBytes) != std::optional<std::uint64_t>(1)) return 0;
    std::uint64_t at = entry + 4 + offsetBytes;
    if (!big) {
      const std::optional<std::uint64_t> offset = read.number(at, 4);
      if (!offset) return 0;
      at = *offset;
    }
    const std::optional<std::uint64_t> numerator = read.number(at, 4), denominator = read.number(at + 4, 4);
    if (!numerator || !denominator || *denominator == 0) return 0;
    return double(*numerator) / double(*denominator);
  };
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t entry = first + i * entrySize;
    // The count check above keeps every entry within the bytes, so these reads have values.
    const std::uint64_t tag = *read.number(entry, 2);
    const std::uint64_t type = *read.number(entry + 2, 2);
    switch (tag) {
      case kOrientation:
        // The offset is kept for any single SHORT, even one out of range that leaves the
        // orientation at 1.
        if (const auto value = inlineNumber(entry, type); value && type == kTypeShort) {
          if (*value >= 1 && *value <= 8) tags.orientation = int(*value);
          tags.orientationOffset = qsizetype(entry + 4 + offsetBytes);
        }
        break;
      case kXResolution: tags.xResolution = rational(entry, type); break;
      case kYResolution: tags.yResolution = rational(entry, type); break;
      case kResolutionUnit:
        if (const auto value = inlineNumber(entry, type)) {
          // Clamps the unit to the SHORT range before it is narrowed to int.
          tags.resolutionUnit = int(std::min<std::uint64_t>(*value, 0xFFFF));
        }
        break;
      default: break;
    }
  }
  return tags;
}

double dotsPerInch(double value, int unit) {
  if (!(value > 0) || !std::isfinite(value)) return 0;
  if (unit == 2) return value;
  // A centimetre unit is scaled by 2.54 cm per inch, so 118 per centimetre gives 299.72 dots per
  // inch.
  if (unit == 3) return value * 2.54;
  return 0;
}

}  // namespace plakato::imageread
