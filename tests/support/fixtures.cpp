/*
 * Writes the test fixtures and reads results back. The fixtures are PDFs of numbered coloured
 * pages with page boxes, a text PDF, raster, TIFF, CMYK, spot-colour and EPS pictures, and
 * Exif-oriented pictures. The results are read through Poppler renders and text, qpdf and
 * Ghostscript runs, and colour sampling. The numbered pages tie writers and probes together: each
 * trim area is filled with pageColour(n) and has a white top-left quarter. From this,
 * identifyPlacedPage finds which page landed in a rectangle, and how it was turned from where the
 * white quarter went. FixtureDir and IsolatedSettings confine files and the settings location to
 * an object's lifetime.
 */
#include "support/fixtures.h"

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <Magick++.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageWriter>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <stdexcept>
#include <cstdio>
#include <ftw.h>

#include "common/nativepaths.h"

namespace plakato::testing {

namespace {

// Fixed point with four decimals, as PDF and PostScript operands, so 0.5 becomes "0.5000".
std::string fmt(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

std::string rgb(const QColor& c) {
  return fmt(c.redF()) + " " + fmt(c.greenF()) + " " + fmt(c.blueF());
}

// A PDF rectangle [x0 y0 x1 y1] in points, each number stored with four decimals.
QPDFObjectHandle boxArray(double x0, double y0, double x1, double y1) {
  auto a = QPDFObjectHandle::newArray();
  a.appendItem(QPDFObjectHandle::newReal(x0, 4));
  a.appendItem(QPDFObjectHandle::newReal(y0, 4));
  a.appendItem(QPDFObjectHandle::newReal(x1, 4));
  a.appendItem(QPDFObjectHandle::newReal(y1, 4));
  return a;
}

}  // namespace

// The hue advances by a fixed fraction per page and wraps at 1, so neighbouring numbers get
// far-apart hues: pages 1, 2 and 3 get about 0.382, 0.764 and 0.146. Saturation and value are
// fixed, so the hue alone tells pages apart.
QColor pageColour(int pageNumber) {
  const double hue = std::fmod(pageNumber * 0.381966, 1.0);
  return QColor::fromHsvF(float(hue), 0.75f, 0.85f).toRgb();
}

// Half the brightness of the page's own colour, so a probe can tell the bleed band from the trim
// area.
QColor bleedColour(int pageNumber) { return pageColour(pageNumber).darker(200); }

// Mid grey fills the whole media box, so anything outside the bleed shows this colour.
QColor slugColour() { return QColor(128, 128, 128); }

void writeNumberedPdf(const QString& path, int pageCount, const NumberedPdfOptions& o) {
  QPDF pdf;
  pdf.emptyPDF();
  const double k = kPointsPerMm;
  // With boxes, the media extends mediaMm past the trim on each side; without them, the media box
  // is the bleed area itself. For example, a 100 × 150 mm trim with mediaMm 10 gives 120 × 170 mm
  // media, with the trim starting 10 mm in.
  const double m = (o.writeBoxes ? o.mediaMm : o.bleedMm) * k;
  const double tw = o.trimWidthMm * k, th = o.trimHeightMm * k;
  const double mw = tw + 2 * m, mh = th + 2 * m;
  const double tx0 = m, ty0 = m, tx1 = m + tw, ty1 = m + th;
  // Offsets around the trim box, in points: bleed and crop grow outward, art shrinks inward.
  const double b = o.bleedMm * k, c = o.cropMm * k, a = o.artInsetMm * k;

  auto font = QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  // A single indirect font object referenced from each page's resources, so the file holds it
  // once.
  font = pdf.makeIndirectObject(font);

  QPDFPageDocumentHelper pages(pdf);
  for (int n = o.firstNumber; n < o.firstNumber + pageCount; ++n) {
    std::string content;
    // Painted back to front: slug, then bleed rectangle, then trim rectangle, then white quarter,
    // then number. Each shape covers part of the one before.
    content += rgb(slugColour()) + " rg 0 0 " + fmt(mw) + " " + fmt(mh) + " re f\n";
    content += rgb(bleedColour(n)) + " rg " + fmt(tx0 - b) + " " + fmt(ty0 - b) + " " +
               fmt(tw + 2 * b) + " " + fmt(th + 2 * b) + " re f\n";
    content += rgb(pageColour(n)) + " rg " + fmt(tx0) + " " + fmt(ty0) + " " + fmt(tw) + " " +
               fmt(th) + " re f\n";
    // White top-left quarter of the trim box (PDF y grows upwards).
    content += "1 1 1 rg " + fmt(tx0) + " " + fmt(ty0 + th / 2) + " " + fmt(tw / 2) + " " +
               fmt(th / 2) + " re f\n";
    const std::string number = std::to_string(n);
    // Text is at most 24 pt, and smaller on narrow trims: a 120 pt wide trim gives 15 pt. The
    // number is shifted left about half its width (0.28 of the size per digit) and down 0.35 of
    // the size to sit near the trim centre. At 24 pt, "12" starts 13.44 pt left of centre.
    const double size = std::min(24.0, tw / 8);
    content += "0 0 0 rg BT /F1 " + fmt(size) + " Tf " +
               fmt(tx0 + tw / 2 - size * 0.28 * double(number.size())) + " " +
               fmt(ty0 + th / 2 - size * 0.35) + " Td (" + number + ") Tj ET\n";

    auto page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", boxArray(0, 0, mw, mh));
    // Without writeBoxes, the page has only a media box, and a PDF reader takes the other boxes as
    // equal to it.
    if (o.writeBoxes) {
      page.replaceKey("/CropBox", boxArray(tx0 - c, ty0 - c, tx1 + c, ty1 + c));
      page.replaceKey("/BleedBox", boxArray(tx0 - b, ty0 - b, tx1 + b, ty1 + b));
      page.replaceKey("/TrimBox", boxArray(tx0, ty0, tx1, ty1));
      page.replaceKey("/ArtBox", boxArray(tx0 + a, ty0 + a, tx1 - a, ty1 - a));
    }
    auto resources = QPDFObjectHandle::newDictionary();
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // false appends after the pages already added, so the file's order follows the page numbers.
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  // QPDFWriter keeps the name it is given: keep its bytes alive while it writes.
  const QByteArray fileName = QFile::encodeName(path);
  QPDFWriter writer(pdf, fileName.constData());
  // Objects are packed into object streams here, while writeTextPdf writes without them.
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();
}

namespace {

// A family of one of the system's font files, added to the application's
// fonts; the family name alone when the file is not there.
QString fontFamilyOfFile(const char* file, const char* family) {
  // addApplicationFont gives -1 when the file is missing or unreadable. The family list is then
  // empty, and the plain family name is tried instead.
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString::fromLatin1(family) : families.first();
}

}  // namespace

void writeTextPdf(const QString& path, int pageCount) {
  // Serif is used for the heading, sans for the body, mono for the code line and gothic for the
  // Japanese note.
  const QFont sans(fontFamilyOfFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"));
  const QFont serif(fontFamilyOfFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "DejaVu Serif"));
  const QFont mono(fontFamilyOfFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVu Sans Mono"));
  const QFont gothic(fontFamilyOfFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "IPAGothic"));
  static const char* const words[] = {
      "imposition", "sheet", "signature", "bleed", "trim", "spread", "folio", "gutter", "plate",
      "press", "proof", "margin", "binding", "saddle", "stitch", "perfect", "crop", "mark",
      "register", "colour", "separation", "ink", "paper", "grain", "fold", "cut", "stack",
      "the", "of", "and", "a", "to", "in", "is", "that", "each", "every", "page", "pages",
      "printer", "order", "layout", "frame", "placed", "document", "with", "on", "for"};
  static const char* const japanese[] = {"面付け", "塗足し", "見開き", "中綴じ", "無線綴じ", "断裁",
                                         "丁合", "刷版", "色校正", "トンボ"};
  // Set by Qt into a file beside the target, then written again by qpdf
  // without the empty annotation array Qt gives every page, as an office
  // program writes (no object streams).
  const QString drafted = path + QStringLiteral(".qt");
  QPdfWriter writer(drafted);
  // At 720 dpi one point is ten device units, which `unit` converts. The positions below are
  // points from the page's top-left corner, since the margins are zero.
  writer.setResolution(720);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double unit = 10;  // device units per point
  // A fixed seed and a linear congruential step give the same words and numbers on each run.
  // next(r) keeps the upper bits modulo r.
  quint32 noiseState = 12345;
  const auto next = [&noiseState](quint32 range) {
    noiseState = noiseState * 1664525u + 1013904223u;
    return (noiseState >> 8) % range;
  };
  for (int n = 1; n <= pageCount; ++n) {
    if (n > 1) writer.newPage();
    double y = 72;
    QFont heading = serif;
    heading.setPointSizeF(18);
    painter.setFont(heading);
    // The heading draws only from the first 27 words, the printing terms.
    painter.drawText(QPointF(72 * unit, y * unit), QStringLiteral("Chapter %1: the %2 of the %3")
                                                      .arg(n)
                                                      .arg(QLatin1String(words[next(27)]))
                                                      .arg(QLatin1String(words[next(27)])));
    y += 30;
    QFont body = sans;
    body.setPointSizeF(10);
    painter.setFont(body);
    for (int line = 0; line < 36; ++line, y += 14) {
      QString text;
      while (text.size() < 80) text += QLatin1String(words[next(std::size(words))]) + QLatin1Char(' ');
      if (line == 18) {
        QFont code = mono;
        code.setPointSizeF(9);
        painter.setFont(code);
        painter.drawText(QPointF(90 * unit, y * unit),
                         QStringLiteral("page(%1).place(frame=%2, crop=%3);").arg(n).arg(next(100)).arg(next(7)));
        painter.setFont(body);
        continue;
      }
      painter.drawText(QPointF(72 * unit, y * unit), text.trimmed());
    }
    QFont note = gothic;
    note.setPointSizeF(11);
    painter.setFont(note);
    // After the loop, y is 102 + 36 × 14 = 606, so the note sits at 616 pt.
    painter.drawText(QPointF(72 * unit, (y + 10) * unit),
                     QStringLiteral("%1ページ：%2と%3")
                         .arg(n)
                         .arg(QString::fromUtf8(japanese[next(std::size(japanese))]))
                         .arg(QString::fromUtf8(japanese[next(std::size(japanese))])));
  }
  // end() finishes the draft file. On failure this throws before qpdf could read a partial file.
  if (!painter.end()) throw std::runtime_error("cannot write " + drafted.toStdString());
  {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(drafted).constData());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
      // Only empty annotation arrays are removed; pages with real annotations keep theirs.
      if (annotations.isArray() && annotations.getArrayNItems() == 0) page.getObjectHandle().removeKey("/Annots");
    }
    // Held in a named array so its bytes outlive rewriter, as in writeNumberedPdf.
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter rewriter(pdf, fileName.constData());
    rewriter.setObjectStreamMode(qpdf_o_disable);
    rewriter.write();
  }
  // Reached only after the rewrite returns; an exception from qpdf leaves the draft beside the
  // target.
  QFile::remove(drafted);
}

void writeRasterImage(const QString& path, const char* format, int widthPx, int heightPx, int dpi,
                      const QColor& colour) {
  QImage image(widthPx, heightPx, QImage::Format_RGB32);
  image.fill(colour);
  // With odd sizes the white part is the smaller one: a 5 × 5 image gets 2 × 2 white pixels.
  for (int y = 0; y < heightPx / 2; ++y) {
    for (int x = 0; x < widthPx / 2; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
  }
  // Dots per metre, rounded: 300 dpi gives 11811, which reads back as about 299.9994 dpi.
  const int dpm = int(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  QImageWriter writer(path, format);
  // Quality is raised only when the format name is exactly "jpg"; "jpeg" or "JPG" keep the
  // writer's default.
  if (QByteArray(format) == "jpg") writer.setQuality(100);
  if (!writer.write(image)) {
    throw std::runtime_error(("cannot write " + path + ": " + writer.errorString()).toStdString());
  }
}

void writeMagickImage(const QString& path, const char* format, int widthPx, int heightPx,
                      const QColor& colour, const MagickImageOptions& options) {
  Magick::InitializeMagick(nullptr);
  // The map tells Magick the channel order of the buffer: "RGB", "RGBA", "CMYK" or "CMYKA". Its
  // length is the bytes per pixel.
  const std::string map = std::string(options.cmyk ? "CMYK" : "RGB") + (options.alpha ? "A" : "");
  std::vector<unsigned char> pixels;
  pixels.reserve(size_t(widthPx) * size_t(heightPx) * map.size());
  for (int y = 0; y < heightPx; ++y) {
    for (int x = 0; x < widthPx; ++x) {
      const bool white = x < widthPx / 2 && y < heightPx / 2;
      const QColor c = white ? QColor(Qt::white) : colour;
      // Each ink is 255 minus an RGB channel, with no black: red (255,0,0) becomes C 0, M 255, Y
      // 255, K 0.
      if (options.cmyk) {
        pixels.push_back(static_cast<unsigned char>(255 - c.red()));
        pixels.push_back(static_cast<unsigned char>(255 - c.green()));
        pixels.push_back(static_cast<unsigned char>(255 - c.blue()));
        pixels.push_back(0);
      } else {
        pixels.push_back(static_cast<unsigned char>(c.red()));
        pixels.push_back(static_cast<unsigned char>(c.green()));
        pixels.push_back(static_cast<unsigned char>(c.blue()));
      }
      if (options.alpha) {
        // The bottom-right quarter is fully transparent and the rest opaque.
        const bool clear = x >= widthPx / 2 && y >= heightPx / 2;
        pixels.push_back(clear ? 0 : 255);
      }
    }
  }
  Magick::Image image;
  if (options.depth > 8) {
    // Sixteen bits that cannot be stored in eight: the high byte is the
    // colour, the low byte 128 (alpha stays 0 or full).
    std::vector<unsigned short> words(pixels.size());
    const size_t channels = map.size();
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Alpha is the last channel of each pixel: with "RGBA", every fourth sample.
      const bool isAlpha = options.alpha && i % channels == channels - 1;
      words[i] = isAlpha ? static_cast<unsigned short>(pixels[i] ? 65535 : 0)
                         : static_cast<unsigned short>(pixels[i] * 256 + 128);
    }
    image.read(size_t(widthPx), size_t(heightPx), map, Magick::ShortPixel, words.data());
  } else {
    image.read(size_t(widthPx), size_t(heightPx), map, Magick::CharPixel, pixels.data());
  }
  // The colour space is set after reading, so the written file is tagged as CMYK.
  if (options.cmyk) image.colorSpace(Magick::CMYKColorspace);
  image.depth(size_t(options.depth));
  // Embedded as given; an empty profile leaves the image without one.
  if (!options.iccProfile.isEmpty()) {
    image.iccColorProfile(Magick::Blob(options.iccProfile.constData(), size_t(options.iccProfile.size())));
  }
  // Resolution is set only for positive dpi; otherwise the format's default applies.
  if (options.dpi > 0) {
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(size_t(options.dpi), size_t(options.dpi)));
  }
  image.quality(100);
  image.magick(format);
  image.write(QFile::encodeName(path).toStdString());
}

QColor quarterColour(bool right, bool bottom) {
  // Top-left is white, top-right red, bottom-right blue, bottom-left green (0,200,0).
  if (!bottom) return right ? QColor(255, 0, 0) : QColor(255, 255, 255);
  return right ? QColor(0, 0, 255) : QColor(0, 200, 0);
}

void writeOrientedPicture(const QString& path, const char* format, int shownWidthPx, int shownHeightPx,
                          const OrientedPictureOptions& options) {
  Magick::InitializeMagick(nullptr);
  const int o = options.orientation;
  // Orientations 5 to 8 turn the picture a quarter, so stored width and height swap relative to
  // the shown ones.
  const bool quarterTurn = o >= 5 && o <= 8;
  const int w = quarterTurn ? shownHeightPx : shownWidthPx;  // as stored
  const int h = quarterTurn ? shownWidthPx : shownHeightPx;
  const int sw = shownWidthPx, sh = shownHeightPx;
  std::vector<unsigned char> pixels;
  pixels.reserve(size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Where the stored pixel is shown, as the Exif standard words each
      // orientation: which side of the picture row 0 and column 0 show.
      int u = x, v = y;
      // Maps each stored pixel to its shown place. For example, shown 40 × 20 with orientation 6
      // is stored as 20 × 40. Stored (0,0) is shown at (39,0), in the top-right quarter, so it is
      // red. Orientation 1 and 0 fall to the default and store the picture as shown.
      switch (o) {
        case 2: u = sw - 1 - x; v = y; break;           // row 0 top, column 0 right
        case 3: u = sw - 1 - x; v = sh - 1 - y; break;  // row 0 bottom, column 0 right
        case 4: u = x; v = sh - 1 - y; break;           // row 0 bottom, column 0 left
        case 5: u = y; v = x; break;                    // row 0 left, column 0 top
        case 6: u = sw - 1 - y; v = x; break;           // row 0 right, column 0 top
        case 7: u = sw - 1 - y; v = sh - 1 - x; break;  // row 0 right, column 0 bottom
        case 8: u = y; v = sh - 1 - x; break;           // row 0 left, column 0 bottom
        default: break;
      }
      const QColor c = quarterColour(u >= sw / 2, v >= sh / 2);
      pixels.push_back(static_cast<unsigned char>(c.red()));
      pixels.push_back(static_cast<unsigned char>(c.green()));
      pixels.push_back(static_cast<unsigned char>(c.blue()));
    }
  }
  Magick::Image image;
  image.read(size_t(w), size_t(h), "RGB", Magick::CharPixel, pixels.data());
  image.depth(8);
  if (options.dpi > 0) {
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(size_t(options.dpi), size_t(options.dpi)));
  }
  image.quality(100);
  const bool jpeg = QByteArray(format) == "JPEG";
  // For JPEG, Magick is not asked to record the orientation; an Exif segment carries it after the
  // file is written.
  if (!jpeg) {
    image.orientation(static_cast<Magick::OrientationType>(o));
    if (options.jpegCompressedTiff) image.compressType(Magick::JPEGCompression);
  }
  image.magick(format);
  image.write(QFile::encodeName(path).toStdString());
  // With exifOnlyDpi, the JFIF segment is dropped, so the resolution is stated only in Exif, with
  // unit 2 (inches).
  if (jpeg && o > 0) {
    ExifFields fields;
    fields.orientation = o;
    if (options.exifOnlyDpi > 0) {
      fields.xResolution = fields.yResolution = options.exifOnlyDpi;
      fields.resolutionUnit = 2;
    }
    rewriteJpeg(path, options.exifOnlyDpi > 0, {{0xE1, exifBlock(fields)}});
  }
}

// Builds an APP1 body: the Exif identifier and a big-endian TIFF structure with a single
// directory. Only nonzero fields get an entry.
QByteArray exifBlock(const ExifFields& fields) {
  struct Entry {
    int tag, type;
    double value;
  };
  // Tags are pushed in ascending order, as TIFF requires.
  std::vector<Entry> entries;  // in tag order, as TIFF wants them
  if (fields.orientation) entries.push_back({0x0112, 3, double(fields.orientation)});
  if (fields.xResolution) entries.push_back({0x011A, 5, fields.xResolution});
  if (fields.yResolution) entries.push_back({0x011B, 5, fields.yResolution});
  if (fields.resolutionUnit) entries.push_back({0x0128, 3, double(fields.resolutionUnit)});
  // Big-endian byte order mark and magic number, with the first directory at offset 8.
  QByteArray tiff("MM\0*\0\0\0\x08", 8);
  const auto put16 = [](QByteArray& b, int v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
  const auto put32 = [](QByteArray& b, quint32 v) {
    for (int shift : {24, 16, 8, 0}) b.append(char((v >> shift) & 0xFF));
  };
  put16(tiff, int(entries.size()));
  // Rationals follow the directory (its entries, then a zero next-directory offset).
  quint32 rationalAt = quint32(8 + 2 + entries.size() * 12 + 4);
  QByteArray rationals;
  for (const Entry& e : entries) {
    put16(tiff, e.tag);
    put16(tiff, e.type);
    put32(tiff, 1);
    // A short value is left-aligned in its four-byte value field.
    if (e.type == 3) {
      put16(tiff, int(e.value));
      put16(tiff, 0);
    } else {
      put32(tiff, rationalAt);
      // A rational is stored as value × 1000 over 1000: 300 becomes 300000/1000, and 72.5 becomes
      // 72500/1000.
      put32(rationals, quint32(std::lround(e.value * 1000)));
      put32(rationals, 1000);
      rationalAt += 8;
    }
  }
  put32(tiff, 0);
  return QByteArray("Exif\0\0", 6) + tiff + rationals;
}

void rewriteJpeg(const QString& path, bool dropJfif, const QList<QPair<int, QByteArray>>& segments) {
  QByteArray data = fileContents(path);
  if (!data.startsWith("\xFF\xD8")) throw std::runtime_error("not a JPEG: " + path.toStdString());
  qsizetype at = 2;
  // A JFIF segment counts only when it is first: APP0 right after the start marker, with "JFIF\0"
  // at bytes 6 to 10.
  const bool hasJfif =
      data.size() > 10 && static_cast<unsigned char>(data[3]) == 0xE0 && data.mid(6, 5) == QByteArray("JFIF\0", 5);
  if (hasJfif) {
    const int length = (static_cast<unsigned char>(data[4]) << 8) | static_cast<unsigned char>(data[5]);
    if (dropJfif) {
      // Removes the marker bytes plus the stored length, which already includes its own two bytes.
      data.remove(2, length + 2);
    } else {
      // New segments go after JFIF, so it stays the first segment.
      at = 2 + 2 + length;
    }
  }
  QByteArray inserted;
  for (const auto& [marker, body] : segments) {
    // The segment length counts its own two length bytes but not the marker.
    const int length = int(body.size()) + 2;
    inserted.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    inserted.append(body);
  }
  // At offset 2 (right after the start marker) unless a kept JFIF segment moved it further along.
  data.insert(at, inserted);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

void writeGreyAlphaTiff(const QString& path, int widthPx, int heightPx, const GreyAlphaTiffOptions& o) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff) throw std::runtime_error("cannot write " + path.toStdString());
  // Associated alpha means the grey samples are premultiplied by alpha; unassociated means they
  // are stored as is.
  const uint16_t extra = o.associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(widthPx));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(heightPx));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(o.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(2));
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, o.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  // Eight rows per strip, so even small images span several strips.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 100.0f);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 100.0f);
  const unsigned full = o.bits == 16 ? 65535 : 255;
  // Maps 0–255 onto the sample range: grey 128 at 16 bits gives 128 × 65535 / 255 = 32896.
  const auto scaled = [&](int v) { return unsigned(v) * full / 255; };
  const auto sampleAt = [&](int x, int plane) -> unsigned {
    // The left half of each row takes alphaLeft, and the right half is opaque.
    const unsigned alpha = x < widthPx / 2 ? scaled(o.alphaLeft) : full;
    if (plane == 1) return alpha;
    const unsigned grey = scaled(o.grey);
    // Premultiplied with rounding: at 8 bits, grey 200 and alpha 128 give (25600 + 127) / 255 =
    // 100.
    return o.associated ? (grey * alpha + full / 2) / full : grey;
  };
  const int bytes = o.bits / 8;
  const auto put = [&](std::vector<unsigned char>& row, size_t i, unsigned v) {
    if (bytes == 1) {
      row[i] = static_cast<unsigned char>(v);
    } else {
      const uint16_t word = uint16_t(v);
      std::memcpy(row.data() + 2 * i, &word, 2);  // libtiff takes native order
    }
  };
  // Room for two interleaved samples per pixel. Separate planes fill only the first widthPx
  // samples.
  std::vector<unsigned char> row(size_t(widthPx) * 2 * bytes);
  const int planes = o.separatePlanes ? 2 : 1;
  // With separate planes, all rows of the grey plane are written first, then all rows of the alpha
  // plane. The plane index doubles as the sample chosen.
  for (int plane = 0; plane < planes; ++plane) {
    for (int y = 0; y < heightPx; ++y) {
      for (int x = 0; x < widthPx; ++x) {
        if (o.separatePlanes) {
          put(row, size_t(x), sampleAt(x, plane));
        } else {
          put(row, 2 * size_t(x), sampleAt(x, 0));
          put(row, 2 * size_t(x) + 1, sampleAt(x, 1));
        }
      }
      TIFFWriteScanline(tiff, row.data(), uint32_t(y), uint16_t(plane));
    }
  }
  TIFFClose(tiff);
}

void writeCmykJpeg(const QString& path, int widthPx, int heightPx, int dpi, double c, double m,
                   double y, double k) {
  Magick::InitializeMagick(nullptr);
  std::vector<unsigned char> pixels;
  for (int row = 0; row < heightPx; ++row) {
    for (int col = 0; col < widthPx; ++col) {
      const bool white = col < widthPx / 2 && row < heightPx / 2;
      // Ink fractions become bytes rounded to nearest: 0.5 gives 128. The white top-left quarter
      // carries no ink.
      for (double v : {c, m, y, k}) pixels.push_back(white ? 0 : static_cast<unsigned char>(std::lround(v * 255)));
    }
  }
  Magick::Image image;
  image.read(size_t(widthPx), size_t(heightPx), "CMYK", Magick::CharPixel, pixels.data());
  image.colorSpace(Magick::CMYKColorspace);
  image.resolutionUnits(Magick::PixelsPerInchResolution);
  image.density(Magick::Geometry(size_t(dpi), size_t(dpi)));
  image.quality(100);
  image.magick("JPEG");
  image.write(QFile::encodeName(path).toStdString());
}

void writeSpotColourPdf(const QString& path, const QString& colourant, double widthMm,
                        double heightMm, double c, double m, double y, double k) {
  QPDF pdf;
  pdf.emptyPDF();
  const double w = widthMm * kPointsPerMm, h = heightMm * kPointsPerMm;
  // Exponent 1 makes the tint linear, from no ink at 0 to the C1 inks at 1.
  auto tint = QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /N 1 >>");
  auto c1 = QPDFObjectHandle::newArray();
  for (double v : {c, m, y, k}) c1.appendItem(QPDFObjectHandle::newReal(v, 4));
  tint.replaceKey("/C1", c1);
  auto space = QPDFObjectHandle::newArray();
  space.appendItem(QPDFObjectHandle::newName("/Separation"));
  // The colourant string becomes the Separation name exactly as given.
  space.appendItem(QPDFObjectHandle::newName("/" + colourant.toStdString()));
  space.appendItem(QPDFObjectHandle::newName("/DeviceCMYK"));
  space.appendItem(tint);
  auto spaces = QPDFObjectHandle::newDictionary();
  spaces.replaceKey("/CS0", pdf.makeIndirectObject(space));
  auto resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/ColorSpace", spaces);
  auto page = QPDFObjectHandle::newDictionary();
  page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
  page.replaceKey("/MediaBox", boxArray(0, 0, w, h));
  page.replaceKey("/Resources", resources);
  page.replaceKey("/Contents",
                  QPDFObjectHandle::newStream(&pdf, "/CS0 cs 1 scn 0 0 " + fmt(w) + " " + fmt(h) + " re f\n"));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(path);
  QPDFWriter writer(pdf, outputName.constData());
  writer.write();
}

void writeEps(const QString& path, int widthPt, int heightPt, const QColor& colour) {
  // The bounding box starts away from the origin, so a reader must honour it rather than assume 0
  // 0.
  const int x0 = 50, y0 = 60;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
  // PostScript y grows upwards, so the white rectangle raised by half the height is the top-left
  // quarter. For 100 × 80 pt, that is a BoundingBox of 50 60 150 140 and white at 50 100, 50 × 40.
  const std::string text =
      "%!PS-Adobe-3.0 EPSF-3.0\n"
      "%%BoundingBox: " + std::to_string(x0) + " " + std::to_string(y0) + " " +
      std::to_string(x0 + widthPt) + " " + std::to_string(y0 + heightPt) + "\n"
      "%%EndComments\n" +
      rgb(colour) + " setrgbcolor " + std::to_string(x0) + " " + std::to_string(y0) + " " +
      std::to_string(widthPt) + " " + std::to_string(heightPt) + " rectfill\n"
      "1 1 1 setrgbcolor " + std::to_string(x0) + " " + fmt(y0 + heightPt / 2.0) + " " +
      fmt(widthPt / 2.0) + " " + fmt(heightPt / 2.0) + " rectfill\n"
      "showpage\n%%EOF\n";
  file.write(text.data(), qint64(text.size()));
}

QImage renderPdfPage(const QString& path, int pageNumber, double dpi) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  if (!doc || doc->isLocked()) return {};
  // Without antialiasing, edges are hard and samples near a boundary take one colour or the other.
  doc->setRenderHint(Poppler::Document::Antialiasing, false);
  doc->setRenderHint(Poppler::Document::TextAntialiasing, false);
  // pageNumber counts from 1; Poppler counts from 0. A missing page gives a null image.
  std::unique_ptr<Poppler::Page> page = doc->page(pageNumber - 1);
  if (!page) return {};
  // Converted so pixel() reads the same format as the other images compared against it.
  return page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
}

int pdfPageCount(const QString& path) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  // -1 when the file cannot be loaded, unlike a document with no pages, which gives 0.
  return doc ? doc->numPages() : -1;
}

QString pdfPageText(const QString& path, int pageNumber) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  if (!doc) return {};
  std::unique_ptr<Poppler::Page> page = doc->page(pageNumber - 1);
  // A null rectangle asks for the text of the whole page.
  return page ? page->text(QRectF()) : QString();
}

QString pdfTextInRegion(const QString& path, int pageNumber, const QRectF& regionMm) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  if (!doc) return {};
  std::unique_ptr<Poppler::Page> page = doc->page(pageNumber - 1);
  if (!page) return {};
  // Text boxes are in points from the page's top-left corner.
  const QRectF region(regionMm.left() * kPointsPerMm, regionMm.top() * kPointsPerMm,
                      regionMm.width() * kPointsPerMm, regionMm.height() * kPointsPerMm);
  QStringList words;
  for (const std::unique_ptr<Poppler::TextBox>& box : page->textList()) {
    // A word counts when the centre of its box lies in the region, so words crossing the edge are
    // in or out by their middle.
    if (region.contains(box->boundingBox().center())) words << box->text();
  }
  return words.join(QLatin1Char(' '));
}

QRectF pdfMediaBox(const QString& path, int pageNumber) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
  if (!doc) return {};
  std::unique_ptr<Poppler::Page> page = doc->page(pageNumber - 1);
  // Starts at the origin, with the page's size in points.
  return page ? QRectF(QPointF(0, 0), page->pageSizeF()) : QRectF();
}

bool qpdfCheck(const QString& path, QString* output) {
  QProcess process;
  process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
  // Waits up to two minutes. Output from both streams is joined, since the verdict text is looked
  // for in either.
  process.waitForFinished(120000);
  const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  if (output) *output = out;
  // 0: fine; 3: warnings only. Anything else is an error.
  return process.exitStatus() == QProcess::NormalExit &&
         (process.exitCode() == 0 || process.exitCode() == 3) &&
         out.contains(QStringLiteral("No syntax or stream encoding errors"));
}

QString ghostscriptErrors(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"), path});
  if (!process.waitForFinished(120000)) return QStringLiteral("Ghostscript did not finish: ") + process.errorString();
  const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  QStringList errors;
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    // Any line mentioning "error" in any case is kept, trimmed.
    if (line.contains(QStringLiteral("error"), Qt::CaseInsensitive)) errors << line.trimmed();
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    errors << QStringLiteral("Ghostscript ended with status %1").arg(process.exitCode());
  }
  // Empty when Ghostscript reported no error lines and exited with status 0.
  return errors.join(QLatin1Char('\n'));
}

QImage ghostscriptPrint(const QString& path, double dpi, QString* messages) {
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString picture = folder.filePath(QStringLiteral("page.png"));
  QProcess process;
  // Only the first page, as 24-bit colour PNG, with -dPrinted rendering as for printing.
  process.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-dPrinted"),
                                       QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"),
                                       QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r%1").arg(dpi),
                                       QStringLiteral("-sOutputFile=") + picture, path});
  const bool finished = process.waitForFinished(120000);
  if (messages) *messages = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  // Messages are filled even when the run failed, so a test can show why.
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  // Read before `folder` is destroyed, since its removal deletes the picture.
  return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

QPoint mmToPixel(double xMm, double yMm, double dpi) {
  // Rounded down: 10 mm at 254 dpi gives pixel 100.
  return QPoint(int(std::floor(xMm / 25.4 * dpi)), int(std::floor(yMm / 25.4 * dpi)));
}

QColor sampleColour(const QImage& image, QPoint centre, int side) {
  long r = 0, g = 0, b = 0, n = 0;
  // The square is inclusive, so side 5 covers 5 × 5 pixels and side 4 covers 5 × 5 too.
  for (int y = centre.y() - side / 2; y <= centre.y() + side / 2; ++y) {
    for (int x = centre.x() - side / 2; x <= centre.x() + side / 2; ++x) {
      // Pixels outside the image are left out of the mean rather than counted as black.
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      const QRgb p = image.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  }
  // An invalid colour when the whole square lies outside the image.
  if (n == 0) return {};
  // The integer mean is truncated: 100, 101 and 101 give 100.
  return QColor(int(r / n), int(g / n), int(b / n));
}

bool coloursClose(const QColor& a, const QColor& b, int tolerance) {
  // Each channel must be within the tolerance, inclusive.
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

PlacedPage identifyPlacedPage(const QImage& image, const QRectF& r, int pageCount) {
  // Centres of the four quarters of r, in pixels, in clockwise order from top-left.
  const QPoint quarters[4] = {
      QPoint(int(r.left() + r.width() * 0.25), int(r.top() + r.height() * 0.25)),     // top-left
      QPoint(int(r.left() + r.width() * 0.75), int(r.top() + r.height() * 0.25)),     // top-right
      QPoint(int(r.left() + r.width() * 0.75), int(r.top() + r.height() * 0.75)),     // bottom-right
      QPoint(int(r.left() + r.width() * 0.25), int(r.top() + r.height() * 0.75))};    // bottom-left
  int white = -1;
  QColor coloured;
  int whiteCount = 0;
  for (int i = 0; i < 4; ++i) {
    const QColor c = sampleColour(image, quarters[i], 5);
    // A tolerance of 10 separates white from the page colours, whose value is fixed at 0.85.
    if (coloursClose(c, Qt::white, 10)) {
      white = i;
      ++whiteCount;
    } else {
      // The last non-white sample stands for the page colour.
      coloured = c;
    }
  }
  // Anything but exactly one white quarter gives an empty PlacedPage.
  if (whiteCount != 1) return {};
  int page = 0;
  for (int n = 1; n <= pageCount; ++n) {
    // The first number within tolerance wins, so pages whose hues come too close take the lower
    // number.
    if (coloursClose(coloured, pageColour(n))) {
      page = n;
      break;
    }
  }
  if (page == 0) return {};
  // The white quarter is top-left when upright and turns counter-clockwise
  // with the page: top-left -> bottom-left (90) -> bottom-right (180) -> top-right (270).
  static const int rotationOfWhite[4] = {0, 270, 180, 90};
  return PlacedPage{page, rotationOfWhite[white]};
}

QByteArray fileContents(const QString& path) {
  QFile file(path);
  // Empty when the file cannot be opened.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderEntries(const QString& folder) {
  // Hidden and system entries are included, "." and ".." left out, and the rest sorted by name.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

FixtureDir::FixtureDir() {
  // Throws rather than hand tests an unusable folder path.
  if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

QString renameToNativeName(const QString& path, const QByteArray& name) {
  const QByteArray from = encodeNativePath(path);
  const qsizetype slash = from.lastIndexOf('/');
  // Joins the new name's raw bytes to the folder part before the last slash; without a slash, the
  // name stands alone.
  const QByteArray to = (slash < 0 ? QByteArray() : from.left(slash + 1)) + name;
  // An empty string when the rename fails.
  if (::rename(from.constData(), to.constData()) != 0) return QString();
  return decodeNativePath(to);
}

FixtureDir::~FixtureDir() {
  // Depth first, links not followed; QTemporaryDir finds nothing left.
  ::nftw(
      QFile::encodeName(dir_.path()).constData(),
      [](const char* name, const struct stat*, int, struct FTW*) {
        ::remove(name);
        // A failed removal is not reported, and returning 0 keeps the walk going.
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

// Joins the name to the folder's path without creating anything.
QString FixtureDir::path(const QString& name) const { return dir_.filePath(name); }

IsolatedSettings::IsolatedSettings() {
  // Whether the variable was set is recorded separately from its value, so an empty setting is
  // restored as set.
  hadPrevious_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  previous_ = qgetenv("XDG_DATA_HOME");
  // Points XDG_DATA_HOME at this object's own temporary folder.
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
}

IsolatedSettings::~IsolatedSettings() {
  // Put back as found: the old value, or unset if it was absent.
  if (hadPrevious_) {
    qputenv("XDG_DATA_HOME", previous_);
  } else {
    qunsetenv("XDG_DATA_HOME");
  }
}

int timesOpen(const QString& path) {
  // Canonical, so a link or relative path compares equal to the resolved targets of /proc/self/fd.
  const QString target = QFileInfo(path).canonicalFilePath();
  int open = 0;
  for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
    // Each descriptor naming the file counts once, so two opens give 2.
    if (entry.symLinkTarget() == target) ++open;
  }
  return open;
}

}  // namespace plakato::testing
