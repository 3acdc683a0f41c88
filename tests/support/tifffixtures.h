#pragma once
// TIFF files of many variants written with libtiff, and small hand-built
// TIFFs whose tags need not agree with their data (for the refusals).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

typedef struct tiff TIFF;

namespace plakato::testing {

// Opens a TIFF file with libtiff ("r" or "w"), its warnings and errors
// written to standard error by handlers of its own: the process-wide ones
// that ImageMagick installs expect to be called while it reads.
TIFF* openTiffFile(const QString& path, const char* mode);

// The picture every variant shows: its quarters as quarterColour() gives
// them (white, red, green, blue) for RGB and YCbCr; as grey their luma
// (Rec. 601); as CMYK tiffQuarterCmyk().
enum class TiffColours { BlackIsZero, WhiteIsZero, Rgb, Cmyk, YCbCr };
enum class TiffSamples { Unsigned, Signed, Float };

struct TiffPictureOptions {
  TiffColours colours = TiffColours::Rgb;
  int bits = 8;                               // 1 to 16, or 32
  TiffSamples samples = TiffSamples::Unsigned; // Signed: 8, 16 or 32 bits; Float: 32 bits
  int compression = 1;                        // a libtiff COMPRESSION_* value
  bool tiled = false;                         // 16 x 16 tiles; else strips of 16 rows
  bool oneStrip = false;                      // strips: the whole image in one, no RowsPerStrip tag
  int subsamplingX = 1, subsamplingY = 1;     // YCbCr only
  bool alpha = false;                         // unassociated: the left half half transparent
  // 32-bit and signed samples only: the range the samples are written in,
  // stored as SMinSampleValue and SMaxSampleValue; nothing: the type's full
  // range (0 to 1 for floating point), no tags.
  std::optional<std::pair<double, double>> sampleRange;
  int dpi = 100;
};
void writeTiffPicture(const QString& path, int widthPx, int heightPx, const TiffPictureOptions& options);

// The options of a picture of those colours and bits a sample, compressed
// (a libtiff COMPRESSION_* value) and stored in strips or tiles as given,
// at `dpi`; the rest as TiffPictureOptions has it.
TiffPictureOptions tiffPicture(TiffColours colours, int bits, int compression, bool tiled, int dpi);

// The CMYK quarters, each 0..1: white, a red, a green, a dark blue.
struct Cmyk {
  double c, m, y, k;
};
Cmyk tiffQuarterCmyk(bool right, bool bottom);

// The grey (0..1, black is zero) of a quarter.
double tiffQuarterGrey(bool right, bool bottom);

// A TIFF (little-endian) built entry by entry, its image data placed after
// the directory, so that a file cut short loses its data, not its tags.
// Strip offsets (tag 273) are written pointing to the data.
struct RawTiffEntry {
  int tag;
  int type;  // 3 SHORT, 4 LONG
  QList<quint32> values;
};
QByteArray rawTiff(const QList<RawTiffEntry>& entries, const QByteArray& data);

// A raw TIFF of 64 x 64 pixels of 2-bit white-is-zero grey in one strip,
// with a tag libtiff does not know (65000), which it warns about; its
// compression and sample format (libtiff's values), the strip's byte count
// and the data as given. A whole strip of 64 x 64 x 2 bits is 1,024 bytes.
QByteArray rawGreyTwoBitsTiff(int compression, int sampleFormat, quint32 stripBytes, const QByteArray& data);

// A valid TIFF of side x side pixels of a flat mid grey, YCbCr subsampled
// 2 x 2, Deflate-compressed in strips of 64 rows: a small file (783 KB at
// 23,170 pixels a side) of a picture that decodes to gigabytes. Written
// strip by strip, so making it takes little memory.
void writeFlatYCbCrTiff(const QString& path, int side);

// A TIFF whose first directory alone is written, with libtiff, for a
// picture too large to make: width x height pixels of `samples` samples of
// `bits` bits (format a SAMPLEFORMAT_* value, photometric a PHOTOMETRIC_*
// value), Deflate-compressed in strips of rowsPerStrip rows (0: one strip),
// classic TIFF or BigTIFF. Its strips are empty Deflate streams: what its
// header says is all it holds.
struct TiffHeaderOptions {
  int samples = 3;
  int bits = 32;
  int format = 3;       // SAMPLEFORMAT_IEEEFP
  int photometric = 2;  // PHOTOMETRIC_RGB
  int rowsPerStrip = 0;
  bool bigTiff = false;
};
void writeTiffHeaderOnly(const QString& path, int widthPx, int heightPx, const TiffHeaderOptions& options);

// A 152-byte TIFF whose tags promise a YCbCr picture of side x side pixels
// in one Deflate strip of 18 bytes that cannot fill it.
QByteArray promisingYCbCrTiff(quint32 side);

}  // namespace plakato::testing
