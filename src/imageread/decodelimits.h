#pragma once
// The limits every picture decoder is handed, in one place: how much memory
// one decode may hold. Every buffer a decoder holds while it reads (the
// picture it hands on, a strip or tile, a library's own pixels, a copy for
// the screen) is taken from one budget before it is allocated, and nothing
// is allocated that the file's bytes cannot fill. A picture that would need
// more is refused as too large, whatever library says so.
//
// The budget belongs to one decode: decoders share no state, so pictures
// may be read on several threads at once.

#include <QString>
#include <QtGlobal>

namespace plakato::imageread {

struct DecodeLimits {
  // The most memory one decode may hold, its buffers together: the export
  // holds the picture and its compressed copy at once.
  qint64 heldBytes = qint64(2) << 30;
};

// The limits the export and the preview decode with.
inline constexpr DecodeLimits kDecodeLimits{};

// The limit as a refusal names it ("展開後のデータで 2 GB").
QString heldBytesText(const DecodeLimits& limits);

// What one decode holds, counted against its limit.
class DecodeBudget {
 public:
  explicit DecodeBudget(const DecodeLimits& limits) : limits_(limits) {}
  const DecodeLimits& limits() const { return limits_; }
  // Takes `bytes` (of a picture of width x height pixels, 0 when not known
  // or not the point) from the budget; refuses (TooLarge) when it would
  // hold more than its limit.
  void take(double bytes, qint64 width = 0, qint64 height = 0);
  // Gives back what a buffer that is freed took.
  void giveBack(double bytes);
  double held() const { return held_; }

 private:
  DecodeLimits limits_;
  double held_ = 0;
};

// The bytes of width x height pixels of that many samples of that many bits.
double pictureBytes(qint64 width, qint64 height, int samplesPerPixel, int bitsPerSample);

}  // namespace plakato::imageread
