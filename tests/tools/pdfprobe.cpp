// A small probe for the scripted end-to-end checks, built on the test
// fixtures: it makes numbered PDFs and tells which numbered page a region of
// an output page shows, as a person would see it.
//
//   plakato_pdfprobe numbered <path> <pages> <first number> <trim width mm> <trim height mm>
//       writes a numbered PDF (fixtures.h writeNumberedPdf)
//   plakato_pdfprobe pages <pdf>
//       prints the page count
//   plakato_pdfprobe size <pdf> <page>
//       prints the page's width and height in mm, to one decimal
//   plakato_pdfprobe identify <pdf> <page> <page count> <left mm> <top mm> <width mm> <height mm>
//       prints the numbered page shown in that region and its rotation ("2 0"),
//       or "0 0" when the region shows no numbered page
//   plakato_pdfprobe colour <pdf> <page> <x mm> <y mm>
//       prints the colour of the rendered page at that point, from its
//       top-left corner, as "red green blue" (0 to 255)
//   plakato_pdfprobe standin-export <document> <preset> <pdf>
//       opens a saved stand-in document and exports it with the preset, as
//       the stand-in's document window does; prints the reason on failure
//   plakato_pdfprobe picture <path> <width px> <height px>
//       writes an RGB PNG of one colour (rasterfixtures.h writePng), small on
//       disk however large once decoded
//   plakato_pdfprobe annotations <path> <count>
//       writes a one-page PDF with <count> printable squares, every other one
//       without an appearance (oddpdfs.h writeManyAnnotations)
//   plakato_pdfprobe far-entries <path> <subsection | index | xrefstm | content | prev | rebuilt | opening | stream>
//       writes a PDF whose cross-reference data makes poppler make room for
//       entries far beyond what it holds (oddpdfs.h farEntriesPdf); "stream"
//       is the sound one whose stream holds "30000000 0 obj"
//   plakato_pdfprobe mark <path> <squiggle | ink | polygon> <count> <pages> [own] [appearance] [objstm]
//       writes a PDF of <pages> pages, each with a printable mark without an
//       appearance that draws <count> quadrilaterals, points or vertices
//       (oddpdfs.h writeLargeMark), with "own" each with its own array of
//       them (else they share one), with "appearance" each with an
//       appearance of its own, with "objstm" every object but the streams
//       in object streams
//   plakato_pdfprobe fields <path> <pages> <fields>
//       writes a PDF of <pages> pages, each with <fields> printable text
//       fields without an appearance (oddpdfs.h writeFormPages)
//   plakato_pdfprobe longvalues <path> <pages> <fields> <characters>
//       writes a PDF of <pages> A4 pages, each with <fields> multi-line text
//       fields of 22 x 19 pt without an appearance, all valued by one text
//       of <characters> characters (oddpdfs.h writeLongValueForm)
//   plakato_pdfprobe unused <path> <pages> <objects>
//       writes a PDF of <pages> pages and <objects> small objects no page
//       uses (oddpdfs.h writeUnusedObjects)
//   plakato_pdfprobe freetexts <path> <pages> <count>
//       writes a PDF of <pages> pages, each with <count> free texts in
//       Japanese without an appearance (oddpdfs.h writeManyJapaneseFreeTexts)
//   plakato_pdfprobe photos <folder> <count> <width px> <height px>
//       writes <count> JPEGs of noise, photo1.jpg …, each of its own noise
//       (rasterfixtures.h noiseJpeg): photographs' bytes, which the export
//       passes whole
//   plakato_pdfprobe rawimages <path> <pages> <width px> <height px>
//       writes a PDF of <pages> pages, each an image of RGB noise of its own
//       stored without a filter (oddpdfs.h writeRawImages)
//   plakato_pdfprobe field <path> <name> <field flags> <height pt> <repeat> <text>
//       writes a one-page PDF of 300 x 300 pt with a printable text field
//       <name> without an appearance, <height> points tall from 20 pt above
//       the page's bottom, valued <text> (UTF-8) <repeat> times over, in
//       Helvetica at 10 points (annotatedpages.h writeTextField)
//
// Exit status 2 for a wrong command line, 1 when the PDF cannot be read (not
// a PDF, damaged beyond repair, locked with a password, no such page).

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <poppler-qt6.h>

#include "standin/document/documentcommands.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/oddpdfs.h"
#include "support/rasterfixtures.h"
#include "support/standinapplication.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: plakato_pdfprobe numbered <path> <pages> <first number> <trim width mm> <trim height mm>\n"
               "       plakato_pdfprobe pages <pdf>\n"
               "       plakato_pdfprobe size <pdf> <page>\n"
               "       plakato_pdfprobe identify <pdf> <page> <page count> <left mm> <top mm> <width mm> "
               "<height mm>\n"
               "       plakato_pdfprobe colour <pdf> <page> <x mm> <y mm>\n"
               "       plakato_pdfprobe standin-export <document> <preset> <pdf>\n"
               "       plakato_pdfprobe picture <path> <width px> <height px>\n"
               "       plakato_pdfprobe annotations <path> <count>\n"
               "       plakato_pdfprobe mark <path> <squiggle | ink | polygon> <count> <pages> [own] [appearance] "
               "[objstm]\n"
               "       plakato_pdfprobe fields <path> <pages> <fields>\n"
               "       plakato_pdfprobe longvalues <path> <pages> <fields> <characters>\n"
               "       plakato_pdfprobe unused <path> <pages> <objects>\n"
               "       plakato_pdfprobe freetexts <path> <pages> <count>\n"
               "       plakato_pdfprobe photos <folder> <count> <width px> <height px>\n"
               "       plakato_pdfprobe rawimages <path> <pages> <width px> <height px>\n"
               "       plakato_pdfprobe field <path> <name> <field flags> <height pt> <repeat> <text>\n");
  return 2;
}

constexpr int kNoPage = -1;

// Why the PDF at path (and its page, unless kNoPage) cannot be looked at;
// empty when it can.
QString unreadable(const QString& path, int page) {
  const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
  if (!document) return QStringLiteral("%1 is not a PDF file or cannot be read").arg(path);
  if (document->isLocked()) return QStringLiteral("%1 is locked with a password").arg(path);
  if (page != kNoPage && (page < 1 || page > document->numPages() || !document->page(page - 1))) {
    return QStringLiteral("%1 has no page %2").arg(path).arg(page);
  }
  return {};
}

int refuse(const QString& why) {
  std::fprintf(stderr, "plakato_pdfprobe: %s\n", qPrintable(why));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ensureGuiApplication();
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (args.isEmpty()) return usage();
  const QString command = args.takeFirst();

  if (command == QLatin1String("numbered") && args.size() == 5) {
    NumberedPdfOptions options;
    options.firstNumber = args[2].toInt();
    options.trimWidthMm = args[3].toDouble();
    options.trimHeightMm = args[4].toDouble();
    writeNumberedPdf(args[0], args[1].toInt(), options);
    return 0;
  }
  if (command == QLatin1String("pages") && args.size() == 1) {
    if (const QString why = unreadable(args[0], kNoPage); !why.isEmpty()) return refuse(why);
    std::printf("%d\n", pdfPageCount(args[0]));
    return 0;
  }
  if (command == QLatin1String("size") && args.size() == 2) {
    if (const QString why = unreadable(args[0], args[1].toInt()); !why.isEmpty()) return refuse(why);
    const QRectF box = pdfMediaBox(args[0], args[1].toInt());
    std::printf("%.1f %.1f\n", box.width() / kPointsPerMm, box.height() / kPointsPerMm);
    return 0;
  }
  if (command == QLatin1String("standin-export") && args.size() == 3) {
    plakato::testing::StandInApplication application;
    const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
    QString error;
    standin::Document* document = standin::openDocumentFile(application, args[0], &error);
    if (!document ||
        !standin::exportDocumentPdf(application, *exporter, *document, args[2], args[1], &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    return 0;
  }
  if (command == QLatin1String("picture") && args.size() == 3) {
    PngFixture png;
    png.width = args[1].toInt();
    png.height = args[2].toInt();
    png.colourType = 2;  // PNG_COLOR_TYPE_RGB
    png.sample = [](int, int, int channel) { return channel == 2 ? 200 : 60; };
    writePng(args[0], png);
    return 0;
  }
  if (command == QLatin1String("annotations") && args.size() == 2) {
    writeManyAnnotations(args[0], args[1].toInt());
    return 0;
  }
  if (command == QLatin1String("mark") && args.size() >= 4) {
    const QStringList marks{QStringLiteral("squiggle"), QStringLiteral("ink"), QStringLiteral("polygon")};
    const DrawnMark kinds[] = {DrawnMark::Squiggle, DrawnMark::Ink, DrawnMark::Polygon};
    const qsizetype kind = marks.indexOf(args[1]);
    const QStringList options = args.mid(4);
    for (const QString& option : options) {
      if (option != QLatin1String("own") && option != QLatin1String("appearance") && option != QLatin1String("objstm")) {
        return usage();
      }
    }
    if (kind < 0) return usage();
    writeLargeMark(args[0], kinds[kind], args[2].toInt(), args[3].toInt(),
                   options.contains(QLatin1String("appearance")) ? MarkPrinting::WithItsAppearance
                                                                 : MarkPrinting::DrawnByTheExport,
                   options.contains(QLatin1String("own")) ? MarkArrays::OwnEach : MarkArrays::Shared,
                   options.contains(QLatin1String("objstm")) ? MarkObjects::InObjectStreams
                                                             : MarkObjects::StandingAlone);
    return 0;
  }
  if (command == QLatin1String("longvalues") && args.size() == 4) {
    writeLongValueForm(args[0], args[1].toInt(), args[2].toInt(), args[3].toInt());
    return 0;
  }
  if (command == QLatin1String("unused") && args.size() == 3) {
    writeUnusedObjects(args[0], args[1].toInt(), args[2].toInt());
    return 0;
  }
  if (command == QLatin1String("freetexts") && args.size() == 3) {
    writeManyJapaneseFreeTexts(args[0], args[2].toInt(), args[1].toInt());
    return 0;
  }
  if (command == QLatin1String("fields") && args.size() == 3) {
    writeFormPages(args[0], args[1].toInt(), args[2].toInt());
    return 0;
  }
  if (command == QLatin1String("photos") && args.size() == 4) {
    const QDir folder(args[0]);
    for (int n = 1; n <= args[1].toInt(); ++n) {
      QFile file(folder.filePath(QStringLiteral("photo%1.jpg").arg(n)));
      if (!file.open(QIODevice::WriteOnly) ||
          file.write(noiseJpeg(args[2].toInt(), args[3].toInt(), std::uint32_t(n) * 2654435761u)) <= 0) {
        return refuse(QStringLiteral("cannot write %1").arg(file.fileName()));
      }
    }
    return 0;
  }
  if (command == QLatin1String("rawimages") && args.size() == 4) {
    writeRawImages(args[0], args[1].toInt(), args[2].toInt(), args[3].toInt());
    return 0;
  }
  if (command == QLatin1String("field") && args.size() == 6) {
    writeTextField(args[0], args[1].toStdString(), args[2].toLongLong(), args[3].toLongLong(),
                   args[5].repeated(args[4].toInt()));
    return 0;
  }
  if (command == QLatin1String("identify") && args.size() == 7) {
    if (const QString why = unreadable(args[0], args[1].toInt()); !why.isEmpty()) return refuse(why);
    constexpr double dpi = 50;
    const QImage image = renderPdfPage(args[0], args[1].toInt(), dpi);
    const double px = dpi / 25.4;
    const QRectF region(args[3].toDouble() * px, args[4].toDouble() * px, args[5].toDouble() * px,
                        args[6].toDouble() * px);
    const PlacedPage placed = image.isNull() ? PlacedPage{} : identifyPlacedPage(image, region, args[2].toInt());
    std::printf("%d %d\n", placed.page, placed.rotation);
    return 0;
  }
  if (command == QLatin1String("far-entries") && args.size() == 2) {
    const std::map<QString, FarEntries> kinds{
        {QStringLiteral("subsection"), FarEntries::Subsection}, {QStringLiteral("index"), FarEntries::Index},
        {QStringLiteral("xrefstm"), FarEntries::XRefStm},       {QStringLiteral("content"), FarEntries::ContentStream},
        {QStringLiteral("prev"), FarEntries::PrevChain},        {QStringLiteral("rebuilt"), FarEntries::Rebuilt},
        {QStringLiteral("opening"), FarEntries::RebuiltOnOpening}, {QStringLiteral("stream"), FarEntries::InAStream}};
    const auto kind = kinds.find(args[1]);
    if (kind == kinds.end()) return usage();
    writeBytes(args[0], farEntriesPdf(kind->second));
    return 0;
  }
  if (command == QLatin1String("colour") && args.size() == 4) {
    if (const QString why = unreadable(args[0], args[1].toInt()); !why.isEmpty()) return refuse(why);
    constexpr double dpi = 50;
    const QImage image = renderPdfPage(args[0], args[1].toInt(), dpi);
    const QColor colour = sampleColour(image, mmToPixel(args[2].toDouble(), args[3].toDouble(), dpi));
    std::printf("%d %d %d\n", colour.red(), colour.green(), colour.blue());
    return 0;
  }
  return usage();
}
