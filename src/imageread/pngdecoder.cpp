#include "imageread/pngdecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/termination.h"
#include "imageread/decodelimits.h"
#include "imageread/imagerefusal.h"

namespace plakato::imageread {

namespace {

constexpr double kMetresPerInch = 0.0254;

// One read of a PNG from memory. libpng gives up with a longjmp to the last
// setjmp, past the frames between: whatever must outlive that lives here, in
// the caller's frame, and the functions that call setjmp keep no object with
// a destructor of their own.
struct PngRead {
  explicit PngRead(const QByteArray& data) : bytes(data) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRead::onError, &PngRead::onWarning);
    if (png) info = png_create_info_struct(png);
    if (!png || !info) throw std::bad_alloc();
    png_set_read_fn(png, this, &PngRead::readBytes);
    // The program's own limit counts (decodelimits.h), not libpng's
    // default of a million pixels a side.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  }
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;

  static void readBytes(png_structp png, png_bytep into, size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    const size_t left = size_t(read->bytes.size()) - read->at;
    if (length > left) {
      read->ranOut = true;
      png_error(png, "the file ends here");
    }
    std::memcpy(into, read->bytes.constData() + read->at, length);
    read->at += length;
    // A chunk's header: its declared length (and the CRC after it) must lie
    // within the file. libpng allocates an ancillary chunk's whole declared
    // length and clears it before it reads a byte of it (a tEXt chunk
    // declaring a GB takes a GB and seconds in a 57-byte file), and its
    // user chunk limit (png_set_chunk_malloc_max) only warns. So a chunk
    // that runs past the end of the file is refused here, before libpng
    // sees its length. The image data is read piece by piece, whatever its
    // chunks declare: a picture whose data is cut short still tells its
    // header, and is refused as cut short when its rows are read.
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR && length == 8 &&
        std::memcmp(into + 4, "IDAT", 4) != 0) {
      const size_t declared = png_get_uint_32(into);
      if (declared > left - length || left - length - declared < 4) {
        read->ranOut = true;
        png_error(png, "a chunk runs past the end of the file");
      }
    }
  }
  static void onError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->error, sizeof read->error, "%s", message);
    png_longjmp(png, 1);
  }
  static void onWarning(png_structp png, png_const_charp message) {
    static_cast<PngRead*>(png_get_error_ptr(png))->warnings.append(QStringLiteral("libpng: ") +
                                                                    QString::fromUtf8(message));
  }

  [[noreturn]] void refuse() const {
    if (ranOut) throw truncatedImage();
    throw damagedImage(QString::fromUtf8(error));
  }

  const QByteArray& bytes;
  size_t at = 0;
  bool ranOut = false;
  char error[256] = {};
  QStringList warnings;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<unsigned char> pixels;
  std::vector<unsigned char> row;  // the row being read, of a picture that is not interlaced
};

// The headers up to the image data, and the samples asked for: 8 or 16 bits,
// a palette as RGB, tRNS as alpha, the rows of an interlaced picture put
// together. No gamma: the samples as stored.
bool readHeaders(PngRead* read) {
  if (setjmp(png_jmpbuf(read->png))) return false;
  png_read_info(read->png, read->info);
  const int colourType = png_get_color_type(read->png, read->info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(read->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(read->png, read->info) < 8) {
    png_set_expand_gray_1_2_4_to_8(read->png);
  }
  if (png_get_valid(read->png, read->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(read->png);
  png_set_interlace_handling(read->png);
  png_read_update_info(read->png, read->info);
  return true;
}

// The picture's rows into read->pixels as png_read_image reads them (every
// pass of an interlaced picture over all rows), looking between rows at a
// request to end the program: a picture of a few GB takes many seconds.
// Rows of a picture that is not interlaced are added as they come, so that
// its memory is first touched as it is filled, not cleared in one go first.
// *stopped tells that the request came and the rest was not read.
bool readRows(PngRead* read, size_t rowBytes, bool* stopped) {
  if (setjmp(png_jmpbuf(read->png))) return false;
  const int passes = png_set_interlace_handling(read->png);
  const png_uint_32 height = png_get_image_height(read->png, read->info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (terminationRequested()) {
        *stopped = true;
        return true;
      }
      if (passes == 1) {
        png_read_row(read->png, read->row.data(), nullptr);
        read->pixels.insert(read->pixels.end(), read->row.begin(), read->row.end());  // reserved: never throws
      } else {
        png_read_row(read->png, read->pixels.data() + size_t(y) * rowBytes, nullptr);
      }
    }
  }
  return true;
}

PictureHeader headerOf(const PngRead& read) {
  PictureHeader header;
  header.pixels = QSize(int(png_get_image_width(read.png, read.info)), int(png_get_image_height(read.png, read.info)));
  png_uint_32 x = 0, y = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  // Without a unit pHYs gives an aspect ratio only.
  if (png_get_pHYs(read.png, read.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
    header.dpiX = x * kMetresPerInch;
    header.dpiY = y * kMetresPerInch;
  }
  return header;
}

class PngDecoder : public PictureDecoder {
 public:
  PngDecoder(const QByteArray& bytes, const DecodeLimits& limits) : PictureDecoder(limits), bytes_(bytes) {}
  PictureFormat format() const override { return PictureFormat::Png; }
  DecoderLibrary library() const override { return DecoderLibrary::Libpng; }

  PictureHeader header() override {
    PngRead read(bytes_);
    if (!readHeaders(&read)) read.refuse();
    return headerOf(read);
  }

  DecodedPicture decode() override {
    PngRead read(bytes_);
    if (!readHeaders(&read)) read.refuse();
    const PictureHeader header = headerOf(read);
    const int width = header.pixels.width(), height = header.pixels.height();
    const int channels = png_get_channels(read.png, read.info);
    const int bits = png_get_bit_depth(read.png, read.info);
    const bool hasAlpha = (png_get_color_type(read.png, read.info) & PNG_COLOR_MASK_ALPHA) != 0;
    // The rows as libpng hands them, and the alpha taken out of them.
    DecodeBudget budget(limits());
    budget.take(pictureBytes(width, height, channels, bits), width, height);
    if (hasAlpha) budget.take(pictureBytes(width, height, 1, bits), width, height);

    const size_t rowBytes = png_get_rowbytes(read.png, read.info);
    if (png_get_interlace_type(read.png, read.info) == PNG_INTERLACE_NONE) {
      read.pixels.reserve(rowBytes * size_t(height));
      read.row.resize(rowBytes);
    } else {
      read.pixels.resize(rowBytes * size_t(height));
    }
    bool stopped = false;
    if (!readRows(&read, rowBytes, &stopped)) read.refuse();
    if (stopped) throw TerminationStop();

    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.components = hasAlpha ? channels - 1 : channels;
    picture.bits = bits;
    picture.dpiX = header.dpiX;
    picture.dpiY = header.dpiY;
    picture.complaints = read.warnings;
    if (hasAlpha) {
      // The colour samples moved together in place (each pixel's go no
      // further than where they lay), the alpha into a buffer of its own.
      const size_t sample = size_t(bits / 8), colour = size_t(picture.components) * sample;
      const size_t count = size_t(width) * size_t(height);
      picture.alpha.resize(count * sample);
      unsigned char* data = read.pixels.data();
      for (size_t i = 0; i < count; ++i) {
        if (i % size_t(width) == 0) stopIfTerminationRequested();
        const unsigned char* in = data + i * (colour + sample);
        std::memcpy(picture.alpha.data() + i * sample, in + colour, sample);
        std::memmove(data + i * colour, in, colour);
      }
      read.pixels.resize(count * colour);
    }
    picture.samples = std::move(read.pixels);  // libpng's 16-bit samples are high byte first, as in PDF
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (picture.components != 4 &&
        png_get_iCCP(read.png, read.info, &name, &compression, &profile, &length) && profile && length > 0) {
      picture.iccProfile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length));
    }
    return picture;
  }

 private:
  QByteArray bytes_;  // shared, not copied
};

}  // namespace

std::unique_ptr<PictureDecoder> pngDecoder(const QByteArray& bytes, const DecodeLimits& limits) {
  return std::make_unique<PngDecoder>(bytes, limits);
}

}  // namespace plakato::imageread
