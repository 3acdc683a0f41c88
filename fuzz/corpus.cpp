// Writes the starting corpus of a fuzz target into a folder, one file per
// input, made by the program's own code (and the tests' fixture makers,
// tests/support/) so that it follows every change of the formats:
//   standin_script_fuzzer    every script the program composes
//                            (indesign/scripttexts.h), in each of its
//                            variants, with paths to the run's scratch files,
//                            and a few scripts for the language around them;
//   settings_files_fuzzer    the three settings files as first written and as
//                            the program writes them, with hostile values,
//                            and the shapes the readers take by position;
//   standin_document_fuzzer  the stand-in's document files, from an empty one
//                            to one with every kind of frame;
//   eps_box_fuzzer           EPS files with their boxes in the header, in the
//                            trailer, hidden in embedded documents, and
//                            DOS-binary EPS files with and without a preview;
//   pdf_reading_fuzzer       the fixtures' PDFs: numbered pages, text, spot
//                            colours, and the odd ones (deep, looping and
//                            miscounted page trees, nodes and pages listed
//                            again, damaged page objects, nested forms,
//                            fields, rings and actions, annotations with and
//                            without appearances, several content streams,
//                            encryption); page trees written by hand (nodes,
//                            resources inherited, given directly and by
//                            reference, annotations, a group), each object
//                            on its own and in an object stream, and trees
//                            whose objects qpdf reads otherwise than their
//                            bytes say
//                            (a page it reads as null, a table of objects
//                            it rebuilds or adds to on its way); and some of
//                            the fixtures rewritten by qpdf with object
//                            streams and a cross-reference stream, their
//                            data not compressed;
//   picture_decoder_fuzzer   small pictures of every kind and variant the
//                            decoders tell apart (imageread/picturedecoder.h);
//   poppler_tables_fuzzer    files whose cross-reference data names entries
//                            far beyond what they hold (a subsection, an
//                            /Index, an /XRefStm's /Size, a /Prev chain, a
//                            rebuild's line, at the opening and in a sound
//                            file's stream), a sound table, a linearized
//                            file, and the PDF corpus's numbered files with
//                            a table and a cross-reference stream.
// Usage: fuzz_corpus TARGET FOLDER

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "common/preferencesfile.h"
#include "indesign/scripttexts.h"
#include "pdfread/pagetree.h"
#include "scratch.h"
#include "standin/document/documentfile.h"
#include "standin/document/model.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"
#include "templates/papersizelist.h"
#include "templates/templatelist.h"

using namespace plakato;
using namespace plakato::testing;
namespace fuzz = plakato::fuzz;

namespace {

const QString kApp = standin::Application::kName;

// The composed text; the corpus uses plain numbers, so nothing is refused.
QString text(const ComposedScript& script) {
  if (script.refused()) {
    std::fprintf(stderr, "refused: %s\n", qPrintable(script.refusal));
    std::exit(1);
  }
  return script.source;
}

QString singlePages(int pages, bool facing, BindingSide binding) {
  return text(composeSinglePageDocument(kApp, SinglePageDocumentRequest{pages, 210, 297, 3, facing, binding}));
}

QString spreads(int count, BindingSide binding) {
  return text(composeSpreadDocument(kApp, SpreadDocumentRequest{count, 182, 257, binding, 3}));
}

PlacementRequest placement(const QString& file) {
  PlacementRequest p;
  p.target = 2;
  p.placeOn = PlaceOn::Page;
  p.file = file;
  p.sourcePage = 3;
  p.transparent = false;
  p.crop = 3;
  p.fit = FitMode::ScaleAndCentre;
  p.frame = FrameEdges{-3, -3, 213, 300};
  p.scaleX = 100;
  p.scaleY = 80.5;
  p.offsetX = 1.5;
  p.offsetY = -2;
  p.rotation = 90;
  p.stroke = true;
  return p;
}

QString place(const PlacementRequest& p) { return text(composePlacement(kApp, p)); }

QString caption(int page, const QString& words, const char* swatch) {
  return text(composeCaption(
      kApp, CaptionRequest{page, FrameEdges{10, 20, 60, 25}, words, QString::fromLatin1(swatch), 10}));
}

QString out(const QString& name) { return fuzz::inScratch(QStringLiteral("out/") + name); }

// Writes one input of the corpus under a name.
using Write = std::function<void(const QString& name, const QByteArray& bytes)>;


void scriptCorpus(const Write& write) {
  auto put = [&write](const QString& name, const QString& script) { write(name, script.toUtf8()); };
  // The scripts of one run, separated by form feeds as the fuzz target reads them.
  auto run = [](std::initializer_list<QString> scripts) {
    return QStringList(scripts).join(QChar(u'\f'));
  };
  const QString document = singlePages(4, true, BindingSide::Left);
  put("single-pages", singlePages(3, false, BindingSide::Left));
  put("single-pages-facing", document);
  put("single-pages-facing-right", singlePages(5, true, BindingSide::Right));
  put("spreads", spreads(4, BindingSide::Left));
  put("spreads-right", spreads(2, BindingSide::Right));

  PlacementRequest p = placement(fuzz::inScratch(QStringLiteral("source.pdf")));
  put("place-page", run({document, place(p)}));
  // Every crop code (and one outside them) and every fit code (and one
  // outside them), each in its own input.
  for (int crop : {0, 1, 2, 3, 4, 5, 6, -1}) {
    PlacementRequest c = p;
    c.crop = crop;
    c.transparent = true;
    put(QStringLiteral("place-crop-%1").arg(crop), run({document, place(c)}));
  }
  for (int fit : {0, 1, 2, 3, 9}) {
    PlacementRequest f = p;
    f.fit = FitMode(fit);
    f.stroke = false;
    put(QStringLiteral("place-fit-%1").arg(fit), run({document, place(f)}));
  }
  PlacementRequest spread = p;
  spread.placeOn = PlaceOn::Spread;
  spread.fit = FitMode::Proportional;
  spread.crop = 5;
  spread.transparent = true;
  spread.frame.right = 367;
  put("place-spread", run({spreads(2, BindingSide::Left), place(spread)}));
  PlacementRequest image = p;
  image.file = fuzz::inScratch(QStringLiteral("photo.png"));
  image.fit = FitMode::FillFrame;
  put("place-image", run({document, place(image)}));
  put("caption", run({document, caption(1, QStringLiteral("a \"b\" \\ c\r見本"), "Black")}));
  put("caption-registration", run({document, caption(2, QStringLiteral("図 1"), "Registration")}));
  const struct {
    const char* name;
    QString preset;
  } presets[] = {{"export-trim", QStringLiteral("[高品質印刷]")},
                 {"export-bleed", QStringLiteral("[プレス品質]")},
                 {"export-spreads", QStringLiteral("[見開き印刷]")},
                 {"export-unknown", QStringLiteral("[PDF/X-4]")}};
  for (const auto& e : presets) {
    put(QString::fromLatin1(e.name), run({document, text(composePdfExport(kApp, out("a.pdf"), e.preset))}));
  }
  put("save", run({document, text(composeDocumentSave(kApp, out("job.indd")))}));
  put("job", run({document, place(p), caption(2, "caption", "Registration"),
                   text(composePdfExport(kApp, out("job.pdf"), QStringLiteral("[見開き印刷]"))),
                   text(composeDocumentSave(kApp, out("job.indd"))),
                   text(composePageCount(kApp, out("job.indd")))}));
  put("page-count", text(composePageCount(kApp, fuzz::inScratch(QStringLiteral("saved.indd")))));
  put("preset-list", text(composePresetList(kApp)));
  put("activate", text(composeActivateSelf()));
  put("language",
       QStringList{"set s to 0", "repeat with i from 1 to 5", "if i > 2 then", "set s to s + i * 2 - 1 / 2",
                   "else", "set s to s & \"x\"", "end if", "end repeat", "try",
                   "return {s, {a:1}, 3 as real}", "on error m number n from f partial result r to t",
                   "return m", "end try"}
           .join(QChar(u'\r')));
}

// A template whose every column holds its own text, so a shift would show.
Template numberedTemplate(const QString& prefix) {
  Template t;
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = prefix + QString::number(k);
  return t;
}

void settingsCorpus(const Write& write) {
  // As first written, and as the program writes them at close.
  write("preferences-default", defaultPreferencesBytes());
  write("sizes-default", defaultPaperSizeFileBytes());
  write("templates-default", defaultTemplateFileBytes());
  const QString hostile = QStringLiteral("A & B <x> \"q\" 'a'\t\n\r ]]> 日本語 𠮷");
  write("preferences-written", preferencesBytes(StartupPreferences{"1", hostile, "0"}));
  QList<PaperSize> sizes = builtInPaperSizes();
  sizes[2].isDefault = true;
  sizes.insert(3, PaperSize{hostile, QStringLiteral("297.5"), QStringLiteral("&amp;"), true});
  write("sizes-written", paperSizeListBytes(sizes));
  Template odd = numberedTemplate(QStringLiteral("v"));
  odd.columns[0] = hostile;
  odd.columns[42] = QStringLiteral("/Users/名前/PDF & 出力/");
  write("templates-written", templateListBytes({numberedTemplate(QString()), odd}));
  write("templates-empty", templateListBytes({}));

  // The shapes the readers take by position, and some they refuse.
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const struct {
    const char* name;
    QByteArray text;
  } shapes[] = {
      {"two-groups", head + "<r><g><i value=\"1\"/><i value=\"a\"/><i value=\"0\"/></g>"
                            "<h name=\"x\"><i value=\"0\" name=\"A\" height=\"1\" width=\"2\" default=\"1\"/></h></r>"},
      {"inside-items", head + "<r><g><i value=\"a\"><x value=\"inner\">t</x></i><i value=\"b\"/></g></r>"},
      {"comments-and-text", head + "<!-- c --><r>text<?pi x?><g><![CDATA[<i>]]><!-- d --><i value=\"&#x3042;&#9;\"/></g></r>"},
      {"doctype-entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"ent\">]><r><g><i value=\"&e;&amp;\"/></g></r>"},
      {"namespaced", "<p:r xmlns:p=\"urn:x\"><p:g><p:i p:value=\"1\" value=\"2\"/></p:g></p:r>"},
      {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><g><i value=\"\xe9t\xe9\"/></g></r>"},
      {"utf-16", QByteArray("\xff\xfe<\0r\0>\0<\0g\0/\0>\0<\0/\0r\0>\0", 22)},
      {"byte-order-mark", "\xef\xbb\xbf<r><g><i value=\"x\"/></g></r>"},
      {"five-levels", "<r><g><i><x><y/></x></i></g></r>"},
      {"cut-short", head + "<r><g><i value=\"1\"/>"},
      {"bare-ampersand", "<r><g><i value=\"A & B\"/></g></r>"},
      {"empty", QByteArray()},
  };
  for (const auto& shape : shapes) write(QString::fromLatin1(shape.name), shape.text);
}

void documentCorpus(const Write& write) {
  standin::Document empty;
  write("document-one-page", standin::DocumentFile::serialize(empty));

  standin::Document rich;
  rich.setPagesPerDocument(5);
  rich.name = QStringLiteral("見本 \"1\".indd");
  standin::Frame placed;
  placed.bounds = standin::Bounds{-3, -3, 300, 213};
  placed.pageId = rich.spreads()[1].pages[0].id;
  placed.strokeWeightPt = 0.3;
  placed.strokeSwatch = QStringLiteral("Black");
  standin::PlacedGraphic graphic;
  graphic.file = QStringLiteral("/Users/名前/source.pdf");
  graphic.page = 2;
  graphic.crop = standin::PdfCrop::Bleed;
  graphic.transparentBackground = true;
  graphic.ops = {{standin::GraphicOp::Kind::RotateTo, 90, 0},
                 {standin::GraphicOp::Kind::ScaleHorizontalTo, 80.5, 0},
                 {standin::GraphicOp::Kind::FitProportionally, 0, 0},
                 {standin::GraphicOp::Kind::MoveBy, 1.25, -2}};
  placed.graphic = graphic;
  rich.addFrame(1, placed);
  standin::Frame caption;
  caption.bounds = standin::Bounds{10, 20, 60, 25};
  caption.text.contents = QStringLiteral("図 \"1\" \\ 見本\r2");
  caption.text.pointSize = 9;
  caption.text.fillSwatch = QStringLiteral("Registration");
  caption.text.justification = standin::Justification::Center;
  caption.text.verticalJustification = standin::VerticalJustification::Center;
  rich.addFrame(2, caption);
  write("document-rich", standin::DocumentFile::serialize(rich));

  standin::Document singles;
  singles.setFacingPages(false);
  singles.setBinding(standin::PageBinding::RightToLeft);
  singles.setPagesPerDocument(3);
  singles.setRulerOrigin(standin::RulerOrigin::Spine);
  write("document-single-pages", standin::DocumentFile::serialize(singles));
}

// The bytes a fixture maker writes into a file.
QByteArray written(const std::function<void(const QString& path)>& make) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("fixture"));
  make(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "a fixture maker wrote nothing\n");
    std::exit(1);
  }
  return file.readAll();
}

QByteArray littleEndian32(quint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A DOS-binary EPS: its 30-byte header, the PostScript, then a TIFF preview.
QByteArray dosBinaryEps(const QByteArray& postScript, const QByteArray& tiff) {
  QByteArray bytes("\xC5\xD0\xD3\xC6", 4);
  bytes += littleEndian32(30) + littleEndian32(quint32(postScript.size()));
  bytes += littleEndian32(0) + littleEndian32(0);
  bytes += littleEndian32(tiff.isEmpty() ? 0 : quint32(30 + postScript.size())) + littleEndian32(quint32(tiff.size()));
  bytes += QByteArray(2, '\xFF');  // no checksum
  return bytes + postScript + tiff;
}

void epsCorpus(const Write& write) {
  write("fixture", written([](const QString& path) { writeEps(path, 200, 100, Qt::red); }));
  const QByteArray drawing = "0 0 1 setrgbcolor 10 20 100 50 rectfill\nshowpage\n";
  const QByteArray header = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n"
                            "%%HiResBoundingBox: 10.25 20.5 109.75 69.5\n%%Creator: x\n%%EndComments\n";
  write("header", header + drawing);
  write("header-cr", QByteArray(header + drawing).replace('\n', '\r'));
  write("header-crlf", QByteArray(header + drawing).replace("\n", "\r\n"));
  write("no-epsf", "%!PS-Adobe-2.0\n%%BoundingBox: -5 -5 5 5\n%%Pages: 1\n%%Page: 1 1\n" + drawing);
  const QByteArray atEnd = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)\n"
                           "%%EndComments\n%%BeginProlog\n%%EndProlog\n" + drawing +
                           "%%BeginDocument: inner.eps\n%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n"
                           "%%Trailer\n%%BoundingBox: 0 0 2 2\n%%EndDocument\n"
                           "%%Trailer\n%%BoundingBox: 0 0 300 200\n%%HiResBoundingBox: 0 0 299.5 199.5\n%%EOF\n";
  write("atend", atEnd);
  write("no-box", "%!PS-Adobe-3.0\n" + drawing);
  write("dos-binary", dosBinaryEps(header + drawing, QByteArray()));
  write("dos-binary-tiff", dosBinaryEps(atEnd, written([](const QString& path) {
                                          writeRasterImage(path, "tif", 4, 4, 72, Qt::blue);
                                        })));
}

// A PDF rewritten by qpdf with its dictionaries in object streams and a
// cross-reference stream, the streams' data not compressed (so that a
// mutation changes the objects, not a compressed stream).
QByteArray withObjectStreams(const QByteArray& bytes) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("fixture", bytes.constData(), size_t(bytes.size()));
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setStreamDataMode(qpdf_s_uncompress);
  writer.setStaticID(true);  // the same corpus from every build
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

void pdfCorpus(const Write& write) {
  const auto pdf = [&write](const char* name, const std::function<void(const QString&)>& make) {
    write(QString::fromLatin1(name), written(make));
  };
  // Page trees the file list reads from the files' bytes (written plainly),
  // also with their dictionaries in object streams.
  const auto withStreams = [&write](const char* name, const std::function<void(const QString&)>& make) {
    write(QString::fromLatin1(name), written(make));
    write(QString::fromLatin1(name) + QStringLiteral("-object-streams"), withObjectStreams(written(make)));
  };
  NumberedPdfOptions plain;
  plain.writeBoxes = false;
  withStreams("numbered", [&](const QString& path) { writeNumberedPdf(path, 3, plain); });
  pdf("numbered-boxes", [](const QString& path) { writeNumberedPdf(path, 2); });
  pdf("hand-written-page-tree", [](const QString& path) { writeHandWrittenPageTree(path, false); });
  pdf("hand-written-page-tree-object-stream", [](const QString& path) { writeHandWrittenPageTree(path, true); });
  // Trees whose objects qpdf reads otherwise than the bytes say.
  for (const PageReadAsNull damage : kPagesReadAsNull) {
    const QString name = QStringLiteral("page-read-as-null-") + QString::fromLatin1(pageReadAsNullName(damage));
    write(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('#')),
          written([damage](const QString& path) { writeSecondPageReadAsNull(path, damage); }));
  }
  pdf("table-rebuilt-after-the-pages",
      [](const QString& path) { writeTableRebuiltOnTheWay(path, RebuiltTableAt::FirstPagesResources); });
  pdf("table-rebuilt-at-a-node", [](const QString& path) { writeTableRebuiltOnTheWay(path, RebuiltTableAt::NodesMediaBox); });
  pdf("table-rebuilt-at-the-root",
      [](const QString& path) { writeTableRebuiltOnTheWay(path, RebuiltTableAt::RootsResources); });
  pdf("object-stream-naming-an-unlisted-number",
      [](const QString& path) { writeObjectStreamNamingAnUnlistedNumber(path, 1'500'000); });
  pdf("spot-colour", [](const QString& path) { writeSpotColourPdf(path, "Gold", 50, 30, 0, 0.2, 0.9, 0.1); });
  withStreams("deep-page-tree", [](const QString& path) { writeDeepPageTree(path, 12); });
  pdf("too-deep-page-tree", [](const QString& path) { writeDeepPageTree(path, kDeepestPageTree + 2); });
  pdf("miscounted-pages", [](const QString& path) { writeMiscountedPages(path, 3, 5); });
  pdf("mislisted-second-page", [](const QString& path) { writeMislistedSecondPage(path); });
  pdf("missing-page", [](const QString& path) { writeMissingPage(path, false); });
  pdf("missing-last-page", [](const QString& path) { writeMissingPage(path, true); });
  pdf("page-tree-loop", [](const QString& path) { writePageTreeLoop(path); });
  pdf("shared-page-tree-node", [](const QString& path) { writeSharedPageTreeNode(path); });
  pdf("huge-object-number", [](const QString& path) { writeHugeObjectNumber(path, 20'000'000); });
  withStreams("nested-forms", [](const QString& path) { writeNestedForms(path, 12); });
  pdf("deep-field-tree", [](const QString& path) { writeDeepFieldTree(path, 12); });
  pdf("unknown-encryption", [](const QString& path) { writeUnknownEncryption(path); });
  pdf("action-chain", [](const QString& path) { writeActionChain(path, 12); });
  pdf("resources-naming-the-page-tree", [](const QString& path) { writeResourcesNamingThePageTree(path); });
  withStreams("annotated-links", [](const QString& path) { writeAnnotatedPage(path, 6, "/Link"); });
  pdf("annotated-squares", [](const QString& path) { writeAnnotatedPage(path, 6, "/Square"); });
  pdf("many-annotations", [](const QString& path) { writeManyAnnotations(path, 16); });
  withStreams("field-ring", [](const QString& path) { writeFieldRing(path, 7, 3); });
  pdf("repeated-empty-node", [](const QString& path) { writeRepeatedEmptyNode(path); });
  pdf("repeated-page", [](const QString& path) { writeRepeatedPage(path, 4); });
  pdf("two-content-streams", [](const QString& path) { writeLongContentStream(path, 4096); });
  pdf("cut-content-with-link", [](const QString& path) { writeCutContentWithLink(path); });
}

void pictureCorpus(const Write& write) {
  const auto picture = [&write](const QString& name, const std::function<void(const QString&)>& make) {
    write(name, written(make));
  };
  for (const char* format : {"png", "jpg", "tif", "bmp"}) {  // GIFs: writeGif below
    picture(QStringLiteral("plain.") + QLatin1String(format),
            [&](const QString& path) { writeRasterImage(path, format, 12, 8, 150, QColor(200, 40, 10)); });
  }
  MagickImageOptions alpha;
  alpha.alpha = true;
  MagickImageOptions cmyk16;
  cmyk16.cmyk = true;
  cmyk16.depth = 16;
  picture("magick.psd", [&](const QString& path) { writeMagickImage(path, "PSD", 8, 8, Qt::green, alpha); });
  picture("magick-cmyk.psd", [&](const QString& path) { writeMagickImage(path, "PSD", 8, 8, Qt::green, cmyk16); });
  picture("magick-cmyk.tif", [&](const QString& path) { writeMagickImage(path, "TIFF", 8, 8, Qt::blue, cmyk16); });
  picture("magick-alpha.bmp", [&](const QString& path) { writeMagickImage(path, "BMP", 8, 8, Qt::blue, alpha); });
  picture("indexed.psd", [](const QString& path) { writeIndexedPsd(path, 8, 6, false); });
  picture("indexed-packbits.psd", [](const QString& path) { writeIndexedPsd(path, 8, 6, true); });
  picture("size-field-larger.bmp",
          [](const QString& path) { writeBmpWithSizeField(path, 6, 4, Qt::red, 100); });

  GifFixture gif;
  gif.screen = QSize(12, 10);
  gif.frame = QRect(2, 1, 8, 8);
  picture("offset-frame.gif", [&](const QString& path) { writeGif(path, gif); });
  gif.interlaced = true;
  gif.transparentIndex = 3;
  gif.secondFrame = true;
  picture("interlaced-transparent.gif", [&](const QString& path) { writeGif(path, gif); });

  const struct {
    const char* name;
    int colourType;
    int bits;
    double gamma;
  } pngs[] = {{"grey16.png", 0, 16, 0.45455}, {"grey-alpha.png", 4, 8, 0}, {"rgb16.png", 2, 16, 0},
              {"rgb-alpha.png", 6, 8, 0}};
  for (const auto& p : pngs) {
    const PngFixture png{6, 5, p.colourType, p.bits, p.gamma,
                         [](int x, int y, int channel) { return (x * 40 + y * 30 + channel * 70) % 256; }};
    picture(QString::fromLatin1(p.name), [&](const QString& path) { writePng(path, png); });
  }
  picture("beginning.png", [](const QString& path) { writePngBeginning(path, 40, 30); });
  picture("cut-short.png", [](const QString& path) {
    writeRasterImage(path, "png", 16, 16, 72, Qt::red);
    cutFile(path, 0.6);
  });

  picture("cmyk.jpg", [](const QString& path) { writeCmykJpeg(path, 8, 8, 300, 0.1, 0.8, 0.2, 0.05); });
  OrientedPictureOptions turned;
  turned.orientation = 6;
  picture("exif-orientation.jpg", [&](const QString& path) { writeOrientedPicture(path, "JPEG", 8, 6, turned); });
  turned.exifOnlyDpi = 240;
  picture("exif-resolution.jpg", [&](const QString& path) { writeOrientedPicture(path, "JPEG", 8, 6, turned); });
  turned.orientation = 5;
  turned.jpegCompressedTiff = true;
  picture("orientation-jpeg.tif", [&](const QString& path) { writeOrientedPicture(path, "TIFF", 8, 6, turned); });
  turned.jpegCompressedTiff = false;
  turned.orientation = 7;
  picture("orientation.tif", [&](const QString& path) { writeOrientedPicture(path, "TIFF64", 8, 6, turned); });

  // The TIFF variants the decoders tell apart.
  const struct {
    const char* name;
    TiffColours colours;
    int bits;
    int compression;
    bool tiled;
  } tiffs[] = {
      {"ycbcr-jpeg.tif", TiffColours::YCbCr, 8, 7, false},
      {"white-is-zero-2.tif", TiffColours::WhiteIsZero, 2, 1, false},
      {"cmyk-jpeg-tiled.tif", TiffColours::Cmyk, 8, 7, true},
      {"rgb16-lzw-tiled.tif", TiffColours::Rgb, 16, 5, true},
      {"grey-deflate.tif", TiffColours::BlackIsZero, 12, 8, false},
      {"rgb-packbits.tif", TiffColours::Rgb, 8, 32773, false},
  };
  for (const auto& t : tiffs) {
    picture(QString::fromLatin1(t.name), [&](const QString& path) {
      writeTiffPicture(path, 16, 16, tiffPicture(t.colours, t.bits, t.compression, t.tiled, 96));
    });
  }
  TiffPictureOptions subsampled = tiffPicture(TiffColours::YCbCr, 8, 1, false, 72);
  subsampled.subsamplingX = 2;
  subsampled.subsamplingY = 2;
  picture("ycbcr-subsampled.tif", [&](const QString& path) { writeTiffPicture(path, 16, 16, subsampled); });
  TiffPictureOptions floats = tiffPicture(TiffColours::Rgb, 32, 1, false, 72);
  floats.samples = TiffSamples::Float;
  picture("float32.tif", [&](const QString& path) { writeTiffPicture(path, 4, 4, floats); });
  TiffPictureOptions signedGrey = tiffPicture(TiffColours::BlackIsZero, 32, 1, true, 72);
  signedGrey.samples = TiffSamples::Signed;
  signedGrey.sampleRange = std::make_pair(-1000.0, 1000.0);
  picture("signed32-tiled.tif", [&](const QString& path) { writeTiffPicture(path, 16, 16, signedGrey); });
  TiffPictureOptions withAlpha = tiffPicture(TiffColours::Rgb, 8, 5, false, 72);
  withAlpha.alpha = true;
  picture("rgb-alpha.tif", [&](const QString& path) { writeTiffPicture(path, 8, 8, withAlpha); });
  GreyAlphaTiffOptions planes;
  planes.separatePlanes = true;
  picture("grey-alpha-planes.tif", [&](const QString& path) { writeGreyAlphaTiff(path, 8, 8, planes); });
  write("raw-grey-2-bits.tif", rawGreyTwoBitsTiff(1, 1, 1024, QByteArray(1024, '\x5a')));
  picture("flat-ycbcr-deflate.tif", [](const QString& path) { writeFlatYCbCrTiff(path, 64); });
  write("promising-ycbcr.tif", promisingYCbCrTiff(4096));

  // What giflib's writer does not make: LZW codes wider than giflib reads
  // (ImageMagick decodes the frame), no colour table at all.
  const auto bands = [](int x, int y) { return (x / 4 + y / 4) % 8; };
  write("codes-10-bits.gif", handMadeGif(QSize(16, 12), 10, true, bands));
  write("no-colour-table.gif", handMadeGif(QSize(16, 12), 8, false, [](int x, int y) { return x * 16 + y; }));
  write("os2-v2.bmp", os2BitmapV2(12, 8));
}

void popplerTablesCorpus(const Write& write) {
  const struct {
    const char* name;
    FarEntries kind;
  } far[] = {
      {"far-subsection", FarEntries::Subsection},     {"far-index", FarEntries::Index},
      {"far-xrefstm", FarEntries::XRefStm},           {"far-content-stream", FarEntries::ContentStream},
      {"far-prev-chain", FarEntries::PrevChain},      {"far-rebuilt", FarEntries::Rebuilt},
      {"far-rebuilt-on-opening", FarEntries::RebuiltOnOpening}, {"line-in-a-stream", FarEntries::InAStream},
  };
  for (const auto& file : far) write(QString::fromLatin1(file.name), farEntriesPdf(file.kind));
  NumberedPdfOptions plain;
  plain.writeBoxes = false;
  const QByteArray numbered = written([&](const QString& path) { writeNumberedPdf(path, 2, plain); });
  write(QStringLiteral("numbered"), numbered);
  write(QStringLiteral("numbered-object-streams"), withObjectStreams(numbered));
  // A linearized file's first object: /L its size, /N its pages.
  QByteArray linearized = "%PDF-1.7\n1 0 obj\n<< /Linearized 1 /L 0000 /N 1 /T 0 >>\nendobj\n" +
                          farEntriesPdf(FarEntries::InAStream).mid(9);
  linearized.replace("/L 0000", "/L " + QByteArray::number(linearized.size()).rightJustified(4, '0'));
  write(QStringLiteral("linearized"), linearized);
}

const struct {
  const char* target;
  void (*corpus)(const Write&);
} kTargets[] = {
    {"standin_script_fuzzer", scriptCorpus},
    {"settings_files_fuzzer", settingsCorpus},
    {"standin_document_fuzzer", documentCorpus},
    {"eps_box_fuzzer", epsCorpus},
    {"pdf_reading_fuzzer", pdfCorpus},
    {"picture_decoder_fuzzer", pictureCorpus},
    {"poppler_tables_fuzzer", popplerTablesCorpus},
};

}  // namespace

int main(int argc, char** argv) {
  // The fixture makers draw text (PDF pages) and pictures.
  QGuiApplication application(argc, argv);
  const auto target = argc == 3 ? std::find_if(std::begin(kTargets), std::end(kTargets),
                                               [&](const auto& t) { return std::strcmp(t.target, argv[1]) == 0; })
                                : std::end(kTargets);
  if (target == std::end(kTargets)) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER\ntargets:", argv[0]);
    for (const auto& t : kTargets) std::fprintf(stderr, " %s", t.target);
    std::fprintf(stderr, "\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[2]);
    return 1;
  }
  int written = 0;
  bool failed = false;
  target->corpus([&](const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
      ++written;
    } else {
      failed = true;
    }
  });
  if (failed) {
    std::fprintf(stderr, "not every input could be written to %s\n", argv[2]);
    return 1;
  }
  std::printf("%d inputs of the starting corpus of %s written to %s\n", written, target->target, argv[2]);
  return 0;
}
