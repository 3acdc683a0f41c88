// Form fields and free text are laid out as the readers lay them out:
// wrapped inside the field, aligned as /Q says, in combs and list boxes, in
// every script (Hebrew and Arabic right to left, Arabic joined, Cyrillic in
// a proportional font). Checked as a person would: the text read back with
// its places (pdftotext), and the printed field compared with the source
// as poppler and Ghostscript print it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "appearances/text.h"
#include "common/termination.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportdocuments.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/longfieldvalues.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::AnnotatedPage;
using plakato::testing::FixtureDir;
using plakato::testing::kAnnotatedPageSide;
using plakato::testing::writeAnnotatedPage;

namespace {

// The annotated page lies 10 mm from the output page's corner.
constexpr double kOffset = 10 * 72 / 25.4;

QString qs(const std::u32string& text) { return QString::fromUcs4(text.data(), qsizetype(text.size())); }

std::string textString(const std::u32string& text) { return plakato::testing::pdfTextString(qs(text)); }

// Exports the annotated page at 100 % in a frame at (10, 10) mm of a
// 200 mm page; the output's path.
QString exported(const FixtureDir& dir, const QString& source, const QString& name) {
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 200, 200), source, 1, PdfCrop::Media));
  const QString path = dir.path(name);
  if (!exportDocument(document, path, kPresetHighQuality)) return {};
  return path;
}

// A rectangle of the annotated page (points, y up) on the output page
// (points from its top-left corner, y down).
QRectF onOutput(const QRectF& rect) {
  return QRectF(kOffset + rect.left(), kOffset + kAnnotatedPageSide - rect.bottom(), rect.width(), rect.height());
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A word as pdftotext -bbox finds it, with its box (points from the page's
// top-left corner).
struct Word {
  QString text;
  QRectF box;
};

std::vector<Word> readWords(const QString& path) {
  const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
  std::vector<Word> words;
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    words.push_back(Word{m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return words;
}

// The words as lines, top to bottom: those whose tops lie within a point
// of each other.
std::vector<std::vector<Word>> linesOf(const std::vector<Word>& words) {
  std::vector<std::vector<Word>> lines;
  for (const Word& word : words) {
    auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<Word>& l) {
      return std::abs(l.front().box.top() - word.box.top()) < 1;
    });
    if (line == lines.end()) {
      lines.push_back({word});
    } else {
      line->push_back(word);
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const auto& a, const auto& b) { return a.front().box.top() < b.front().box.top(); });
  return lines;
}

// The page's text as pdftotext reads it, in reading order (right-to-left
// runs turned round), line by line, without the marks it puts round them.
QStringList readText(const QString& path) {
  QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
  text.remove(QChar(0x202B)).remove(QChar(0x202C)).remove(QChar(0x202A)).remove(QChar(0x0C));
  return text.split(u'\n', Qt::SkipEmptyParts);
}

// A line of text a field's appearance in the output draws (between BT and
// ET): the codes it shows in simple fonts, and how many glyphs it shows in
// composite ones (four hex digits each).
struct DrawnLine {
  std::string codes;
  size_t glyphs = 0;
};

std::vector<DrawnLine> drawnLines(const QString& path) {
  QPDF pdf;
  pdf.processFile(path.toStdString().c_str());
  std::vector<DrawnLine> lines;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    const std::shared_ptr<Buffer> data = object.getStreamData();
    const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    if (content.find("/Tx BMC") == std::string::npos) continue;
    for (size_t at = content.find("BT\n"); at != std::string::npos; at = content.find("BT\n", at)) {
      const size_t end = std::min(content.find("ET\n", at), content.size());
      DrawnLine line;
      for (size_t k = at; k < end; ++k) {
        if (content[k] == '(') {
          for (++k; k < end && content[k] != ')'; ++k) line.codes += content[content[k] == '\\' ? ++k : k];
        } else if (content[k] == '<' && content[k + 1] != '<') {
          const size_t close = content.find('>', k);
          line.glyphs += (close - k - 1) / 4;
          k = close;
        }
      }
      lines.push_back(line);
      at = end;
    }
  }
  return lines;
}

enum class Align { Left, Centre, Right, Cells };

// Where a value's ink lies: its box on a rendering (points of the annotated
// page from its rectangle's top-left corner, y down), and how many rows of
// text it makes.
struct Ink {
  QRectF box;
  int rows = 0;
};

// The ink inside `area` (points of the annotated page, y up) of a picture
// of the page at `dpi` whose corner lies `offset` points from the picture's.
std::optional<Ink> inkIn(const QImage& image, const QRectF& area, double dpi, double offset) {
  const double scale = dpi / 72;
  const int x0 = int(std::ceil((offset + area.left()) * scale)), x1 = int(std::floor((offset + area.right()) * scale));
  const int y0 = int(std::ceil((offset + kAnnotatedPageSide - area.bottom()) * scale));
  const int y1 = int(std::floor((offset + kAnnotatedPageSide - area.top()) * scale));
  int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1, rows = 0;
  bool inRow = false;
  for (int y = y0; y < y1; ++y) {
    bool any = false;
    for (int x = x0; x < x1; ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 160 || qGreen(p) > 160 || qBlue(p) > 160) continue;
      any = true;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    if (any && !inRow) ++rows;
    inRow = any;
  }
  if (right < left) return std::nullopt;
  return Ink{QRectF(QPointF(left / scale - offset - area.left(), top / scale - offset - (kAnnotatedPageSide - area.bottom())),
                    QPointF((right + 1) / scale - offset - area.left(),
                            (bottom + 1) / scale - offset - (kAnnotatedPageSide - area.bottom()))),
             rows};
}

QString describe(const std::optional<Ink>& ink) {
  if (!ink) return QStringLiteral("no ink");
  return QStringLiteral("%1 rows in %2,%3 to %4,%5")
      .arg(ink->rows)
      .arg(ink->box.left(), 0, 'f', 1)
      .arg(ink->box.top(), 0, 'f', 1)
      .arg(ink->box.right(), 0, 'f', 1)
      .arg(ink->box.bottom(), 0, 'f', 1);
}

// How a reader prints the source of a case: as the export must print it
// (compared), or not at all alike, for the reader's own fault (the reason
// says which).
struct Reader {
  bool compared = true;
  const char* fault = "";
};
constexpr Reader kCompared{};
Reader fault(const char* why) { return Reader{false, why}; }

struct Case {
  const char* name;
  std::string annotation;  // its entries but /F
  QRectF rect;             // its /Rect (points, y up)
  double inset;            // how far inside the rectangle its lines start or end
  Align align;
  QStringList lines;  // the text read back, line by line
  Reader poppler = kCompared, ghostscript = kCompared;
  double size = 10;
};

QRectF rectOf(double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }

const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      {"a multi-line Latin note",
       "/Subtype /Widget /FT /Tx /T (notes) /Ff 4096 /Rect [20 170 220 260] /DA (/Helv 10 Tf 0 g) "
       "/V (Special notes: cover matte PP laminate, body text on recycled paper, trimmed to A4.)",
       rectOf(20, 170, 220, 260), 2, Align::Left,
       {"Special notes: cover matte PP laminate,", "body text on recycled paper, trimmed to A4."}, kCompared,
       fault("Ghostscript wraps between any two letters")},
      {"a multi-line Japanese note",
       "/Subtype /Widget /FT /Tx /T (jnotes) /Ff 4096 /Rect [20 150 170 260] /DA (/Helv 10 Tf 0 g) /V " +
           textString(U"特記事項：表紙はマットPP加工。本文は再生紙に印刷します。よろしくお願いします。"),
       rectOf(20, 150, 170, 260), 2, Align::Left,
       {"特記事項：表紙はマットPP加", "工。本文は再生紙に印刷しま", "す。よろしくお願いします。"},
       fault("poppler finds no font for the Japanese and prints PP alone"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters")},
      {"a centred amount", "/Subtype /Widget /FT /Tx /T (amount) /Q 1 /Rect [20 200 200 220] /DA (/Helv 10 Tf 0 g) /V (12,345)",
       rectOf(20, 200, 200, 220), 0, Align::Centre, {"12,345"}},
      {"a right-aligned date",
       "/Subtype /Widget /FT /Tx /T (date) /Q 2 /Rect [20 200 200 220] /DA (/Helv 10 Tf 0 g) /V (2024-05-01)",
       rectOf(20, 200, 200, 220), 2, Align::Right, {"2024-05-01"}, kCompared,
       fault("Ghostscript puts a right-aligned value past the field by the field's own left edge")},
      {"a right-aligned date in a bordered field, inherited alignment",
       "/Subtype /Widget /FT /Tx /T (d2) /Rect [20 200 200 220] /BS << /W 3 >> /MK << /BC [0 0 1] >> "
       "/DA (/Helv 10 Tf 0 g) /V (2024-05-01) /Parent << /T (form) /Q 2 >>",
       rectOf(20, 200, 200, 220), 5, Align::Right, {"2024-05-01"}, kCompared,
       fault("Ghostscript puts a right-aligned value past the field by the field's own left edge")},
      {"a comb of 8 cells", "/Subtype /Widget /FT /Tx /T (code) /Ff 16777216 /MaxLen 8 /Rect [20 200 180 220] "
                            "/DA (/Helv 10 Tf 0 g) /V (1234567890)",
       rectOf(20, 200, 180, 220), 0, Align::Cells, {"1", "2", "3", "4", "5", "6", "7", "8"}, kCompared,
       fault("Ghostscript sets a comb field as one line, all its characters")},
      {"a Cyrillic value", "/Subtype /Widget /FT /Tx /T (cy) /Rect [20 200 200 220] /DA (/Helv 10 Tf 0 g) /V " +
                               textString(U"Привет, мир"),
       rectOf(20, 200, 200, 220), 2, Align::Left, {qs(U"Привет, мир")},
       fault("poppler finds no font for Cyrillic and prints the comma alone"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters")},
      {"a right-aligned Hebrew value",
       "/Subtype /Widget /FT /Tx /T (he) /Q 2 /Rect [20 200 200 220] /DA (/Helv 10 Tf 0 g) /V " + textString(U"שלום עולם"),
       rectOf(20, 200, 200, 220), 2, Align::Right, {qs(U"שלום עולם")}, fault("poppler finds no font for Hebrew"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters")},
      {"a right-aligned Hebrew value inside the frame /MK draws one point wide by default",
       "/Subtype /Widget /FT /Tx /T (he2) /Q 2 /Rect [20 200 200 220] /MK << /BC [0 0 1] >> "
       "/DA (/Helv 10 Tf 0 g) /V " + textString(U"שלום עולם"),
       rectOf(20, 200, 200, 220), 3, Align::Right, {qs(U"שלום עולם")}, fault("poppler finds no font for Hebrew"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters")},
      {"a Hebrew free text",
       "/Subtype /FreeText /Rect [20 150 220 200] /DA (/Helv 12 Tf 0 g) /Contents " + textString(U"שלום עולם"),
       rectOf(20, 150, 220, 200), 3, Align::Left, {qs(U"שלום עולם")}, fault("poppler finds no font for Hebrew"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters"), 12},
      {"an Arabic free text",
       "/Subtype /FreeText /Rect [20 150 220 200] /DA (/Helv 12 Tf 0 g) /Contents " + textString(U"مرحبا بالعالم لا"),
       rectOf(20, 150, 220, 200), 3, Align::Left, {qs(U"مرحبا بالعالم لا")},
       fault("poppler sets Arabic letter by letter, unjoined, from its first letter"),
       fault("Ghostscript prints the bytes of UTF-16 as Latin letters"), 12},
  };
  return all;
}

// The case's field alone on a page, written to `source` and exported; the
// output's path.
QString exportedCase(const FixtureDir& dir, const Case& c, const QString& source, const QString& name) {
  writeAnnotatedPage(source, {"", {c.annotation + " /F 4"}, "/DA (/Helv 0 Tf 0 g)", {}});
  return exported(dir, source, name);
}

}  // namespace

// Each value is read back line by line as it was written (Hebrew and
// Arabic in their reading order), its lines inside the field, from the
// top one size apart, starting and ending where /Q puts them: two points
// inside the border, or centred; a comb's characters each in the middle of
// its cell.
TEST(FormLayout, ValuesAreWrappedInsideTheirFieldAlignedAndReadInOrder) {
  FixtureDir dir;
  int n = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const QString source = dir.path(QStringLiteral("source%1.pdf").arg(n));
    const QString output = exportedCase(dir, c, source, QStringLiteral("output%1.pdf").arg(n++));
    ASSERT_FALSE(output.isEmpty());
    EXPECT_EQ(readText(output), c.lines);
    const std::vector<std::vector<Word>> lines = linesOf(readWords(output));
    // (A comb's characters are read one a line, so far apart they are.)
    ASSERT_EQ(lines.size(), c.align == Align::Cells ? 1 : size_t(c.lines.size()));
    const QRectF field = onOutput(c.rect);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      double first = lines[i].front().box.left(), last = lines[i].front().box.right();
      for (const Word& word : lines[i]) {
        first = std::min(first, word.box.left());
        last = std::max(last, word.box.right());
        EXPECT_TRUE(field.adjusted(-0.01, -0.01, 0.01, 0.01).contains(word.box))
            << word.text.toStdString() << " lies outside the field";
      }
      switch (c.align) {
        case Align::Left: EXPECT_NEAR(first, field.left() + c.inset, 0.05); break;
        case Align::Right: EXPECT_NEAR(last, field.right() - c.inset, 0.05); break;
        case Align::Centre: EXPECT_NEAR((first + last) / 2, field.center().x(), 0.05); break;
        case Align::Cells:
          for (size_t k = 0; k < lines[i].size(); ++k) {
            const double cell = field.width() / 8;
            EXPECT_NEAR(lines[i][k].box.center().x(), field.left() + cell * (double(k) + 0.5), 0.05) << k;
          }
          break;
      }
      if (i > 0) {
        EXPECT_NEAR(lines[i].front().box.top() - lines[i - 1].front().box.top(), c.size, 0.05);
      }
    }
  }
}

// The source printed by each reader and the export printed by the same
// reader put the value's ink in the same place: its box inside the field
// within a point and a half of the source's (at 144 dpi, half a point a
// pixel; poppler's prints differ by 0.3 points at most, Ghostscript's by
// 1.2, as it centres a line by the height of "Hy"), and as many rows of
// text. Where a reader prints the source wrong, for a fault of its own, the
// case says which; the export still prints alike in both readers, inside
// the field, its ink within the same tolerance.
TEST(FormLayout, FieldsPrintAsEachReaderPrintsTheirSource) {
  constexpr double kDpi = 144;
  constexpr double kTolerance = 1.5;
  const auto near = [&](const Ink& a, const Ink& b) {
    return a.rows == b.rows && std::abs(a.box.left() - b.box.left()) <= kTolerance &&
           std::abs(a.box.right() - b.box.right()) <= kTolerance &&
           std::abs(a.box.top() - b.box.top()) <= kTolerance &&
           std::abs(a.box.bottom() - b.box.bottom()) <= kTolerance;
  };
  FixtureDir dir;
  int n = 0;
  int compared = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const QString source = dir.path(QStringLiteral("source%1.pdf").arg(n));
    const QString output = exportedCase(dir, c, source, QStringLiteral("output%1.pdf").arg(n++));
    ASSERT_FALSE(output.isEmpty());
    // The value's ink: inside a bordered box, clear of its border.
    const QRectF inside = c.rect.adjusted(c.inset - 1.5, c.inset - 1.5, 1.5 - c.inset, 1.5 - c.inset);
    QString messages;
    const struct {
      const char* reader;
      Reader how;
      QImage source, output;
    } readers[] = {
        {"poppler", c.poppler, plakato::testing::renderPdfPage(source, 1, kDpi),
         plakato::testing::renderPdfPage(output, 1, kDpi)},
        {"Ghostscript", c.ghostscript, plakato::testing::ghostscriptPrint(source, kDpi, &messages),
         plakato::testing::ghostscriptPrint(output, kDpi, &messages)},
    };
    std::vector<Ink> printed;
    for (const auto& reader : readers) {
      SCOPED_TRACE(reader.reader);
      ASSERT_FALSE(reader.source.isNull() || reader.output.isNull()) << messages.toStdString();
      const std::optional<Ink> ink = inkIn(reader.output, inside, kDpi, kOffset);
      ASSERT_TRUE(ink.has_value());
      EXPECT_EQ(ink->rows, c.align == Align::Cells ? 1 : c.lines.size());
      // Nothing of the value outside the field.
      const std::optional<Ink> all = inkIn(reader.output, c.rect.adjusted(-20, -20, 20, 20), kDpi, kOffset);
      ASSERT_TRUE(all.has_value());
      EXPECT_TRUE(QRectF(QPointF(20, 20), c.rect.size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(all->box))
          << describe(all).toStdString();
      printed.push_back(*ink);
      if (!reader.how.compared) continue;
      ++compared;
      const std::optional<Ink> expected = inkIn(reader.source, inside, kDpi, 0);
      ASSERT_TRUE(expected.has_value());
      EXPECT_TRUE(near(*ink, *expected)) << "the source prints " << describe(expected).toStdString()
                                         << ", the export " << describe(ink).toStdString();
    }
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(near(printed[0], printed[1])) << "poppler prints " << describe(printed[0]).toStdString()
                                              << ", Ghostscript " << describe(printed[1]).toStdString();
  }
  EXPECT_EQ(compared, 6);
}

// A list box shows its options from its top index /TI, one row every 1.1
// times the size, as many as it shows, the chosen one white on a black bar
// across the box, as poppler prints it (Ghostscript prints the value
// alone, as a text field).
TEST(FormLayout, AListBoxShowsItsRowsFromItsTopIndexTheChosenOneWhiteOnBlack) {
  FixtureDir dir;
  const QString source = dir.path(QStringLiteral("list.pdf"));
  writeAnnotatedPage(source, {"",
                              {"/Subtype /Widget /F 4 /FT /Ch /T (list) /Rect [20 100 120 180] /DA (/Helv 10 Tf 0 g) "
                               "/Opt [(One) (Two) [(3) (Three)] (Four) (Five) (Six) (Seven) (Eight) (Nine)] "
                               "/V (Four) /TI 2"},
                              "/DA (/Helv 0 Tf 0 g)",
                              {}});
  const QString output = exported(dir, source, QStringLiteral("list-out.pdf"));
  ASSERT_FALSE(output.isEmpty());
  // Eight rows would fit; seven options are left from the third.
  EXPECT_EQ(readText(output), QStringList({"Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"}));
  const std::vector<std::vector<Word>> lines = linesOf(readWords(output));
  ASSERT_EQ(lines.size(), 7u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i][0].box.top() - lines[i - 1][0].box.top(), 11, 0.05);
  EXPECT_NEAR(lines[0][0].box.left(), onOutput(rectOf(20, 100, 120, 180)).left() + 2, 0.05);

  constexpr double kDpi = 144;
  const QImage printed = plakato::testing::renderPdfPage(output, 1, kDpi);
  const QImage poppler = plakato::testing::renderPdfPage(source, 1, kDpi);
  ASSERT_FALSE(printed.isNull() || poppler.isNull());
  // The second row's bar is black at the box's right end, the first row's
  // is not.
  const auto pixel = [&](const QImage& image, double x, double y, double offset) {
    return image.pixel(int((offset + x) * kDpi / 72), int((offset + kAnnotatedPageSide - y) * kDpi / 72));
  };
  const double secondRow = 180 - 2 * 11 + 3, firstRow = 180 - 11 + 3;
  EXPECT_EQ(qGray(pixel(printed, 115, secondRow, kOffset)), 0);
  EXPECT_EQ(qGray(pixel(printed, 115, firstRow, kOffset)), 255);
  const std::optional<Ink> expected = inkIn(poppler, rectOf(20, 100, 120, 180), kDpi, 0);
  const std::optional<Ink> ink = inkIn(printed, rectOf(20, 100, 120, 180), kDpi, kOffset);
  ASSERT_TRUE(expected && ink);
  EXPECT_EQ(ink->rows, expected->rows);
  EXPECT_NEAR(ink->box.left(), expected->box.left(), 1.5);
  EXPECT_NEAR(ink->box.right(), expected->box.right(), 1.5);
  EXPECT_NEAR(ink->box.top(), expected->box.top(), 1.5);
  EXPECT_NEAR(ink->box.bottom(), expected->box.bottom(), 1.5);
}

// A /DA size of 0 is the size the readers choose: a single line as tall as
// the box, no wider than it; a comb's cell; the largest size of 20 points
// down at which a multi-line value fits the box; a list box's widest
// option across it. (pdftotext gives a word in Helvetica 0.925 of its size
// tall.) A "0 Tf" without a font's name sizes the value alike, in
// Helvetica.
TEST(FormLayout, ASizeOfNoughtIsTheSizeTheReadersChoose) {
  const struct {
    const char* name;
    std::string widget;
    int lines;
    double size;
    std::string da = "/Helv 0 Tf 0 g";
  } cases[] = {
      {"a single line as tall as its box", "/FT /Tx /Rect [20 200 200 220] /V (Auto)", 1, 20},
      {"a single line as tall as its box, its size without a font's name", "/FT /Tx /Rect [20 200 200 220] /V (Auto)",
       1, 20, "0 Tf 0 g"},
      {"a multi-line value, its size without a font's name",
       "/FT /Tx /Ff 4096 /Rect [20 100 120 160] /V (Special notes: cover matte PP laminate.)", 3, 15, "0 Tf 0 g"},
      {"a single line as wide as its box", "/FT /Tx /Rect [20 200 60 260] /V (Automatic)", 1, 8},
      {"a comb's cell", "/FT /Tx /Ff 16777216 /MaxLen 10 /Rect [20 200 180 240] /V (12)", 1, 16},
      {"a multi-line value", "/FT /Tx /Ff 4096 /Rect [20 100 120 160] /V (Special notes: cover matte PP laminate.)",
       3, 15},
      {"a list box", "/FT /Ch /Rect [20 100 120 160] /Opt [(A) (Widest option)] /V (A)", 2, 15},
  };
  FixtureDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString source = dir.path(QStringLiteral("auto%1.pdf").arg(n));
    writeAnnotatedPage(source, {"", {"/Subtype /Widget /F 4 /T (auto) /DA (" + c.da + ") " + c.widget}, "", {}});
    const QString output = exported(dir, source, QStringLiteral("auto-out%1.pdf").arg(n++));
    ASSERT_FALSE(output.isEmpty());
    const std::vector<std::vector<Word>> lines = linesOf(readWords(output));
    ASSERT_EQ(lines.size(), size_t(c.lines));
    EXPECT_NEAR(lines[0][0].box.height(), 0.925 * c.size, 0.05);
  }
}

// Where the form asks for new appearances, a field that holds a wrapped
// appearance of its own is made anew by the same layout: still wrapped,
// never one line cut at the field's edge.
TEST(FormLayout, NewAppearancesKeepAMultiLineValueWrapped) {
  FixtureDir dir;
  const QString source = dir.path(QStringLiteral("renewed.pdf"));
  AnnotatedPage page{"",
                     {"/Subtype /Widget /F 4 /FT /Tx /T (notes) /Ff 4096 /Rect [20 170 220 260] "
                      "/DA (/Helv 10 Tf 0 g) /V (Special notes: cover matte PP laminate, body text on recycled paper, "
                      "trimmed to A4.)"},
                     "/NeedAppearances true /DA (/Helv 0 Tf 0 g)",
                     {"BT /Helv 10 Tf 2 80 Td (Special notes: cover matte PP laminate,) Tj 0 -10 Td "
                      "(body text on recycled paper, trimmed to A4.) Tj ET"}};
  writeAnnotatedPage(source, page);
  const QString output = exported(dir, source, QStringLiteral("renewed-out.pdf"));
  ASSERT_FALSE(output.isEmpty());
  EXPECT_EQ(readText(output), QStringList({"Special notes: cover matte PP laminate,",
                                           "body text on recycled paper, trimmed to A4."}));
  for (const Word& word : readWords(output)) {
    EXPECT_LE(word.box.right(), onOutput(rectOf(20, 170, 220, 260)).right() - 2 + 0.05) << word.text.toStdString();
  }
}

// A field without a /DA, in a file without a form, is set at 12 points,
// as Ghostscript prints it, however tall its box: it is no "0 Tf".
TEST(FormLayout, AValueWithoutADefaultAppearanceIsSetAtTwelvePoints) {
  FixtureDir dir;
  const QString source = dir.path(QStringLiteral("noda.pdf"));
  writeAnnotatedPage(source, {"", {"/Subtype /Widget /F 4 /FT /Tx /T (sum) /Rect [20 20 220 210] /V (Total)"}, "", {}});
  const QString output = exported(dir, source, QStringLiteral("noda-out.pdf"));
  ASSERT_FALSE(output.isEmpty());
  const std::vector<Word> words = readWords(output);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, QStringLiteral("Total"));
  EXPECT_NEAR(words[0].box.height(), 0.925 * 12, 0.05);
  EXPECT_NEAR(words[0].box.left(), onOutput(rectOf(20, 20, 220, 210)).left() + 2, 0.05);
}

// A soft hyphen (U+00AD) marks where a word may break: inside a line it
// draws nothing; a line that breaks at it ends in a hyphen, which the
// line's width makes room for; a comb gives it no cell. (It printed as a
// visible hyphen, "a-b", wherever it stood.)
TEST(FormLayout, ASoftHyphenDrawsOnlyWhereALineBreaksAtIt) {
  const std::string field = "/Subtype /Widget /FT /Tx /T (f) /DA (/Helv 10 Tf 0 g) ";
  const struct {
    const char* name;
    std::string annotation;
    std::vector<std::string> lines;  // the codes each line draws
  } cases[] = {
      {"a single-line value", field + "/Rect [20 200 200 220] /V " + textString(U"Wa\u00ADter a\u00ADb"),
       {"Water ab"}},
      {"a multi-line value wide enough for it whole",
       field + "/Ff 4096 /Rect [20 200 200 260] /V " + textString(U"Was\u00ADser\u00ADfall"), {"Wasserfall"}},
      // "Was-" is 28.33 points wide, "Wasser" 33.89: the line of 32 points
      // breaks at the first soft hyphen; "serfall" (26.67) fits whole.
      {"a multi-line value broken at its soft hyphens",
       field + "/Ff 4096 /Rect [20 200 56 260] /V " + textString(U"Was\u00ADser\u00ADfall"), {"Was-", "serfall"}},
      {"a comb", field + "/Ff 16777216 /MaxLen 4 /Rect [20 200 180 220] /V " + textString(U"a\u00ADb\u00ADc"),
       {"a", "b", "c"}},
  };
  FixtureDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString source = dir.path(QStringLiteral("shy%1.pdf").arg(n));
    writeAnnotatedPage(source, {"", {c.annotation + " /F 4"}, "/DA (/Helv 0 Tf 0 g)", {}});
    const QString output = exported(dir, source, QStringLiteral("shy-out%1.pdf").arg(n++));
    ASSERT_FALSE(output.isEmpty());
    std::vector<std::string> drawn;
    for (const DrawnLine& line : drawnLines(output)) {
      EXPECT_EQ(line.glyphs, 0u) << "set in Helvetica alone";
      drawn.push_back(line.codes);
    }
    EXPECT_EQ(drawn, c.lines);
  }
}

// A combining mark stands over its letter, never beside it as a simple
// font's spacing accent: in a WinAnsi font (Helvetica) and in a MacRoman
// one, a letter with a mark the font lacks is set, mark and all, in a
// system font, where the shaper places the mark; where that font does not
// attach the mark to the letter (DejaVu Sans Mono, for Courier, has no
// place for a grave on "Ẹ" nor an acute on "ọ" or "ǫ": the grave printed on
// the next letter, the acute past the word), the mark is placed over it by
// the glyphs' extents, in every kind of face. pdftotext reads the marks
// with their letters; printed, each mark above its letter is centred over
// it.
TEST(FormLayout, AMarkStandsOverItsLetter) {
  constexpr double kDpi = 144;
  const struct {
    const char* name;
    const char* font;
    std::u32string value;
    int above;  // how many of its words have their mark above the letter
  } cases[] = {
      {"Helvetica in WinAnsi", "/Helv", U"x\u0303 m\u0306 W\u0304", 3},
      {"Helvetica in MacRoman", "/MacR", U"q\u0307 m\u0308 z\u0327", 2},
      {"Courier, letters with a dot below or an ogonek", "/Cour", U"\u1EB8\u0300 \u1ECD\u0301 \u01EB\u0301", 3},
      {"Helvetica, letters with a dot below or an ogonek", "/Helv", U"\u1EB8\u0300 \u1ECD\u0301 \u01EB\u0301", 3},
      {"Times, letters with a dot below or an ogonek", "/TiRo", U"\u1EB8\u0300 \u1ECD\u0301 \u01EB\u0301", 3},
  };
  FixtureDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString source = dir.path(QStringLiteral("marks%1.pdf").arg(n));
    writeAnnotatedPage(source, {"",
                                {std::string("/Subtype /Widget /F 4 /FT /Tx /T (m) /Rect [20 100 280 160] /DA (") +
                                 c.font + " 40 Tf 0 g) /DR << /Font << /MacR << /Type /Font /Subtype /Type1 "
                                 "/BaseFont /Helvetica /Encoding /MacRomanEncoding >> >> >> /V " + textString(c.value)},
                                "/DA (/Helv 0 Tf 0 g)",
                                {}});
    const QString output = exported(dir, source, QStringLiteral("marks-out%1.pdf").arg(n++));
    ASSERT_FALSE(output.isEmpty());
    EXPECT_EQ(readText(output), QStringList{qs(c.value)});

    // Each word's ink, its columns apart from the next word's; the rows of
    // its first block of ink from the top (a row without ink ends it) are
    // the mark's, those below the letter's.
    const QImage image = plakato::testing::renderPdfPage(output, 1, kDpi);
    ASSERT_FALSE(image.isNull());
    const QRect field = QRectF(onOutput(rectOf(20, 100, 280, 160)).topLeft() * kDpi / 72,
                               onOutput(rectOf(20, 100, 280, 160)).size() * kDpi / 72).toRect();
    const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    std::vector<std::pair<int, int>> words;  // their columns
    for (int x = field.left(), blank = 99; x <= field.right(); ++x) {
      bool any = false;
      for (int y = field.top(); y <= field.bottom() && !any; ++y) any = ink(x, y);
      if (any && blank >= 8) words.push_back({x, x});
      if (any) words.back().second = x;
      blank = any ? 0 : blank + 1;
    }
    ASSERT_EQ(words.size(), 3u);
    int centred = 0;
    for (const auto& [left, right] : words) {
      std::vector<int> rows;
      for (int y = field.top(); y <= field.bottom(); ++y) {
        bool any = false;
        for (int x = left; x <= right && !any; ++x) any = ink(x, y);
        if (any) rows.push_back(y);
      }
      ASSERT_FALSE(rows.empty());
      size_t split = 1;
      while (split < rows.size() && rows[split] == rows[split - 1] + 1) ++split;
      if (split == rows.size()) continue;  // the mark touches its letter (a cedilla)
      double markX = 0, markCount = 0;
      int letterLeft = right, letterRight = left;
      for (size_t i = 0; i < rows.size(); ++i) {
        for (int x = left; x <= right; ++x) {
          if (!ink(x, rows[i])) continue;
          if (i < split) {
            markX += x;
            ++markCount;
          } else {
            letterLeft = std::min(letterLeft, x);
            letterRight = std::max(letterRight, x);
          }
        }
      }
      const double letterCentre = (letterLeft + letterRight) / 2.0, markCentre = markX / markCount;
      EXPECT_LE(std::abs(markCentre - letterCentre), 0.2 * (letterRight - letterLeft))
          << "the mark's ink is centred at " << markCentre << ", its letter's from " << letterLeft << " to "
          << letterRight;
      ++centred;
    }
    EXPECT_EQ(centred, c.above);
  }
}

// Values no box could show whole (support/longfieldvalues.h) are laid out
// only as far as their box shows them (how long that takes, the whole
// export too: bench/textlayout.sh): a letter with 100,000 combining marks
// (in a text field, a multi-line field, a comb field and a free text) keeps
// 30 of them and names the rest as left out; a comb of a million cells in
// both directions draws its cells, too narrow to show a character, empty; a
// million bidi controls draw nothing and are not named; a word of 4 MB fills
// its narrow box and no more; opening brackets in a box tens of thousands of
// points wide fill each line to the box, no more than a few of them carried
// to the next (one a line, they were carried one at a time, each line copied
// and measured whole). The output holds what the boxes show, not the
// values. The layout looks at the stop as it goes, more often than for a
// value of one letter, and a request to end the program halfway through
// those looks ends the export with its reason, leaving no file.
TEST(FormLayout, AValueIsLaidOutOnlyAsFarAsItsBoxShows) {
  FixtureDir dir;
  const auto unwatch = qScopeGuard([] {
    watchExportCheckPoints({});
    plakato::clearTerminationRequest();
  });
  int n = 0;
  // The page with the annotation holding text, exported; a request to end
  // the program noted at the export's look at the stop numbered stopAt
  // while it prepares its sources (none: 0).
  struct Exported {
    bool ok;
    QString error;
    QString output;
    QList<plakato::LeftOutPage> leftOut;
    int looks = 0;  // at the stop while the sources are prepared
  };
  const auto exportField = [&](const plakato::testing::LongFieldValue& value, const std::string& text,
                               int stopAt = 0) {
    const QString source = dir.path(QStringLiteral("long%1.pdf").arg(n));
    writeAnnotatedPage(source, {"", {value.annotation(text) + " /F 4"}, "/DA (/Helv 0 Tf 0 g)", {}});
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 200, 200), source, 1, PdfCrop::Media));
    Exported exported{};
    exported.output = dir.path(QStringLiteral("long-out%1.pdf").arg(n++));
    watchExportCheckPoints([&](ExportStep step) {
      if (step == ExportStep::Preparing && ++exported.looks == stopAt) plakato::noteTerminationRequest();
    });
    exported.ok = exportDocument(document, exported.output, kPresetHighQuality, &exported.error, &exported.leftOut);
    watchExportCheckPoints({});
    plakato::clearTerminationRequest();
    return exported;
  };
  for (const plakato::testing::LongFieldValue& c : plakato::testing::longFieldValues()) {
    SCOPED_TRACE(c.name);
    const Exported whole = exportField(c, c.text);
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_LT(QFileInfo(whole.output).size(), 100 * 1024);
    if (c.part.isEmpty()) {
      EXPECT_TRUE(whole.leftOut.isEmpty()) << whole.leftOut.value(0).reason.toStdString();
    } else {
      ASSERT_EQ(whole.leftOut.size(), 1);
      EXPECT_EQ(whole.leftOut[0].part, c.part);
      EXPECT_TRUE(whole.leftOut[0].reason.endsWith(plakato::testing::tooManyMarksReason()))
          << whole.leftOut[0].reason.toStdString();
    }
    if (c.read) {
      EXPECT_EQ(readText(whole.output), *c.read);
    }
    if (c.wrapped) {
      // Every character drawn, in no more lines than the box shows (26 and
      // the top of one more), each no wider than the box; and each line but
      // the last full but for the few brackets carried to the next.
      const std::vector<DrawnLine> lines = drawnLines(whole.output);
      ASSERT_FALSE(lines.empty());
      EXPECT_LE(lines.size(), 27u);
      double widest = c.wrapped->glyph;
      for (const auto& [code, width] : c.wrapped->codes) widest = std::max(widest, width);
      size_t drawn = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        double width = double(lines[i].glyphs) * c.wrapped->glyph;
        for (char code : lines[i].codes) width += c.wrapped->codes.at(code);
        width *= 10.0 / 1000;
        drawn += lines[i].codes.size() + lines[i].glyphs;
        EXPECT_LE(width, c.wrapped->across + 1e-6);
        if (i + 1 < lines.size()) {
          EXPECT_GT(width, c.wrapped->across - double(plakato::appearance::kMostCarried + 1) * widest * 10 / 1000);
        }
      }
      EXPECT_EQ(drawn, c.wrapped->characters);
    }

    const Exported letter = exportField(c, "(a)");
    ASSERT_TRUE(letter.ok) << letter.error.toStdString();
    EXPECT_GT(whole.looks, letter.looks);
    const Exported stopped = exportField(c, c.text, letter.looks + (whole.looks - letter.looks + 1) / 2);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, QStringLiteral("プログラムが終了するため、途中で止めました"));
    EXPECT_FALSE(QFileInfo::exists(stopped.output));
  }
}
