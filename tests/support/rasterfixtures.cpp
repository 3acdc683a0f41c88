/*
 * Writes the fixture rasters either through giflib and libpng or by assembling bytes with the
 * big-endian and little-endian helpers below, so each field lands in the order and width its
 * format stores it. The shared palette from fixturePaletteColour and the index patterns of
 * firstFrameIndex and indexedPsdIndex fill the files, and they are public so the expected colour
 * of each pixel can be computed from the same function that wrote it. Writers that take a path
 * throw std::runtime_error when the file cannot be written; builders that return a QByteArray
 * leave saving to the caller. The PNG byte builders share pngChunk, which frames each chunk with
 * its length and CRC.
 */
#include "support/rasterfixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace plakato::testing {

namespace {

// Most significant byte first, as PNG and PSD store their numbers: 0x1234 gives 0x12 then 0x34.
// Only the low 16 bits of value are kept.
void append16(QByteArray& out, int value) {
  out.append(char((value >> 8) & 0xFF));
  out.append(char(value & 0xFF));
}

// Two big-endian halves, high half first, so 0x00010203 becomes 00 01 02 03.
void append32(QByteArray& out, quint32 value) {
  append16(out, int(value >> 16));
  append16(out, int(value & 0xFFFF));
}

// Least significant byte first, as GIF and BMP store their numbers.
void appendLittle16(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

// Low half first, each half least significant byte first: 0x00010203 becomes 03 02 01 00.
void appendLittle32(QByteArray& out, quint32 value) {
  appendLittle16(out, int(value & 0xFFFF));
  appendLittle16(out, int(value >> 16));
}

// Throws when the file cannot be opened or fewer bytes are written than given, so a short write
// surfaces as an exception rather than as a smaller file.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

// The rows of an interlaced GIF in the order they are stored: every eighth
// from 0, every eighth from 4, every fourth from 2, every second from 1.
std::vector<int> storedRowOrder(int height, bool interlaced) {
  // For height 10 interlaced the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; each row appears exactly
  // once, so writeGif emits one line per entry.
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = first[pass]; y < height; y += step[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

QColor fixturePaletteColour(int index) {
  static const QColor colours[] = {QColor(255, 0, 0),   QColor(0, 255, 0),     QColor(0, 0, 255),
                                   QColor(255, 0, 255), QColor(255, 255, 0),   QColor(0, 255, 255),
                                   QColor(128, 128, 128), QColor(0, 0, 0)};
  // Indices outside 0..7 fall back to black, the same colour as index 7.
  return index >= 0 && index < 8 ? colours[index] : QColor(0, 0, 0);
}

int firstFrameIndex(int x, int y, const QSize& frame) {
  // For a 40 x 20 frame, x of 30 and more gives 4 (yellow); elsewhere y 0..4 gives 0, 5..9 gives
  // 1, 10..14 gives 2 and 15..19 gives 3, so the index never exceeds 4.
  if (x >= frame.width() * 3 / 4) return 4;
  return y * 4 / frame.height();
}

void writeGif(const QString& path, const GifFixture& fixture) {
  int error = 0;
  // With false giflib does not refuse an existing file, so a fixture already at the path is
  // overwritten.
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  if (!gif) throw std::runtime_error("cannot write " + path.toStdString());
  GifColorType colours[8];
  for (int i = 0; i < 8; ++i) {
    const QColor c = fixturePaletteColour(i);
    colours[i] = GifColorType{GifByteType(c.red()), GifByteType(c.green()), GifByteType(c.blue())};
  }
  ColorMapObject* map = GifMakeMapObject(8, colours);
  // Asks for the GIF89a signature, which the graphics control extension written below belongs to.
  EGifSetGifVersion(gif, true);
  // Each later step is chained with ok &&, so after the first failure nothing more is written, yet
  // the code still reaches EGifCloseFile.
  bool ok = EGifPutScreenDesc(gif, fixture.screen.width(), fixture.screen.height(), 8, fixture.backgroundIndex,
                              map) == GIF_OK;
  if (fixture.transparentIndex >= 0) {
    // No disposal, no wait for user input and no delay; only the transparent index matters here.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, fixture.transparentIndex};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  const QRect& frame = fixture.frame;
  // The frame's offset and size come from fixture.frame; the null colour map makes its pixels
  // index the global table.
  ok = ok && EGifPutImageDesc(gif, frame.x(), frame.y(), frame.width(), frame.height(), fixture.interlaced,
                              nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(frame.width()));
  // Rows go out in storedRowOrder while each pixel's value comes from its true row y, so a decoder
  // that ignores the interlacing shows the bands out of place.
  for (const int y : storedRowOrder(frame.height(), fixture.interlaced)) {
    for (int x = 0; x < frame.width(); ++x) line[size_t(x)] = GifPixelType(firstFrameIndex(x, y, frame.size()));
    ok = ok && EGifPutLine(gif, line.data(), frame.width()) == GIF_OK;
  }
  if (fixture.secondFrame) {
    // The second frame covers the whole screen, uninterlaced, with index 7 (black) in every pixel.
    ok = ok && EGifPutImageDesc(gif, 0, 0, fixture.screen.width(), fixture.screen.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> black(size_t(fixture.screen.width()), 7);
    for (int y = 0; y < fixture.screen.height(); ++y) {
      ok = ok && EGifPutLine(gif, black.data(), fixture.screen.width()) == GIF_OK;
    }
  }
  // EGifCloseFile is evaluated before ok, so the file is closed even after an earlier failure, and
  // its own result still counts.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  if (!ok) throw std::runtime_error("cannot write " + path.toStdString());
}

void writePng(const QString& path, const PngFixture& fixture) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.toStdString());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(fixture.width), png_uint_32(fixture.height), fixture.bits, fixture.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (fixture.gamma > 0) png_set_gAMA(png, info, fixture.gamma);
  png_write_info(png, info);
  // Read after png_write_info so it follows colourType: 1 for grey, 2 for grey with alpha, 3 for
  // RGB, 4 for RGB with alpha.
  const int channels = png_get_channels(png, info);
  // 8 bits gives one byte a sample and 16 bits two; a 32-pixel-wide grey-alpha image at 16 bits
  // has rows of 32 * 2 * 2 = 128 bytes.
  const int bytes = fixture.bits / 8;
  std::vector<png_byte> row(size_t(fixture.width * channels * bytes));
  for (int y = 0; y < fixture.height; ++y) {
    png_bytep out = row.data();
    for (int x = 0; x < fixture.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int value = fixture.sample(x, y, c);
        // Sixteen-bit samples are stored high byte first, as PNG stores them; for 8 bits only the
        // low byte of the sample is kept.
        if (bytes == 2) *out++ = png_byte(value >> 8);
        *out++ = png_byte(value & 0xFF);
      }
    }
    png_write_row(png, row.data());
  }
  // Writes the closing chunk before the structures are freed and the file is closed.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

namespace {

// PNG's CRC-32 (ISO 3309) of a chunk's type and data.
quint32 pngCrc(const QByteArray& bytes) {
  // Bitwise CRC-32 starting from all ones and inverted at the end; it covers the type and data
  // only, never the length field.
  quint32 c = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    c ^= static_cast<unsigned char>(byte);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
  QByteArray out;
  // The length counts the data alone: 13 bytes of IHDR data make a 25-byte chunk (4 length, 4
  // type, 13 data, 4 CRC).
  append32(out, quint32(data.size()));
  const QByteArray typed = QByteArray(type) + data;
  out.append(typed);
  append32(out, pngCrc(typed));
  return out;
}

// The signature and the header of an 8-bit RGB PNG of that size.
QByteArray pngSignatureAndHeader(int widthPx, int heightPx) {
  // 13 bytes of header data: width, height, then five one-byte fields.
  QByteArray header;
  append32(header, quint32(widthPx));
  append32(header, quint32(heightPx));
  header.append(char(8));  // bits
  header.append(char(2));  // RGB
  header.append(QByteArray(3, '\0'));  // deflate, adaptive filtering, not interlaced
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// The first row of an RGB picture that wide (its filter byte and black
// samples) as a zlib stream: qCompress puts the length before it.
QByteArray blackRow(int widthPx) { return qCompress(QByteArray(1 + qsizetype(widthPx) * 3, '\0')).mid(4); }

}  // namespace

void writePngBeginning(const QString& path, int widthPx, int heightPx) {
  // No IEND and only the first row's data, so for heights above one the stream stops mid-image;
  // width 1 compresses a 4-byte row.
  writeBytes(path, pngSignatureAndHeader(widthPx, heightPx) + pngChunk("IDAT", blackRow(widthPx)));
}

QByteArray pngDeclaringChunk(const char* type, quint32 declaredLength, const QByteArray& data) {
  QByteArray declared;
  append32(declared, declaredLength);
  // declaredLength is written as given and may differ from data.size(); no CRC follows, so the
  // bytes end inside or right after the chunk's data.
  return pngSignatureAndHeader(1, 1) + declared + QByteArray(type) + data;
}

QByteArray onePixelPngWithText(const QByteArray& text) {
  // The 8-byte keyword includes its terminating zero, which tEXt uses to separate the keyword from
  // the text.
  return pngSignatureAndHeader(1, 1) + pngChunk("tEXt", QByteArray("Comment", 8) + text) +
         pngChunk("IDAT", blackRow(1)) + pngChunk("IEND", QByteArray());
}

void writeBmpWithSizeField(const QString& path, int widthPx, int heightPx, const QColor& colour,
                           int sizeFieldDifference) {
  QImage image(widthPx, heightPx, QImage::Format_RGB32);
  image.fill(colour);
  // The QPainter is a temporary, so it is destroyed and its painting finished before the image is
  // saved.
  QPainter(&image).fillRect(0, 0, widthPx / 2, heightPx / 2, Qt::white);
  if (!image.save(path, "BMP")) throw std::runtime_error("cannot write " + path.toStdString());
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot open " + path.toStdString());
  QByteArray bytes = file.readAll();
  const quint32 size = quint32(bytes.size() + sizeFieldDifference);
  // Bytes 2 to 5 hold the BMP file-size field, least significant first: a 1000-byte file with
  // difference -10 gets 990 there.
  for (int i = 0; i < 4; ++i) bytes[2 + i] = char((size >> (8 * i)) & 0xFF);
  // The rewritten array has the same length, so writing it over the start replaces the field
  // without truncating anything.
  file.seek(0);
  file.write(bytes);
}

int indexedPsdIndex(int x, int y, const QSize& size) {
  const bool right = x >= size.width() / 2, bottom = y >= size.height() / 2;
  // For width 5, right means x >= 2, so the right half gets three columns; the quarters map to 0
  // red, 2 blue, 3 magenta and 1 green.
  return bottom ? (right ? 1 : 3) : (right ? 2 : 0);
}

void writeIndexedPsd(const QString& path, int widthPx, int heightPx, bool packBits) {
  // The fixed header is 26 bytes, all big-endian, with the height before the width.
  QByteArray psd("8BPS");
  append16(psd, 1);                 // version
  psd.append(QByteArray(6, '\0'));  // reserved
  append16(psd, 1);                 // channels: the indices
  append32(psd, quint32(heightPx));
  append32(psd, quint32(widthPx));
  append16(psd, 8);  // bits a channel
  append16(psd, 2);  // colour mode: indexed
  // Colour mode data: the 256 reds, then the greens, then the blues.
  append32(psd, 768);
  // Only the first eight entries of each colour plane are set; the other 248 stay zero (black).
  QByteArray table(768, '\0');
  for (int i = 0; i < 8; ++i) {
    const QColor c = fixturePaletteColour(i);
    table[i] = char(c.red());
    table[256 + i] = char(c.green());
    table[512 + i] = char(c.blue());
  }
  psd.append(table);
  append32(psd, 0);  // image resources
  append32(psd, 0);  // layers and masks
  // Compression 1 is PackBits, 0 raw.
  append16(psd, packBits ? 1 : 0);
  QList<QByteArray> rows;
  for (int y = 0; y < heightPx; ++y) {
    QByteArray row;
    for (int x = 0; x < widthPx; ++x) row.append(char(indexedPsdIndex(x, y, QSize(widthPx, heightPx))));
    if (packBits) {
      // A run of equal bytes as (1 - n, byte), in pieces of at most 128.
      QByteArray packed;
      for (int x = 0; x < row.size();) {
        // A run of 1 gives header 0 (one literal byte) and a run of 128 gives -127; the row
        // 0,0,0,2,2,2 packs to -2,0,-2,2, and a run of 150 splits into 128 then 22.
        int run = 1;
        while (x + run < row.size() && run < 128 && row[x + run] == row[x]) ++run;
        packed.append(char(1 - run));
        packed.append(row[x]);
        x += run;
      }
      row = packed;
    }
    rows.append(row);
  }
  // PackBits data needs every row's byte count, two bytes each, before any row data; raw rows are
  // written without counts.
  if (packBits) {
    for (const QByteArray& row : rows) append16(psd, int(row.size()));
  }
  for (const QByteArray& row : rows) psd.append(row);
  writeBytes(path, psd);
}

void cutFile(const QString& path, double fraction) {
  QFile file(path);
  // The new length is truncated toward zero: 0.5 of a 1001-byte file leaves 500 bytes.
  if (!file.open(QIODevice::ReadWrite) || !file.resize(qint64(double(file.size()) * fraction))) {
    throw std::runtime_error("cannot cut " + path.toStdString());
  }
}

QByteArray handMadeGif(const QSize& size, int codeSize, bool colourTable, const std::function<int(int x, int y)>& index) {
  QByteArray gif("GIF89a");
  appendLittle16(gif, size.width());
  appendLittle16(gif, size.height());
  // A global table of 8 entries (size field 2), 8 bits of colour resolution.
  gif.append(char(colourTable ? 0xF2 : 0x70)).append(char(0)).append(char(0));
  if (colourTable) {
    for (int i = 0; i < 8; ++i) {
      const QColor c = fixturePaletteColour(i);
      gif.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
  }
  // Image descriptor: origin 0,0, the screen's size, and a zero flags byte for no local table and
  // no interlacing.
  gif.append(char(0x2C));
  appendLittle16(gif, 0);
  appendLittle16(gif, 0);
  appendLittle16(gif, size.width());
  appendLittle16(gif, size.height());
  gif.append(char(0));
  // The minimum code size that the LZW data starts from.
  gif.append(char(codeSize));
  // Codes of codeSize + 1 bits, least significant bit first: each pixel a
  // literal, and a clear code often enough that the decoder's table never
  // grows far enough to widen the codes.
  const int clear = 1 << codeSize, end = clear + 1, width = codeSize + 1, run = clear / 2;
  QByteArray data;
  quint32 pending = 0;
  int pendingBits = 0;
  // Places code above the bits still pending and emits whole bytes low first: codes 4, 0, 1 at 3
  // bits give 4 | 0 << 3 | 1 << 6 = 0x44, one byte out and one bit left.
  const auto put = [&](int code) {
    pending |= quint32(code) << pendingBits;
    pendingBits += width;
    while (pendingBits >= 8) {
      data.append(char(pending & 0xFF));
      pending >>= 8;
      pendingBits -= 8;
    }
  };
  // Starting at run forces a clear code before the first pixel.
  int sinceClear = run;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (sinceClear == run) {
        put(clear);
        sinceClear = 0;
      }
      put(index(x, y));
      ++sinceClear;
    }
  }
  put(end);
  // Leftover bits go out in one last byte, zeros above them.
  if (pendingBits > 0) data.append(char(pending & 0xFF));
  // Sub-blocks of at most 255 bytes, each led by its length: 600 bytes become blocks of 255, 255
  // and 90.
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    gif.append(char(block.size())).append(block);
  }
  // A zero-length block ends the image data, then the trailer ends the file.
  gif.append(char(0)).append(char(0x3B));
  return gif;
}

namespace {

// The headers of a bitmap of 8 bits a pixel, bottom-up: the file header, an
// information header of infoSize bytes (its first 40 as Windows writes
// them, the rest zeros), and a 256-entry palette of four bytes an entry
// (blue, green, red, unused): the fixture palette, then greys. dataSize
// bytes of pixels are to follow.
QByteArray eightBitBmpHeaders(int infoSize, int width, int height, quint32 compression, int dataSize,
                              quint32 pixelsPerMetre) {
  // offset is where the pixels start: with a 40-byte information header, 14 + 40 + 1024 = 1078.
  constexpr int kHeader = 14, kPalette = 256 * 4;
  const int offset = kHeader + infoSize + kPalette;
  QByteArray bmp("BM");
  appendLittle32(bmp, quint32(offset + dataSize));
  appendLittle32(bmp, 0);
  appendLittle32(bmp, quint32(offset));
  appendLittle32(bmp, quint32(infoSize));
  // A positive height marks the rows as stored bottom-up.
  appendLittle32(bmp, quint32(width));
  appendLittle32(bmp, quint32(height));
  appendLittle16(bmp, 1);
  appendLittle16(bmp, 8);
  appendLittle32(bmp, compression);
  appendLittle32(bmp, quint32(dataSize));
  appendLittle32(bmp, pixelsPerMetre);
  appendLittle32(bmp, pixelsPerMetre);
  appendLittle32(bmp, 256);
  appendLittle32(bmp, 0);
  // Anything past the 40 bytes written above is zeros, so infoSize must be at least 40.
  bmp.append(QByteArray(infoSize - 40, '\0'));
  for (int i = 0; i < 256; ++i) {
    const QColor c = i < 8 ? fixturePaletteColour(i) : QColor(i, i, i);
    bmp.append(char(c.blue())).append(char(c.green())).append(char(c.red())).append(char(0));
  }
  return bmp;
}

}  // namespace

QByteArray os2BitmapV2(int width, int height) {
  // Rows are padded to a multiple of four bytes: width 5 takes 8.
  const int rowBytes = (width + 3) / 4 * 4;
  // 64 bytes of information: the OS/2 fields (units, recording, rendering
  // and the rest) after the Windows ones.
  QByteArray bmp = eightBitBmpHeaders(64, width, height, 0, rowBytes * height, 0);
  // Bottom row first, as the positive height declares; the index adds 1 on the right half and 2 on
  // the bottom half.
  for (int row = height - 1; row >= 0; --row) {
    QByteArray line(rowBytes, '\0');
    for (int x = 0; x < width; ++x) line[x] = char((x >= width / 2 ? 1 : 0) + (row >= height / 2 ? 2 : 0));
    bmp.append(line);
  }
  return bmp;
}

QByteArray bitfieldBmp(int headerSize, const std::array<quint32, 4>& masks, const QSize& size,
                       const QList<quint16>& pixels) {
  constexpr int kHeader = 14;
  constexpr quint32 kBitfields = 3;
  // Two bytes a pixel, rounded up to four: width 3 gives 6, padded to 8.
  const int rowBytes = (size.width() * 2 + 3) / 4 * 4;
  // No palette, so the pixels follow the information header directly.
  const int offset = kHeader + headerSize;
  QByteArray info;
  appendLittle32(info, quint32(headerSize));
  appendLittle32(info, quint32(size.width()));
  appendLittle32(info, quint32(size.height()));  // bottom-up
  appendLittle16(info, 1);
  appendLittle16(info, 16);
  appendLittle32(info, kBitfields);
  appendLittle32(info, quint32(rowBytes * size.height()));
  appendLittle32(info, 2835);  // 72 dpi
  appendLittle32(info, 2835);
  appendLittle32(info, 0);
  appendLittle32(info, 0);
  // The four masks bring the header to 56 bytes; from 108 the colour space type follows, and zeros
  // fill the rest up to headerSize.
  for (const quint32 mask : masks) appendLittle32(info, mask);
  if (headerSize >= 108) appendLittle32(info, 0x73524742);  // 'sRGB'
  info.append(QByteArray(headerSize - info.size(), '\0'));
  QByteArray bmp("BM");
  appendLittle32(bmp, quint32(offset + rowBytes * size.height()));
  appendLittle32(bmp, 0);
  appendLittle32(bmp, quint32(offset));
  // left() trims info to headerSize when it has grown longer.
  bmp.append(info.left(headerSize));
  for (int row = size.height() - 1; row >= 0; --row) {
    QByteArray line;
    // pixels is indexed top-down while rows go out bottom-up; a short list gives zeros, since
    // QList::value returns a default-constructed value out of range.
    for (int x = 0; x < size.width(); ++x) appendLittle16(line, pixels.value(row * size.width() + x));
    // leftJustified pads each row with zeros to rowBytes.
    bmp.append(line.leftJustified(rowBytes, '\0'));
  }
  return bmp;
}

QByteArray rle8Bmp(int width, int height) {
  constexpr quint32 kRle8 = 1;
  QByteArray data;
  for (int row = height - 1; row >= 0; --row) {
    // Runs of four pixels, alternately of two indices that change every
    // four rows: most of the file is its pixels.
    const int index = (row / 4) % 8;
    for (int x = 0; x < width; x += 4) {
      // Each pair is a count then an index: width 10 gives (4, n), (4, 7 - n), (2, n). row counts
      // from the top though rows are emitted bottom-up, so rows 0..3 use index 0.
      data.append(char(std::min(4, width - x))).append(char((x / 4) % 2 == 0 ? index : 7 - index));
    }
    data.append('\0').append('\0');  // end of the row
  }
  data.append('\0').append('\1');  // end of the picture
  // The size fields are computed from data.size(), so they match the encoded length.
  return eightBitBmpHeaders(40, width, height, kRle8, int(data.size()), 2835) + data;
}

QByteArray jpegWithStrayBytes(const QByteArray& jpeg, int segments) {
  QByteArray stray;
  for (int i = 0; i < segments; ++i) {
    // One byte that belongs to no segment, then an empty comment (FE) or an
    // empty APP15 (EF): two warnings that differ, one after the other.
    stray.append(QByteArray(i % 2 == 0 ? "\x00\xFF\xFE\x00\x02" : "\x00\xFF\xEF\x00\x02", 5));
  }
  // The stray segments go immediately before the first start-of-scan marker.
  const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
  return jpeg.left(scan) + stray + jpeg.mid(scan);
}

QByteArray noiseJpeg(int width, int height, std::uint32_t noiseStart) {
  QImage image(width, height, QImage::Format_RGB32);
  // Xorshift stays at zero forever once at zero, so a zero start becomes 1; the same noiseStart
  // always yields the same pixels.
  std::uint32_t state = noiseStart ? noiseStart : 1;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // The alpha byte is forced opaque; the other 24 bits are noise.
      line[x] = state | 0xff000000u;
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

}  // namespace plakato::testing
