#pragma once
// Raster files made by code with the formats' own libraries (giflib,
// libpng) or byte by byte, for the variants the general writers cannot
// make: a GIF frame at an offset on a larger screen, grey PNGs with gAMA,
// BMPs with a wrong file-size field, with bit fields or run-length encoded,
// indexed PSDs, PNGs cut short, too large to decode or declaring a chunk
// larger than the file, JPEGs with stray bytes, JPEGs of noise.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace plakato::testing {

// The palette of the fixture GIFs and indexed PSDs: 0 red, 1 green, 2 blue,
// 3 magenta, 4 yellow, 5 cyan, 6 grey, 7 black.
QColor fixturePaletteColour(int index);

// A GIF89a of one or two frames. The first frame's pixel (x, y) has the
// index firstFrameIndex(x, y, frame size): four bands from the top (red,
// green, blue, magenta) and its right quarter yellow, so a band out of
// place shows a wrong interlacing and the yellow a lost offset.
struct GifFixture {
  QSize screen;
  QRect frame;                  // the first frame, on the screen
  bool interlaced = false;
  int transparentIndex = -1;    // -1: no transparent colour
  int backgroundIndex = 6;      // the screen's background colour (grey)
  bool secondFrame = false;     // a second frame, all black over the whole screen, which must not show
};
int firstFrameIndex(int x, int y, const QSize& frame);
void writeGif(const QString& path, const GifFixture& gif);

// A PNG written with libpng: colourType as libpng names it (PNG_COLOR_TYPE_GRAY,
// PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, ...), 8 or 16 bits, a gAMA
// chunk when gamma > 0; sample(x, y, channel) gives each stored sample
// (0..255 or 0..65535).
struct PngFixture {
  int width = 32;
  int height = 32;
  int colourType = 0;
  int bits = 8;
  double gamma = 0;
  std::function<int(int x, int y, int channel)> sample;
};
void writePng(const QString& path, const PngFixture& png);

// The signature, header and first image data of an RGB PNG of that size:
// enough for a decoder to learn the size and begin.
void writePngBeginning(const QString& path, int widthPx, int heightPx);

// The signature and header of a 1 x 1 RGB PNG, then a chunk of that type
// whose header declares declaredLength bytes, followed by data and nothing
// more.
QByteArray pngDeclaringChunk(const char* type, quint32 declaredLength, const QByteArray& data);

// A whole 1 x 1 black RGB PNG with a tEXt chunk "Comment" of text before
// its image data.
QByteArray onePixelPngWithText(const QByteArray& text);

// A 24-bit BMP of a flat colour with a white top-left quarter whose
// header's file-size field is the file's length plus `sizeFieldDifference`.
void writeBmpWithSizeField(const QString& path, int widthPx, int heightPx, const QColor& colour,
                           int sizeFieldDifference);

// An indexed (palette) PSD as Photoshop writes one: one channel of 8-bit
// indices into the 256-colour table of its colour mode data (the fixture
// palette), no layers, the merged image raw or PackBits-compressed. Its
// quarters are red (top-left), blue (top-right), magenta (bottom-left) and
// green (bottom-right): indexedPsdIndex(x, y, size).
int indexedPsdIndex(int x, int y, const QSize& size);
void writeIndexedPsd(const QString& path, int widthPx, int heightPx, bool packBits);

// A GIF89a made byte by byte, for what giflib's writer does not make: its
// one frame covers the screen and starts its LZW codes at `codeSize` bits
// (GIF allows 2 to 11; giflib reads up to 8), its pixels index(x, y), with
// the fixture palette as its global colour table or with no colour table
// at all.
QByteArray handMadeGif(const QSize& size, int codeSize, bool colourTable, const std::function<int(int x, int y)>& index);

// An OS/2 2.x bitmap (a 64-byte header) of 8 bits a pixel, bottom-up, whose
// 256-entry palette stores four bytes an entry (blue, green, red, unused):
// the fixture palette, then greys. Its quarters show the palette's indices
// 0 (top-left), 1, 2 and 3 (bottom-right).
QByteArray os2BitmapV2(int widthPx, int heightPx);

// Cuts a file down to `fraction` of its length.
void cutFile(const QString& path, double fraction);

// A BMP of 16 bits a pixel with bit fields (BI_BITFIELDS): the red, green,
// blue and alpha masks in a header of headerSize bytes (56, 108 or 124), the
// pixels' 16-bit values given row by row from the top.
QByteArray bitfieldBmp(int headerSize, const std::array<quint32, 4>& masks, const QSize& size,
                       const QList<quint16>& pixels);

// A BMP of 8 bits a pixel, run-length encoded (RLE8), with the fixture
// palette: runs of four pixels, alternately of index n and 7 - n, n
// changing every four rows.
QByteArray rle8Bmp(int widthPx, int heightPx);

// jpeg with `segments` empty segments before its scan, each after a byte
// that belongs to no segment: a warning of the JPEG decoder for each.
QByteArray jpegWithStrayBytes(const QByteArray& jpeg, int segments);

// A JPEG (quality 95) of width x height pixels of noise, from noiseStart
// (any number; each its own noise): photographs pass through the export as
// the JPEG bytes they are, and noise keeps the file its size.
QByteArray noiseJpeg(int width, int height, std::uint32_t noiseStart);

}  // namespace plakato::testing
