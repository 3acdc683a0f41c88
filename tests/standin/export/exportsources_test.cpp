// What the export makes of each kind of placed file: PDF pages stay Form
// XObjects with their colours, boxes, rotation, layers and output intents;
// JPEG bytes pass through; other images are stored losslessly; EPS goes
// through Ghostscript.
#include <gtest/gtest.h>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <optional>
#include <set>

#include "pdfread/pdfpagereader.h"
#include "standin/export/exportdocuments.h"
#include "support/colourchecks.h"
#include "support/standinapplication.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::coloursClose;
using plakato::testing::fileContents;
using plakato::testing::FixtureDir;
using plakato::testing::pageColour;

namespace {

constexpr double kDpi = 100;
constexpr double k = plakato::testing::kPointsPerMm;
const QColor kWhite(255, 255, 255);

QColor colourAt(const QImage& image, double xMm, double yMm) {
  return plakato::testing::sampleColour(image, plakato::testing::mmToPixel(xMm, yMm, kDpi), 3);
}

QByteArray bytesOf(std::shared_ptr<Buffer> buffer) {
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

std::unique_ptr<QPDF> openPdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}

// A document of one page with one frame at (10, 10) showing the file at 100 %.
Document onePlacement(const QString& file, int page = 1, PdfCrop crop = PdfCrop::Pdf,
                      const QList<GraphicOp>& ops = {}, double pageSize = 200) {
  Document document = pagesDocument(1, pageSize, pageSize, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, pageSize, pageSize), file, page, crop, ops));
  return document;
}

void writePdf(QPDF& pdf, const QString& path) {
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(path);
  QPDFWriter writer(pdf, outputName.constData());
  writer.write();
}

// A page of widthMm x heightMm whose content is `content` (in mm units: the
// page is scaled by one cm operator), with resources given as PDF text.
QPDFObjectHandle addPage(QPDF& pdf, double widthMm, double heightMm, const std::string& content,
                         QPDFObjectHandle resources) {
  auto page = QPDFObjectHandle::newDictionary();
  page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
  page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, widthMm * k, heightMm * k}));
  page.replaceKey("/Resources", resources);
  const std::string scale = std::to_string(k) + " 0 0 " + std::to_string(k) + " 0 0 cm\n";
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, scale + content));
  page = pdf.makeIndirectObject(page);
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  return page;
}

class ExportSourcesTest : public ::testing::Test {
 protected:
  QString out(const char* name) const { return dir_.path(QString::fromLatin1(name)); }
  QImage render(const QString& path, int page = 1) const {
    return plakato::testing::renderPdfPage(path, page, kDpi);
  }
  FixtureDir dir_;
};

}  // namespace

TEST_F(ExportSourcesTest, ACmykJpegPassesThroughByteForByteWithItsDecodeArray) {
  const QString jpeg = out("cmyk.jpg");
  plakato::testing::writeCmykJpeg(jpeg, 300, 200, 150, 0, 1, 1, 0);  // red: C0 M100 Y100 K0
  const QString path = out("cmyk.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(jpeg), path, kPresetHighQuality));

  auto pdf = openPdf(path);
  auto images = objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
  ASSERT_EQ(images.size(), 1u);
  QPDFObjectHandle dict = images[0].getDict();
  EXPECT_TRUE(dict.getKey("/Filter").isNameAndEquals("/DCTDecode"));
  EXPECT_TRUE(dict.getKey("/ColorSpace").isNameAndEquals("/DeviceCMYK"));
  EXPECT_EQ(dict.getKey("/Decode").unparse(), "[ 1 0 1 0 1 0 1 0 ]");
  EXPECT_EQ(bytesOf(images[0].getRawStreamData()), fileContents(jpeg));

  // 300 x 200 px at 150 dpi: 50.8 x 33.87 mm, red below its white quarter.
  const QImage image = render(path);
  // Inverted channels read without the decode array would come out cyan.
  const auto isRed = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
  EXPECT_TRUE(isRed(colourAt(image, 10 + 40, 10 + 25))) << plakato::testing::describeColour(colourAt(image, 10 + 40, 10 + 25));
  EXPECT_COLOUR(colourAt(image, 10 + 15, 10 + 8), kWhite, "its white quarter");
  EXPECT_TRUE(isRed(colourAt(image, 10 + 49.8, 10 + 32.8))) << "inside its corner";
  EXPECT_COLOUR(colourAt(image, 10 + 51.8, 10 + 25), kWhite, "right of it");
  EXPECT_COLOUR(colourAt(image, 10 + 40, 10 + 34.9), kWhite, "below it");
}

TEST_F(ExportSourcesTest, AnRgbJpegPassesThroughWithoutADecodeArray) {
  const QString jpeg = out("rgb.jpg");
  plakato::testing::writeRasterImage(jpeg, "jpg", 200, 100, 100, QColor(0, 0, 255));
  const QString path = out("rgb.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(jpeg), path, kPresetHighQuality));
  auto pdf = openPdf(path);
  auto images = objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(images[0].getDict().getKey("/ColorSpace").isNameAndEquals("/DeviceRGB"));
  EXPECT_FALSE(images[0].getDict().hasKey("/Decode"));
  EXPECT_EQ(bytesOf(images[0].getRawStreamData()), fileContents(jpeg));
  // 200 x 100 px at 100 dpi: 50.8 x 25.4 mm.
  const QImage image = render(path);
  EXPECT_COLOUR(colourAt(image, 10 + 49.8, 10 + 24.4), QColor(0, 0, 255), "inside its corner");
  EXPECT_COLOUR(colourAt(image, 10 + 51.8, 10 + 20), kWhite, "right of it");
}

TEST_F(ExportSourcesTest, OtherImagesAreStoredLosslesslyAtTheirResolution) {
  const QColor colour(200, 40, 90);
  const struct {
    const char* name;
    const char* file;
    const char* format;
    plakato::testing::MagickImageOptions options;
    double dpi;            // expected placing resolution
    const char* space;     // expected colour space
    int bits;
    bool softMask;
  } cases[] = {
      {"PNG", "a.png", "PNG", {false, false, 8, 150, {}}, 150, "/DeviceRGB", 8, false},
      {"PNG with alpha", "b.png", "PNG", {false, true, 8, 150, {}}, 150, "/DeviceRGB", 8, true},
      {"16-bit PNG", "c.png", "PNG", {false, false, 16, 200, {}}, 200, "/DeviceRGB", 16, false},
      {"PNG without resolution", "d.png", "PNG", {false, false, 8, 0, {}}, 72, "/DeviceRGB", 8, false},
      {"GIF", "e.gif", "GIF", {false, false, 8, 0, {}}, 72, "/DeviceRGB", 8, false},
      {"BMP", "f.bmp", "BMP", {false, false, 8, 120, {}}, 120, "/DeviceRGB", 8, false},
      {"CMYK TIFF", "g.tif", "TIFF", {true, false, 8, 300, {}}, 300, "/DeviceCMYK", 8, false},
      {"16-bit RGB TIFF with alpha", "h.tif", "TIFF", {false, true, 16, 100, {}}, 100, "/DeviceRGB", 16, true},
      {"PSD", "i.psd", "PSD", {false, false, 8, 300, {}}, 300, "/DeviceRGB", 8, false},
      {"CMYK PSD", "j.psd", "PSD", {true, false, 8, 150, {}}, 150, "/DeviceCMYK", 8, false},
  };
  const int w = 120, h = 80;
  for (const auto& c : cases) {
    const QString file = out(c.file);
    plakato::testing::writeMagickImage(file, c.format, w, h, colour, c.options);
    const QString path = out("raster.pdf");
    ASSERT_TRUE(exportDocument(onePlacement(file), path, kPresetHighQuality)) << c.name;
    auto pdf = openPdf(path);
    auto images = objectsWhere(*pdf, [](QPDFObjectHandle o) {
      return isXObject(o, "/Image") && o.getDict().getKey("/Width").isInteger() &&
             !o.getDict().getKey("/ColorSpace").isNameAndEquals("/DeviceGray");
    });
    ASSERT_EQ(images.size(), 1u) << c.name;
    QPDFObjectHandle dict = images[0].getDict();
    EXPECT_TRUE(dict.getKey("/Filter").isNameAndEquals("/FlateDecode")) << c.name;
    EXPECT_TRUE(dict.getKey("/ColorSpace").isNameAndEquals(c.space)) << c.name;
    EXPECT_EQ(dict.getKey("/BitsPerComponent").getIntValueAsInt(), c.bits) << c.name;
    EXPECT_EQ(dict.getKey("/SMask").isStream(), c.softMask) << c.name;
    // The bottom-left pixel holds exactly the colour written.
    const QByteArray pixels = bytesOf(images[0].getStreamData());
    const int channels = QByteArray(c.space) == "/DeviceCMYK" ? 4 : 3;
    const int bytesPerChannel = c.bits / 8;
    ASSERT_EQ(pixels.size(), w * h * channels * bytesPerChannel) << c.name;
    const qsizetype at = qsizetype(h - 1) * w * channels * bytesPerChannel;
    const int expected[4] = {c.options.cmyk ? 255 - colour.red() : colour.red(),
                             c.options.cmyk ? 255 - colour.green() : colour.green(),
                             c.options.cmyk ? 255 - colour.blue() : colour.blue(), 0};
    for (int channel = 0; channel < channels; ++channel) {
      EXPECT_EQ(static_cast<unsigned char>(pixels[at + channel * bytesPerChannel]), expected[channel])
          << c.name << " channel " << channel;
    }
    // Placed at its resolution: inside its bottom-left corner the colour,
    // beyond its right and bottom edges nothing.
    const double wMm = w / c.dpi * 25.4, hMm = h / c.dpi * 25.4;
    const QImage image = render(path);
    // The renderer's CMYK to RGB is not the naive inverse the fixture used: a little more room.
    const QColor corner = colourAt(image, 10 + 1, 10 + hMm - 1);
    EXPECT_TRUE(coloursClose(corner, colour, c.options.cmyk ? 24 : 16))
        << c.name << " corner: " << plakato::testing::describeColour(corner) << " instead of " << plakato::testing::describeColour(colour);
    EXPECT_COLOUR(colourAt(image, 10 + wMm + 1, 10 + hMm * 0.25), kWhite, std::string(c.name) + " right of it");
    EXPECT_COLOUR(colourAt(image, 10 + wMm * 0.25, 10 + hMm + 1), kWhite, std::string(c.name) + " below it");
  }
}

TEST_F(ExportSourcesTest, AnRgbImagesIccProfileIsKept) {
  QString profilePath;
  for (const QString& version : QDir(QStringLiteral("/usr/share/ghostscript")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString candidate = QStringLiteral("/usr/share/ghostscript/%1/iccprofiles/a98.icc").arg(version);
    if (QFile::exists(candidate)) profilePath = candidate;
  }
  if (profilePath.isEmpty()) GTEST_SKIP() << "no ICC profile to embed";
  const QByteArray profile = fileContents(profilePath);
  for (const char* format : {"PNG", "JPEG"}) {
    const QString file = out(QByteArray(format) == "PNG" ? "tagged.png" : "tagged.jpg");
    plakato::testing::MagickImageOptions options;
    options.iccProfile = profile;
    plakato::testing::writeMagickImage(file, format, 40, 30, QColor(20, 120, 200), options);
    const QString path = out("tagged.pdf");
    ASSERT_TRUE(exportDocument(onePlacement(file), path, kPresetHighQuality)) << format;
    auto pdf = openPdf(path);
    auto images = objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
    ASSERT_EQ(images.size(), 1u) << format;
    QPDFObjectHandle space = images[0].getDict().getKey("/ColorSpace");
    ASSERT_TRUE(space.isArray()) << format;
    EXPECT_TRUE(space.getArrayItem(0).isNameAndEquals("/ICCBased")) << format;
    EXPECT_EQ(space.getArrayItem(1).getDict().getKey("/N").getIntValueAsInt(), 3) << format;
    EXPECT_EQ(bytesOf(space.getArrayItem(1).getStreamData()), profile) << format;
    if (QByteArray(format) == "JPEG") {
      EXPECT_EQ(bytesOf(images[0].getRawStreamData()), fileContents(file));
    }
  }
}

TEST_F(ExportSourcesTest, AlphaLetsWhatLiesBelowShowThrough) {
  const QString numbered = out("numbered.pdf");
  plakato::testing::writeNumberedPdf(numbered, 1);
  const QString png = out("alpha.png");
  plakato::testing::writeMagickImage(png, "PNG", 200, 200, QColor(0, 0, 0), {false, true, 8, 100, {}});
  Document document = pagesDocument(1, 150, 200, 0);
  // The coloured page turned so that its white quarter lies bottom-right, away from the image.
  document.editSpreads()[0].frames.append(
      graphicFrame(1, edges(10, 10, 110, 160), numbered, 1, PdfCrop::Trim, {rotateTo(180)}));
  document.editSpreads()[0].frames.append(graphicFrame(2, edges(10, 10, 110, 160), png, 1));
  const QString path = out("alpha.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  const QImage image = render(path);
  // The image is 50.8 mm square; its bottom-right quarter is clear.
  EXPECT_COLOUR(colourAt(image, 10 + 10, 10 + 40), QColor(0, 0, 0), "opaque part");
  EXPECT_COLOUR(colourAt(image, 10 + 40, 10 + 40), pageColour(1), "clear part");
}

TEST_F(ExportSourcesTest, AnEpsIsConvertedByGhostscriptAndPlacedAtItsBoundingBox) {
  const QString eps = out("drawing.eps");
  plakato::testing::writeEps(eps, 144, 72, QColor(0, 0, 255));  // 50.8 x 25.4 mm
  const QString path = out("eps.pdf");
  QString error;
  ASSERT_TRUE(exportDocument(onePlacement(eps), path, kPresetHighQuality, &error)) << error.toStdString();
  auto pdf = openPdf(path);
  EXPECT_EQ(objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); }).size(), 1u);
  const QImage image = render(path);
  EXPECT_COLOUR(colourAt(image, 10 + 40, 10 + 20), QColor(0, 0, 255), "the drawing");
  EXPECT_COLOUR(colourAt(image, 10 + 10, 10 + 5), kWhite, "its white quarter");
  EXPECT_COLOUR(colourAt(image, 10 + 49.8, 10 + 24.4), QColor(0, 0, 255), "inside its corner");
  EXPECT_COLOUR(colourAt(image, 10 + 52, 10 + 20), kWhite, "right of it");
  EXPECT_COLOUR(colourAt(image, 10 + 40, 10 + 26.5), kWhite, "below it");
}

// An EPS Ghostscript cannot convert is left out with Ghostscript's words in
// brackets after the reason; the export goes on.
TEST_F(ExportSourcesTest, AnEpsThatDoesNotConvertIsLeftOut) {
  const QString eps = out("broken.eps");
  {
    QFile file(eps);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
               "0 0 moveto undefinedoperatorhere 100 100 lineto stroke\n%%EOF\n");
  }
  QString error;
  QList<plakato::LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(onePlacement(eps), out("broken.pdf"), kPresetHighQuality, &error, &leftOut))
      << error.toStdString();
  ASSERT_EQ(leftOut.size(), 1);
  EXPECT_TRUE(leftOut[0].reason.startsWith(QStringLiteral("Ghostscriptが broken.eps を変換できませんでした（Error: ")))
      << leftOut[0].reason.toStdString();
}

TEST_F(ExportSourcesTest, APagePlacedAHundredTimesIsStoredOnce) {
  const QString numbered = out("numbered.pdf");
  plakato::testing::writeNumberedPdf(numbered, 3);
  Document document = pagesDocument(10, 100, 150, 0);
  int id = 1;
  for (int p = 0; p < 10; ++p) {
    for (int i = 0; i < 10; ++i, ++id) {
      const double x = (i % 5) * 20, y = (i / 5) * 75;
      document.editSpreads()[p].frames.append(graphicFrame(id, edges(x, y, x + 20, y + 30), numbered, 2,
                                                     PdfCrop::Trim, {fitProportionally(), centerContent()}));
    }
  }
  const QString path = out("hundred.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetPress));
  auto pdf = openPdf(path);
  EXPECT_EQ(objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); }).size(), 1u);
  EXPECT_EQ(objectsWhere(*pdf, [](QPDFObjectHandle o) {
              return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Font");
            }).size(),
            1u);
  const QImage image = render(path, 10);
  EXPECT_EQ(plakato::testing::identifyPlacedPage(image, pixelRect(mmRect(80, 75, 20, 30), kDpi), 3).page, 2);
}

TEST_F(ExportSourcesTest, EachFilePageAndBoxIsOneFormSharingTheFilesResources) {
  const QString numbered = out("numbered.pdf");
  plakato::testing::writeNumberedPdf(numbered, 3);
  Document document = pagesDocument(2, 200, 200, 0);
  const struct {
    int page;
    PdfCrop crop;
  } placements[] = {{1, PdfCrop::Trim}, {1, PdfCrop::Trim}, {1, PdfCrop::Bleed},
                    {2, PdfCrop::Trim}, {3, PdfCrop::Media}, {3, PdfCrop::Media}};
  int id = 1;
  for (const auto& p : placements) {
    const double x = (id - 1) % 3 * 60;
    document.editSpreads()[(id - 1) / 3].frames.append(
        graphicFrame(id, edges(x, 0, x + 60, 100), numbered, p.page, p.crop, {fitProportionally()}));
    ++id;
  }
  const QString path = out("forms.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  auto pdf = openPdf(path);
  // (1, trim), (1, bleed), (2, trim), (3, media): four forms, one font.
  EXPECT_EQ(objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); }).size(), 4u);
  EXPECT_EQ(objectsWhere(*pdf, [](QPDFObjectHandle o) {
              return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Font");
            }).size(),
            1u);
}

// Pages that each hold their own resource dictionary: those that say the
// same share one copy in the output, and every placed page still paints
// with its own resources, whatever name they go by.
TEST_F(ExportSourcesTest, PagesWithTheSameOwnResourcesShareOneCopyAndKeepTheirColours) {
  QPDF source;
  source.emptyPDF();
  QPDFObjectHandle red = source.makeIndirectObject(QPDFObjectHandle::parse("[/Indexed /DeviceRGB 0 <FF0000>]"));
  QPDFObjectHandle blue = source.makeIndirectObject(QPDFObjectHandle::parse("[/Indexed /DeviceRGB 0 <0000FF>]"));
  const auto resourcesWith = [](QPDFObjectHandle space) {
    auto spaces = QPDFObjectHandle::newDictionary();
    spaces.replaceKey("/CS0", space);
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/ColorSpace", spaces);
    return resources;
  };
  const std::string paint = "/CS0 cs 0 scn 0 0 40 40 re f";
  for (QPDFObjectHandle space : {red, blue, red}) addPage(source, 40, 40, paint, resourcesWith(space));
  const QString file = out("own-resources.pdf");
  writePdf(source, file);

  Document document = pagesDocument(1, 200, 100, 0);
  for (int page = 1; page <= 3; ++page) {
    const double x = 10 + (page - 1) * 60;
    document.editSpreads()[0].frames.append(graphicFrame(page, edges(x, 10, x + 40, 50), file, page, PdfCrop::Media));
  }
  const QString path = out("own-resources-out.pdf");
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  const QImage image = render(path);
  const QColor expected[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
  for (int page = 1; page <= 3; ++page) {
    EXPECT_COLOUR(colourAt(image, 30 + (page - 1) * 60, 30), expected[page - 1], "page " + std::to_string(page));
  }
  auto pdf = openPdf(path);
  auto forms = objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); });
  ASSERT_EQ(forms.size(), 3u);
  std::set<std::string> resources;
  for (QPDFObjectHandle form : forms) resources.insert(form.getDict().getKey("/Resources").unparse());
  EXPECT_EQ(resources.size(), 2u);  // red twice, blue once
}

TEST_F(ExportSourcesTest, ASpotColourStaysASeparation) {
  const QString spot = out("spot.pdf");
  plakato::testing::writeSpotColourPdf(spot, QStringLiteral("PANTONE 185 C"), 50, 30, 0, 0.91, 0.76, 0);
  const QString path = out("spotout.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(spot), path, kPresetPress));
  auto pdf = openPdf(path);
  auto separations = objectsWhere(*pdf, [](QPDFObjectHandle o) {
    return o.isArray() && o.getArrayNItems() == 4 && o.getArrayItem(0).isNameAndEquals("/Separation");
  });
  ASSERT_EQ(separations.size(), 1u);
  EXPECT_EQ(separations[0].getArrayItem(1).getName(), "/PANTONE 185 C");
  EXPECT_TRUE(separations[0].getArrayItem(2).isNameAndEquals("/DeviceCMYK"));
  std::vector<QPDFObjectHandle> c1 = separations[0].getArrayItem(3).getKey("/C1").getArrayAsVector();
  ASSERT_EQ(c1.size(), 4u);
  const double expected[4] = {0, 0.91, 0.76, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c1[size_t(i)].getNumericValue(), expected[i], 1e-6);
  // The form's content still paints with it.
  auto forms = objectsWhere(*pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); });
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_NE(bytesOf(forms[0].getStreamData()).indexOf("/CS0 cs 1 scn"), -1);
  EXPECT_TRUE(forms[0].getDict().getKey("/Resources").getKey("/ColorSpace").getKey("/CS0").isArray());
  const QImage image = render(path);
  const QColor painted = colourAt(image, 10 + 25, 10 + 15);
  EXPECT_GT(painted.red(), 200);
  EXPECT_LT(painted.green(), 60);
}

TEST_F(ExportSourcesTest, TransparencyPassesThroughWithItsGroup) {
  // Black at 50 % opacity in a transparency group.
  QPDF pdf;
  pdf.emptyPDF();
  auto resources = QPDFObjectHandle::parse("<< /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >>");
  QPDFObjectHandle page = addPage(pdf, 50, 30, "/Half gs 0 0 0 rg 0 0 50 30 re f\n", resources);
  page.replaceKey("/Group", QPDFObjectHandle::parse("<< /Type /Group /S /Transparency /CS /DeviceCMYK >>"));
  const QString source = out("transparent.pdf");
  writePdf(pdf, source);
  const QString path = out("transparentout.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(source, 1, PdfCrop::Media), path, kPresetPress));
  auto output = openPdf(path);
  auto forms = objectsWhere(*output, [](QPDFObjectHandle o) { return isXObject(o, "/Form"); });
  ASSERT_EQ(forms.size(), 1u);
  QPDFObjectHandle group = forms[0].getDict().getKey("/Group");
  ASSERT_TRUE(group.isDictionary());
  EXPECT_TRUE(group.getKey("/S").isNameAndEquals("/Transparency"));
  EXPECT_TRUE(group.getKey("/CS").isNameAndEquals("/DeviceCMYK"));
  EXPECT_EQ(forms[0].getDict().getKey("/Resources").getKey("/ExtGState").getKey("/Half").getKey("/ca").getNumericValue(), 0.5);
  const int grey = qGray(colourAt(render(path), 10 + 25, 10 + 15).rgb());
  EXPECT_NEAR(grey, 128, 20);
}

TEST_F(ExportSourcesTest, ThePagesRotateEntryIsHonoured) {
  // /Rotate turns a page clockwise for display; the placement rotation turns
  // counter-clockwise. What the reader sees is the sum.
  const struct {
    int pageRotate;
    double placement;
    int seenRotation;  // counter-clockwise, as identifyPlacedPage tells it
    QRectF region;
  } cases[] = {
      {90, 0, 270, {10, 10, 150, 100}},
      {180, 0, 180, {10, 10, 100, 150}},
      {270, 0, 90, {10, 10, 150, 100}},
      {90, 90, 0, {35, -15, 100, 150}},  // turned back upright about the centre (85, 60)
  };
  for (const auto& c : cases) {
    const QString numbered = out("rotated-source.pdf");
    plakato::testing::writeNumberedPdf(numbered, 2);
    {
      auto pdf = openPdf(numbered);
      QPDFPageDocumentHelper(*pdf).getAllPages()[1].getObjectHandle().replaceKey(
          "/Rotate", QPDFObjectHandle::newInteger(c.pageRotate));
      writePdf(*pdf, out("rotated.pdf"));
    }
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 250, 250), out("rotated.pdf"), 2,
                                                   PdfCrop::Trim, {rotateTo(c.placement)}));
    const QString path = out("rotate.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
    const QImage image = render(path);
    const auto placed = plakato::testing::identifyPlacedPage(image, pixelRect(c.region, kDpi), 2);
    EXPECT_EQ(placed.page, 2) << c.pageRotate << "/" << c.placement;
    EXPECT_EQ(placed.rotation, c.seenRotation) << c.pageRotate << "/" << c.placement;
  }
}

TEST_F(ExportSourcesTest, OutputIntentsOfAPlacedPdfReachTheOutput) {
  const QString numbered = out("numbered.pdf");
  plakato::testing::writeNumberedPdf(numbered, 1);
  {
    auto pdf = openPdf(numbered);
    pdf->getRoot().replaceKey(
        "/OutputIntents",
        QPDFObjectHandle::parse("[ << /Type /OutputIntent /S /GTS_PDFX "
                                "/OutputConditionIdentifier (JC200103) /RegistryName (http://www.color.org) >> ]"));
    writePdf(*pdf, out("intents.pdf"));
  }
  const QString path = out("intentsout.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(out("intents.pdf")), path, kPresetPress));
  auto pdf = openPdf(path);
  QPDFObjectHandle intents = pdf->getRoot().getKey("/OutputIntents");
  ASSERT_TRUE(intents.isArray());
  ASSERT_EQ(intents.getArrayNItems(), 1);
  EXPECT_EQ(intents.getArrayItem(0).getKey("/OutputConditionIdentifier").getUTF8Value(), "JC200103");
}

TEST_F(ExportSourcesTest, PrintableAnnotationsArePartOfThePlacedPage) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page = addPage(pdf, 100, 100, "", QPDFObjectHandle::newDictionary());
  auto annotation = [&](int flags, double x, const char* colour = "0 0 0 rg ") {
    // A black square of 20 mm drawn by its appearance stream.
    QPDFObjectHandle appearance =
        QPDFObjectHandle::newStream(&pdf, std::string(colour) + "0 0 56.69 56.69 re f\n");
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, 56.69, 56.69}));
    auto dict = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square >>");
    dict.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({x * k, 40 * k, (x + 20) * k, 60 * k}));
    dict.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
    auto ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", appearance);
    dict.replaceKey("/AP", ap);
    return pdf.makeIndirectObject(dict);
  };
  auto annots = QPDFObjectHandle::newArray();
  annots.appendItem(annotation(4, 10));   // printable
  annots.appendItem(annotation(0, 40));   // screen only
  annots.appendItem(annotation(4 | 2, 70));  // printable but hidden
  annots.appendItem(annotation(4, 10, ""));  // printable, painting in the initial black (at y 10..30 mm)
  annots.getArrayItem(3).replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({10 * k, 70 * k, 30 * k, 90 * k}));
  // A link with a thick border but without the print flag: viewers draw it on
  // screen only.
  auto link = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 6] /C [0 0 0] >>");
  link.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({40 * k, 70 * k, 60 * k, 90 * k}));
  annots.appendItem(pdf.makeIndirectObject(link));
  page.replaceKey("/Annots", annots);
  const QString source = out("annotated.pdf");
  writePdf(pdf, source);

  const QString path = out("annotations.pdf");
  ASSERT_TRUE(exportDocument(onePlacement(source, 1, PdfCrop::Media), path, kPresetHighQuality));
  const QImage image = render(path);
  EXPECT_LT(qGray(colourAt(image, 10 + 20, 10 + 50).rgb()), 60) << "printable annotation";
  EXPECT_LT(qGray(colourAt(image, 10 + 20, 10 + 20).rgb()), 60) << "printable annotation without a colour";
  EXPECT_COLOUR(colourAt(image, 10 + 50, 10 + 50), kWhite, "screen-only annotation");
  EXPECT_COLOUR(colourAt(image, 10 + 80, 10 + 50), kWhite, "hidden annotation");
  EXPECT_COLOUR(colourAt(image, 10 + 40, 10 + 20), kWhite, "link border");
  auto output = openPdf(path);
  EXPECT_TRUE(objectsWhere(*output, [](QPDFObjectHandle o) {
                return o.isDictionary() && o.getKey("/Type").isNameAndEquals("/Annot");
              }).empty());
}

TEST_F(ExportSourcesTest, ContentCropsUseWhatThePagePaintsAndLayersKeepTheirVisibility) {
  // A 100 mm page painting a white square (10..30 mm), a black bar
  // (50..70 x 50..60 mm, y up) and, on a layer hidden by default, a black
  // square (80..90 mm).
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle layer = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
  auto properties = QPDFObjectHandle::newDictionary();
  properties.replaceKey("/L1", layer);
  auto resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Properties", properties);
  addPage(pdf, 100, 100,
          "1 1 1 rg 10 10 20 20 re f 0 0 0 rg 50 50 20 10 re f\n"
          "/OC /L1 BDC 0 0 0 rg 80 80 10 10 re f EMC\n",
          resources);
  auto ocgs = QPDFObjectHandle::newArray();
  ocgs.appendItem(layer);
  auto defaults = QPDFObjectHandle::newDictionary();
  defaults.replaceKey("/OFF", ocgs);
  defaults.replaceKey("/Order", ocgs);
  auto oc = QPDFObjectHandle::newDictionary();
  oc.replaceKey("/OCGs", ocgs);
  oc.replaceKey("/D", defaults);
  pdf.getRoot().replaceKey("/OCProperties", oc);
  const QString source = out("layers.pdf");
  writePdf(pdf, source);

  const QString numbered = out("numbered.pdf");
  plakato::testing::writeNumberedPdf(numbered, 1);
  const struct {
    const char* name;
    PdfCrop crop;
    QSizeF size;        // the painted extent
    QPointF barCentre;  // where the black bar lands, from the placed top-left
  } cases[] = {
      {"visible layers", PdfCrop::ContentVisibleLayers, {60, 50}, {50, 5}},
      {"all layers", PdfCrop::ContentAllLayers, {80, 80}, {50, 35}},
  };
  for (const auto& c : cases) {
    // Over a coloured page: the placed page's white paper shows its size.
    Document document = pagesDocument(1, 150, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 110, 160), numbered, 1, PdfCrop::Trim, {rotateTo(180)}));
    document.editSpreads()[0].frames.append(graphicFrame(2, edges(10, 10, 110, 160), source, 1, c.crop));
    const QString path = out("content.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.name;
    const QImage image = render(path);
    const double w = c.size.width(), h = c.size.height();
    EXPECT_COLOUR(colourAt(image, 10 + w - 1, 10 + h - 1), kWhite, std::string(c.name) + " paper corner");
    EXPECT_COLOUR(colourAt(image, 10 + w + 1.5, 10 + h / 2), pageColour(1), std::string(c.name) + " right of it");
    EXPECT_COLOUR(colourAt(image, 10 + w / 2, 10 + h + 1.5), pageColour(1), std::string(c.name) + " below it");
    EXPECT_LT(qGray(colourAt(image, 10 + c.barCentre.x(), 10 + c.barCentre.y()).rgb()), 60) << c.name << " bar";
    // The hidden layer stays hidden (all layers only count for the extent).
    if (c.crop == PdfCrop::ContentAllLayers) {
      EXPECT_COLOUR(colourAt(image, 10 + 75, 10 + 5), kWhite, "hidden layer");
    }
  }
  // The layer and its default state reach the output.
  auto output = openPdf(out("content.pdf"));
  QPDFObjectHandle outputLayers = output->getRoot().getKey("/OCProperties");
  ASSERT_TRUE(outputLayers.isDictionary());
  ASSERT_EQ(outputLayers.getKey("/OCGs").getArrayNItems(), 1);
  EXPECT_EQ(outputLayers.getKey("/OCGs").getArrayItem(0).getKey("/Name").getUTF8Value(), "Hidden");
  EXPECT_EQ(outputLayers.getKey("/D").getKey("/OFF").getArrayNItems(), 1);
}

// Filled text fields print their values: with the appearance the form
// brings, with one made from the value where the field has none or the form
// asks for new ones. A field without the print flag stays on screen only.
TEST_F(ExportSourcesTest, FilledTextFieldsPrintTheirValues) {
  const struct {
    const char* name;
    bool ownAppearance;  // the widget brings an appearance (painting in the initial black)
    bool needAppearances;
    int flags;
    bool prints;
  } cases[] = {
      {"its own appearance", true, false, 4, true},
      {"no appearance", false, false, 4, true},
      {"the form asks for new appearances", false, true, 4, true},
      {"no print flag", true, false, 0, false},
  };
  for (const auto& c : cases) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = addPage(pdf, 100, 100, "", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle helvetica = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", helvetica);
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    // A text field 60 x 10 mm at (20, 50) mm, y up, holding "Plakato 42".
    auto field = QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Plakato 42) /DA (/Helv 12 Tf 0 g) >>");
    field.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle({20 * k, 50 * k, 80 * k, 60 * k}));
    field.replaceKey("/F", QPDFObjectHandle::newInteger(c.flags));
    field.replaceKey("/P", page);
    if (c.ownAppearance) {
      QPDFObjectHandle appearance = QPDFObjectHandle::newStream(
          &pdf, "/Tx BMC BT /Helv 12 Tf 2 8 Td (Plakato 42) Tj ET EMC\n");
      appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, 60 * k, 10 * k}));
      appearance.getDict().replaceKey("/Resources", resources);
      auto ap = QPDFObjectHandle::newDictionary();
      ap.replaceKey("/N", appearance);
      field.replaceKey("/AP", ap);
    }
    field = pdf.makeIndirectObject(field);
    auto annots = QPDFObjectHandle::newArray();
    annots.appendItem(field);
    page.replaceKey("/Annots", annots);
    auto form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", annots);
    form.replaceKey("/DR", resources);
    form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 12 Tf 0 g"));
    if (c.needAppearances) form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    pdf.getRoot().replaceKey("/AcroForm", form);
    const QString source = out("form.pdf");
    writePdf(pdf, source);

    const QString path = out("formout.pdf");
    ASSERT_TRUE(exportDocument(onePlacement(source, 1, PdfCrop::Media), path, kPresetHighQuality)) << c.name;
    // The field lies at (30, 50) .. (90, 60) mm of the output page.
    const QString text = plakato::testing::pdfTextInRegion(path, 1, QRectF(28, 48, 64, 14));
    EXPECT_EQ(text.contains(QLatin1String("Plakato 42")), c.prints) << c.name << ": " << text.toStdString();
    const QImage image = render(path);
    int dark = 0;
    for (double y = 51; y < 59; y += 0.5) {
      for (double x = 30; x < 90; x += 0.5) {
        if (qGray(colourAt(image, x, y).rgb()) < 100) ++dark;
      }
    }
    EXPECT_EQ(dark > 20, c.prints) << c.name << ": " << dark << " dark samples";
  }
}

namespace {

// A page that sets no state of its own and relies on the initial one: black
// fill and stroke, a line width of 1 (here 1 mm), no text state. Page 100 x
// 100 mm: a filled square at 10..40 mm, a stroked line from (50, 20) to
// (90, 20) and the word "Hello" at (50, 70), all y up.
QString writeStatelessPage(const QString& path, QPDFObjectHandle pageExtras = QPDFObjectHandle::newNull()) {
  QPDF pdf;
  pdf.emptyPDF();
  auto resources = QPDFObjectHandle::parse(
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  QPDFObjectHandle page =
      addPage(pdf, 100, 100, "10 10 30 30 re f\n50 20 m 90 20 l S\nBT /F1 12 Tf 50 70 Td (Hello) Tj ET\n", resources);
  if (pageExtras.isDictionary()) {
    for (const std::string& key : pageExtras.getKeys()) page.replaceKey(key, pageExtras.getKey(key));
  }
  writePdf(pdf, path);
  return path;
}

}  // namespace

// Whatever the export draws beside a placed page (the paper behind it, the
// frame's fill, the strokes of other frames) stays out of the page's own
// graphics state: its unset colours paint black, its line keeps its width.
TEST_F(ExportSourcesTest, APlacedPageDrawsFromTheInitialGraphicsState) {
  const QString source = writeStatelessPage(out("stateless.pdf"));
  const struct {
    const char* name;
    bool transparent;    // no white paper behind the page
    QString fill;        // the frame's own fill
    bool strokedBefore;  // a frame with a thick Registration stroke comes first
  } cases[] = {
      {"white paper behind the page", false, QStringLiteral("None"), false},
      {"a frame filled with Paper", true, QStringLiteral("Paper"), false},
      {"paper, a Paper fill and a thick stroke before it", false, QStringLiteral("Paper"), true},
  };
  for (const auto& c : cases) {
    Document document = pagesDocument(1, 200, 200, 0);
    if (c.strokedBefore) {
      Frame stroked;
      stroked.id = 9;
      stroked.bounds = edges(150, 150, 190, 190);
      stroked.strokeSwatch = QStringLiteral("Registration");
      stroked.strokeWeightPt = 12;
      document.editSpreads()[0].frames.append(stroked);
    }
    Frame frame = graphicFrame(1, edges(10, 10, 110, 110), source, 1, PdfCrop::Media, {}, c.transparent);
    frame.fillSwatch = c.fill;
    frame.strokeSwatch = QStringLiteral("Black");
    frame.strokeWeightPt = 4;
    document.editSpreads()[0].frames.append(frame);
    const QString path = out("state.pdf");
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality)) << c.name;
    const QImage image = render(path);
    // The page's top-left lies at (10, 10) mm: its y = 75 mm is 35 mm down.
    EXPECT_LT(qGray(colourAt(image, 10 + 25, 10 + 75).rgb()), 60) << c.name << ": the square";
    EXPECT_LT(qGray(colourAt(image, 10 + 70, 10 + 80).rgb()), 90) << c.name << ": the line";
    EXPECT_COLOUR(colourAt(image, 10 + 70, 10 + 78), kWhite, std::string(c.name) + ": beside the line");
    int darkInWord = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (qGray(colourAt(image, 10 + 50 + x, 10 + 18 + y).rgb()) < 100) ++darkInWord;
      }
    }
    EXPECT_GT(darkInWord, 20) << c.name << ": the word";
    EXPECT_EQ(plakato::testing::pdfPageText(path, 1).trimmed(), QStringLiteral("Hello")) << c.name;
  }
}

// Streams are copied as they are; only a page of several content streams is
// decoded, to join them, and a stream that does not decode (whole) keeps what
// a reader draws of it instead of failing the export.
TEST_F(ExportSourcesTest, AContentStreamThatDoesNotDecodeDoesNotFailTheExport) {
  const struct {
    const char* name;
    const char* dictionary;
    std::string data;
  } damaged[] = {
      {"LZW that is not LZW", "<< /Filter /LZWDecode >>", "Not really compressed.\n"},
      {"a filter nobody knows", "<< /Filter /PlakatoDecode >>", "10 10 80 80 re f\n"},
      {"Flate that is not Flate", "<< /Filter /FlateDecode >>", "plain text, no zlib header"},
  };
  for (const auto& c : damaged) {
    for (bool alone : {false, true}) {
      const std::string name = std::string(c.name) + (alone ? ", alone" : ", before a good stream");
      QPDF pdf;
      pdf.emptyPDF();
      QPDFObjectHandle page = addPage(pdf, 100, 100, "", QPDFObjectHandle::newDictionary());
      QPDFObjectHandle bad = QPDFObjectHandle::newStream(&pdf);
      bad.replaceStreamData(c.data, QPDFObjectHandle::parse(c.dictionary).getKey("/Filter"),
                            QPDFObjectHandle::newNull());
      auto contents = QPDFObjectHandle::newArray();
      contents.appendItem(bad);
      // The good stream draws a square at 60..80 mm without setting a colour.
      const std::string square = std::to_string(k) + " 0 0 " + std::to_string(k) + " 0 0 cm 60 60 20 20 re f\n";
      if (!alone) contents.appendItem(QPDFObjectHandle::newStream(&pdf, square));
      page.replaceKey("/Contents", alone ? bad : contents);
      const QString source = out("damaged.pdf");
      {
        // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
        const QByteArray outputName = QFile::encodeName(source);
        QPDFWriter writer(pdf, outputName.constData());
        writer.setDecodeLevel(qpdf_dl_none);  // the damage is written as it is
        writer.setCompressStreams(false);
        writer.write();
      }

      const QString path = out("damagedout.pdf");
      QString error;
      if (alone) {
        // Copied as it is, still encoded, damage and all: qpdf --check finds
        // the damage in the output as it does in the source.
        plakato::testing::StandInApplication application;
        ASSERT_TRUE(makePdfExporter()->exportPdf(application, onePlacement(source, 1, PdfCrop::Media), path,
                                                 kPresetHighQuality, &error))
            << name << ": " << error.toStdString();
      } else {
        ASSERT_TRUE(exportDocument(onePlacement(source, 1, PdfCrop::Media), path, kPresetHighQuality, &error))
            << name << ": " << error.toStdString();
      }
      const QImage image = render(path);
      if (!alone) {
        EXPECT_LT(qGray(colourAt(image, 10 + 70, 10 + 30).rgb()), 60) << name << ": the square";
      }
      EXPECT_COLOUR(colourAt(image, 10 + 20, 10 + 80), kWhite, name + ": nothing drawn of the damage");
    }
  }
}

// A page without a MediaBox is US Letter, as the readers show it, so the list,
// the preview and the export agree on its size. Squares of 1 inch at its
// bottom-left and top-right corners show where it lies.
TEST_F(ExportSourcesTest, APageWithoutAMediaBoxIsPlacedAsUsLetter) {
  const struct {
    const char* name;
    const char* page;     // the page's own entries
    const char* inherited;  // the page tree's
  } cases[] = {
      {"no MediaBox anywhere", "", ""},
      {"an all-zero MediaBox", "/MediaBox [0 0 0 0]", ""},
      {"an unusable MediaBox in the page tree", "", "/MediaBox [0 0 /A4 0]"},
  };
  for (const auto& c : cases) {
    QPDF pdf;
    pdf.emptyPDF();
    auto page = QPDFObjectHandle::parse(std::string("<< /Type /Page ") + c.page + " >>");
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 72 72 re f 540 720 72 72 re f\n"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFObjectHandle inherited = QPDFObjectHandle::parse(std::string("<< ") + c.inherited + " >>");
    for (const std::string& key : inherited.getKeys()) {
      pdf.getRoot().getKey("/Pages").replaceKey(key, inherited.getKey(key));
    }
    const QString source = out("nomediabox.pdf");
    writePdf(pdf, source);
    EXPECT_EQ(plakato::PdfPageReader().pageSize(source, 1), std::optional<QSizeF>(QSizeF(612, 792))) << c.name;

    const double w = 612 / k, h = 792 / k;  // 215.9 x 279.4 mm
    Document document = pagesDocument(1, 240, 300, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 230, 290), source, 1, PdfCrop::Pdf));
    const QString path = out("letter.pdf");
    QString error;
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality, &error)) << c.name << ": " << error.toStdString();
    const QImage image = render(path);
    EXPECT_LT(qGray(colourAt(image, 10 + 12.7, 10 + h - 12.7).rgb()), 60) << c.name << ": bottom-left";
    EXPECT_LT(qGray(colourAt(image, 10 + w - 12.7, 10 + 12.7).rgb()), 60) << c.name << ": top-right";
    // The page's white paper ends at its edge.
    EXPECT_COLOUR(colourAt(image, 10 + w / 2, 10 + h / 2), kWhite, std::string(c.name) + ": middle");
  }
}
