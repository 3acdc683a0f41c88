#include "imageread/gifdecoder.h"

#include <gif_lib.h>

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "common/termination.h"
#include "imageread/decodelimits.h"
#include "imageread/imagerefusal.h"
#include "imageread/magickdecoder.h"

namespace plakato::imageread {

namespace {

struct MemoryInput {
  const QByteArray& bytes;
  qsizetype at = 0;
  bool ranOut = false;
};

int readBytes(GifFileType* gif, GifByteType* into, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const qsizetype count = std::min<qsizetype>(length, input->bytes.size() - input->at);
  if (count < length) input->ranOut = true;
  if (count > 0) std::memcpy(into, input->bytes.constData() + input->at, size_t(count));
  input->at += count;
  return int(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void refuse(int error, const MemoryInput& input) {
  if (input.ranOut) throw truncatedImage();
  const char* text = GifErrorString(error);
  throw damagedImage(text ? QString::fromUtf8(text) : QString());
}

GifFile open(MemoryInput& input) {
  int error = 0;
  GifFile gif(DGifOpen(&input, &readBytes, &error));
  if (!gif) refuse(error, input);
  return gif;
}

// The first frame: its place on the screen, its colours and the index its
// graphic control extension makes transparent (-1 for none).
struct FirstFrame {
  QRect place;
  const ColorMapObject* colours = nullptr;
  bool interlaced = false;
  int transparent = NO_TRANSPARENT_COLOR;
  QSize picture;  // the screen
  // What the frame leaves uncovered shows the screen's background colour
  // (the GIF89a rule, as Qt's reader, ImageMagick and giflib's own tools
  // show it), unless the frame has a transparent colour: then it is
  // transparent, as Qt's reader, Pillow and browsers show it. Without a
  // global colour table there is no background colour.
  std::optional<GifColorType> background;
  // The frame's LZW codes begin wider than giflib reads: ImageMagick's GIF
  // reader decodes its pixels.
  bool codesBeyondGiflib = false;
};

// Reads on to the first frame's descriptor, past the extensions before it.
FirstFrame toFirstFrame(GifFileType* gif, const MemoryInput& input) {
  FirstFrame frame;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) refuse(gif->Error, input);
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) refuse(gif->Error, input);
      GraphicsControlBlock control;
      if (code == GRAPHICS_EXT_FUNC_CODE && block &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        frame.transparent = control.TransparentColor;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) refuse(gif->Error, input);
      }
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) {
        // giflib takes LZW code sizes of up to 8 bits; GIF's LZW allows
        // codes of 12, so a frame may begin with a code size of 9 to 11
        // (the byte just read). Its descriptor is read by then.
        const qsizetype codeSizeAt = input.at - 1;
        if (gif->Error != D_GIF_ERR_READ_FAILED || input.ranOut || codeSizeAt < 0 ||
            static_cast<unsigned char>(input.bytes[codeSizeAt]) <= 8 ||
            static_cast<unsigned char>(input.bytes[codeSizeAt]) >= 12) {
          refuse(gif->Error, input);
        }
        frame.codesBeyondGiflib = true;
      }
      const GifImageDesc& desc = gif->Image;
      frame.place = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
      frame.colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
      frame.interlaced = desc.Interlace;
      // An empty screen (some writers leave it so) takes in the frame.
      frame.picture = gif->SWidth > 0 && gif->SHeight > 0 ? QSize(gif->SWidth, gif->SHeight)
                                                          : QSize(desc.Left + desc.Width, desc.Top + desc.Height);
      if (frame.picture.isEmpty()) throw damagedImage(QStringLiteral("画素がありません"));
      if (frame.transparent == NO_TRANSPARENT_COLOR && gif->SColorMap &&
          gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        frame.background = gif->SColorMap->Colors[gif->SBackGroundColor];
      }
      return frame;
    } else if (type == TERMINATE_RECORD_TYPE) {
      throw damagedImage(QStringLiteral("画像が一枚も入っていません"));
    }
  }
}

// The first frame's pixels as ImageMagick's GIF reader decodes them (RGBA,
// the transparent colour clear): for a frame whose LZW codes giflib does not
// take. Read whole before anything of the screen's size is made.
Magick::Image framePixelsByMagick(const QByteArray& bytes, const QRect& place, DecodeBudget& budget) {
  initialiseMagick();
  budget.take(pictureBytes(place.width(), place.height(), 5, 16) + pictureBytes(place.width(), 1, 4, 8),
              place.width(), place.height());
  Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
  Magick::Image image;
  image.magick("GIF");
  image.subImage(0);
  image.subRange(1);
  try {
    image.read(blob);
  } catch (const Magick::Error& e) {
    throw damagedImage(decoderText(e.what()));
  } catch (const Magick::Warning&) {
    // A warning about a picture read whole.
  }
  if (int(image.columns()) != place.width() || int(image.rows()) != place.height()) throw damagedImage();
  return image;
}

// The first frame's colour indices where it lies on the screen, read by
// giflib row by row before anything of the screen's size is made: a file
// cut short or damaged is refused for what its data holds. The rows are
// kept in the order they are read (an interlaced frame's passes), each with
// the screen row it is drawn on; the memory grows with the rows read.
struct FrameIndices {
  int columns = 0;                   // of each row, those on the screen
  std::vector<GifPixelType> indices; // the rows kept, one after the other
  std::vector<int> screenRows;       // the screen row of each
};

FrameIndices readFrameIndices(GifFileType* gif, const MemoryInput& input, const FirstFrame& frame,
                              const QSize& screen) {
  const QRect& place = frame.place;
  FrameIndices read;
  read.columns = std::clamp(screen.width() - place.left(), 0, place.width());
  const int rowsOnScreen = std::clamp(screen.height() - place.top(), 0, place.height());
  std::vector<GifPixelType> line(size_t(std::max(place.width(), 1)));
  const auto readRow = [&](int row) {
    stopIfTerminationRequested();  // a large picture takes seconds
    if (DGifGetLine(gif, line.data(), place.width()) == GIF_ERROR) refuse(gif->Error, input);
    const int y = place.top() + row;
    if (y >= screen.height() || read.columns == 0) return;  // beyond the screen: cut off
    if (read.screenRows.empty()) {
      // Room for every row on the screen, taken once a row has been read;
      // only the rows read are ever touched.
      read.indices.reserve(size_t(read.columns) * size_t(rowsOnScreen));
      read.screenRows.reserve(size_t(rowsOnScreen));
    }
    read.indices.insert(read.indices.end(), line.begin(), line.begin() + read.columns);
    read.screenRows.push_back(y);
  };
  if (place.width() == 0) return read;
  if (frame.interlaced) {
    // The four passes of an interlaced GIF: every eighth row from 0, from
    // 4, every fourth from 2, every second from 1.
    const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int row = first[pass]; row < place.height(); row += step[pass]) readRow(row);
    }
  } else {
    for (int row = 0; row < place.height(); ++row) readRow(row);
  }
  return read;
}

// The picture's colours: every pixel `colour`, row by row (one row made,
// then copied).
void fillColour(std::vector<unsigned char>& samples, int width, int height, const GifColorType& colour) {
  const size_t row = size_t(width) * 3;
  for (size_t x = 0; x < row; x += 3) {
    samples[x] = colour.Red;
    samples[x + 1] = colour.Green;
    samples[x + 2] = colour.Blue;
  }
  for (int y = 1; y < height; ++y) std::memcpy(samples.data() + size_t(y) * row, samples.data(), row);
}

class GifDecoder : public PictureDecoder {
 public:
  GifDecoder(const QByteArray& bytes, const DecodeLimits& limits) : PictureDecoder(limits), bytes_(bytes) {}
  PictureFormat format() const override { return PictureFormat::Gif; }
  DecoderLibrary library() const override { return DecoderLibrary::Giflib; }

  PictureHeader header() override {
    MemoryInput input{bytes_};
    const GifFile gif = open(input);
    PictureHeader header;
    header.pixels = toFirstFrame(gif.get(), input).picture;
    return header;
  }

  DecodedPicture decode() override {
    MemoryInput input{bytes_};
    const GifFile gif = open(input);
    return decodeOn(gif.get(), input, toFirstFrame(gif.get(), input));
  }

  // The screen is made at the size it is shown at, and the frame drawn on it
  // there: a screen many times the frame's size (a 51-byte file can promise
  // 4230 x 65292 pixels round a frame of a few) is never made whole for the
  // preview. Where the screen fits, it is the decoded picture itself.
  QImage screenPicture(QSize fitInto) override {
    MemoryInput input{bytes_};
    const GifFile gif = open(input);
    const FirstFrame frame = toFirstFrame(gif.get(), input);
    const QSize screen = frame.picture;
    const QSize size = fittedSize(screen, fitInto);
    if (size == screen) return PictureDecoder::screenPicture(fitInto);
    const QRect onScreen = frame.place.intersected(QRect(QPoint(0, 0), screen));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (frame.background) {
      picture.fill(QColor(frame.background->Red, frame.background->Green, frame.background->Blue));
    } else {
      picture.fill(Qt::transparent);
    }
    bool opaque = frame.background.has_value();
    if (!onScreen.isEmpty()) {
      // The frame alone, as the picture of a screen it covers.
      FirstFrame alone = frame;
      alone.picture = onScreen.size();
      alone.place = frame.place.translated(-onScreen.topLeft());
      const QImage drawn = screenImage(decodeOn(gif.get(), input, alone));
      opaque = opaque && !drawn.hasAlphaChannel();
      const double across = double(size.width()) / screen.width(), down = double(size.height()) / screen.height();
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(QRectF(onScreen.left() * across, onScreen.top() * down, onScreen.width() * across,
                               onScreen.height() * down),
                        drawn);
    }
    return picture.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  }

 private:
  // The frame is read first, then the screen made and the frame drawn on
  // it: what is made the size of the screen is made only for a frame that
  // decoded whole.
  DecodedPicture decodeOn(GifFileType* gif, MemoryInput& input, const FirstFrame& frame) {
    const int width = frame.picture.width(), height = frame.picture.height();
    const QRect& place = frame.place;
    const QRect onScreen = place.intersected(QRect(QPoint(0, 0), frame.picture));
    // The opaque picture, and what holds the frame while it is read; an
    // alpha, when the picture needs one, below.
    DecodeBudget budget(limits());
    budget.take(pictureBytes(width, height, 3, 8), width, height);
    std::optional<Magick::Image> byMagick;
    FrameIndices indices;
    if (frame.codesBeyondGiflib) {
      byMagick = framePixelsByMagick(bytes_, place, budget);
    } else {
      budget.take(pictureBytes(onScreen.width(), onScreen.height(), 1, 8), width, height);
      indices = readFrameIndices(gif, input, frame, frame.picture);
    }

    // Transparent: where the frame's transparent colour is, and where the
    // frame leaves the screen uncovered without a background colour.
    const bool coversPicture = place.contains(QRect(QPoint(0, 0), frame.picture));
    bool transparent = !coversPicture && !frame.background;
    if (!transparent && frame.transparent != NO_TRANSPARENT_COLOR) {
      transparent = std::find(indices.indices.begin(), indices.indices.end(), GifPixelType(frame.transparent)) !=
                    indices.indices.end();
    }
    std::vector<unsigned char> row;  // a row of ImageMagick's frame, RGBA
    if (byMagick) {
      row.resize(size_t(place.width()) * 4);
      for (int y = 0; y < onScreen.height() && !transparent; ++y) {
        byMagick->write(0, ssize_t(y), size_t(place.width()), 1, "RGBA", MagickCore::CharPixel, row.data());
        for (int x = 0; x < onScreen.width() && !transparent; ++x) transparent = row[size_t(x) * 4 + 3] == 0;
      }
    }
    if (transparent) budget.take(pictureBytes(width, height, 1, 8), width, height);

    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.components = 3;
    picture.bits = 8;
    const size_t pixels = size_t(width) * size_t(height);
    picture.samples.resize(pixels * 3);
    if (frame.background) fillColour(picture.samples, width, height, *frame.background);
    if (transparent) picture.alpha.assign(pixels, frame.background ? 255 : 0);

    const auto put = [&](int x, int y, unsigned char red, unsigned char green, unsigned char blue) {
      const size_t at = size_t(y) * size_t(width) + size_t(x);
      unsigned char* rgb = picture.samples.data() + at * 3;
      rgb[0] = red;
      rgb[1] = green;
      rgb[2] = blue;
      if (transparent) picture.alpha[at] = 255;
    };
    if (byMagick) {
      for (int y = 0; y < onScreen.height(); ++y) {
        stopIfTerminationRequested();
        byMagick->write(0, ssize_t(y), size_t(place.width()), 1, "RGBA", MagickCore::CharPixel, row.data());
        for (int x = 0; x < onScreen.width(); ++x) {
          const unsigned char* rgba = row.data() + size_t(x) * 4;
          if (rgba[3] != 0) put(place.left() + x, place.top() + y, rgba[0], rgba[1], rgba[2]);
        }
      }
    }
    for (size_t r = 0; r < indices.screenRows.size(); ++r) {
      const int y = indices.screenRows[r];
      const GifPixelType* line = indices.indices.data() + r * size_t(indices.columns);
      for (int x = 0; x < indices.columns; ++x) {
        const int index = line[x];
        if (index == frame.transparent) continue;
        if (!frame.colours) {
          // No colour table at all: each index shown as that level of grey,
          // as Pillow shows such a GIF (GIF89a leaves the colours to the
          // decoder).
          const auto grey = static_cast<unsigned char>(std::min(index, 255));
          put(place.left() + x, y, grey, grey, grey);
        } else if (index < frame.colours->ColorCount) {
          const GifColorType& colour = frame.colours->Colors[index];
          put(place.left() + x, y, colour.Red, colour.Green, colour.Blue);
        } else {  // an index beyond the table shows black
          put(place.left() + x, y, 0, 0, 0);
        }
      }
    }
    return picture;
  }

  QByteArray bytes_;  // shared, not copied
};

}  // namespace

std::unique_ptr<PictureDecoder> gifDecoder(const QByteArray& bytes, const DecodeLimits& limits) {
  return std::make_unique<GifDecoder>(bytes, limits);
}

}  // namespace plakato::imageread
