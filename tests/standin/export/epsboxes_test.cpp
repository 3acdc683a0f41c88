// An EPS is placed at the box its DSC comments give: the header's, or the
// trailer's where the header says (atend), the %%HiResBoundingBox before the
// %%BoundingBox, for files with and without EPSF in their first line. A
// DOS-binary EPS whose sections lie outside the file is refused with the
// reason, never placed as a blank page. A file without a box keeps
// Ghostscript's default paper.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <optional>

#include "imageread/epsboxes.h"
#include "standin/export/exportdocuments.h"
#include "imageread/postscript.h"
#include "support/colourchecks.h"
#include "support/qtprinters.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

constexpr double kDpi = 100;
constexpr double kMmPerPoint = 25.4 / 72;
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);

QByteArray number(double value) { return QByteArray::number(value, 'f', 4); }

QByteArray boxText(const EpsBox& box) {
  return number(box.llx) + " " + number(box.lly) + " " + number(box.urx) + " " + number(box.ury);
}

// A drawing that shows where its page lies: red everywhere, blue over the
// box `drawn`, the box's top-left quarter green. Placed at that box, it shows
// no red.
QByteArray drawing(const EpsBox& drawn) {
  const double w = drawn.width(), h = drawn.height();
  return "1 0 0 setrgbcolor -2000 -2000 5000 5000 rectfill\n"
         "0 0 1 setrgbcolor " + number(drawn.llx) + " " + number(drawn.lly) + " " + number(w) + " " + number(h) +
         " rectfill\n"
         "0 1 0 setrgbcolor " + number(drawn.llx) + " " + number(drawn.lly + h / 2) + " " + number(w / 2) + " " +
         number(h / 2) + " rectfill\n"
         "showpage\n";
}

// A DOS-binary EPS: the 30-byte header, the PostScript section, then a TIFF
// preview of tiffLength bytes. The offsets and lengths written may be
// overridden (-1: as they are).
QByteArray dosEps(const QByteArray& postScript, int tiffLength = 0, qint64 psOffset = -1, qint64 psLength = -1,
                  qint64 tiffOffset = -1) {
  const auto le32 = [](qint64 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char((quint64(value) >> (8 * i)) & 0xFF);
    return bytes;
  };
  const qint64 realTiffOffset = tiffLength > 0 ? 30 + postScript.size() : 0;
  QByteArray header = QByteArray("\xC5\xD0\xD3\xC6", 4);
  header += le32(psOffset >= 0 ? psOffset : 30) + le32(psLength >= 0 ? psLength : postScript.size());
  header += le32(0) + le32(0);
  header += le32(tiffOffset >= 0 ? tiffOffset : realTiffOffset) + le32(tiffLength);
  header += QByteArray(2, '\xFF');  // no checksum
  return header + postScript + QByteArray(tiffLength, 'T');
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

int redPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++count;
    }
  }
  return count;
}

// A page of 250 mm with the file in a frame at (10, 10) mm, at 100 %.
Document onePlacement(const QString& file) {
  Document document = pagesDocument(1, 250, 250, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 250, 250), file, 1));
  return document;
}

class EpsBoxesTest : public ::testing::Test {
 protected:
  QString out(const QString& name) const { return dir_.path(name); }
  FixtureDir dir_;
};

}  // namespace

TEST(EpsBoundingBox, ReadsTheBoxTheCommentsGive) {
  const std::optional<EpsBox> none;
  const struct {
    const char* name;
    QByteArray text;
    std::optional<EpsBox> box;
  } cases[] = {
      {"in the header", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 30 40\n%%EndComments\n", EpsBox{1, 2, 30, 40}},
      {"the high-resolution box first",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 31 41\n%%HiResBoundingBox: 1.5 2.25 30.5 40.75\n%%EndComments\n",
       EpsBox{1.5, 2.25, 30.5, 40.75}},
      {"the high-resolution box first wherever it stands",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%HiResBoundingBox: 1.5 2.25 30.5 40.75\n%%BoundingBox: 1 2 31 41\n",
       EpsBox{1.5, 2.25, 30.5, 40.75}},
      {"(atend): from the trailer",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n0 0 moveto\n%%Trailer\n"
       "%%BoundingBox: 5 6 70 80\n%%EOF\n",
       EpsBox{5, 6, 70, 80}},
      {"(atend): given after %%EOF, as gnuplot writes it",
       "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: (atend)\n%%EndComments\nshowpage\n%%Trailer\n%%EOF\n"
       "%%BoundingBox: 0 0 460 352\n",
       EpsBox{0, 0, 460, 352}},
      {"(atend) both: the high-resolution box from the trailer",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)\n%%EndComments\n%%Trailer\n"
       "%%BoundingBox: 5 6 71 81\n%%HiResBoundingBox: 5.25 6.5 70.5 80.125\n",
       EpsBox{5.25, 6.5, 70.5, 80.125}},
      {"(atend), the high-resolution box in the header",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%HiResBoundingBox: 5.5 6 70 80\n%%EndComments\n%%Trailer\n"
       "%%BoundingBox: 5 6 70 80\n",
       EpsBox{5.5, 6, 70, 80}},
      {"(atend): an embedded document's box is not the file's",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n%%BeginDocument: logo.eps\n"
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%Trailer\n%%BoundingBox: 0 0 11 11\n%%EndDocument\n"
       "%%Trailer\n%%BoundingBox: 20 30 120 130\n%%EOF\n",
       EpsBox{20, 30, 120, 130}},
      {"(atend): the last box after the last trailer",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n%%BoundingBox: 0 0 9 9\n%%Trailer\n"
       "%%BoundingBox: 1 1 50 50\n%%BoundingBox: 2 2 60 60\n",
       EpsBox{2, 2, 60, 60}},
      {"(atend) without a box at the end", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n%%EOF\n",
       none},
      {"no EPSF in the first line", "%!PS-Adobe-2.0\n%%BoundingBox: 0 0 553 475\n /sp {showpage} def\n",
       EpsBox{0, 0, 553, 475}},
      {"not a DSC file", "%!\n%%BoundingBox: 0 0 100 100\n", none},
      {"no box", "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: nothing\n%%EndComments\n", none},
      {"three values", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100\n", none},
      {"no numbers", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: a b c d\n", none},
      {"an empty box", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\n", none},
      {"corners swapped", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 100 100 0 0\n", none},
      {"not finite", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 inf 100\n", none},
      // Each value finite, the width not: Ghostscript would be given an
      // infinite page.
      {"a width past every number", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: -1e308 0 1e308 100\n", none},
      {"a height past every number, the other box kept",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 20\n%%HiResBoundingBox: 0 -1.7e308 10 1.7e308\n",
       EpsBox{0, 0, 10, 20}},
      {"values after the four", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 3 4 5\n", EpsBox{1, 2, 3, 4}},
      {"the header's first box", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 3 4\n%%BoundingBox: 0 0 9 9\n",
       EpsBox{1, 2, 3, 4}},
      {"a box after the header's end", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n%%BoundingBox: 0 0 9 9\n", none},
      {"a box after code", "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto\n%%BoundingBox: 0 0 9 9\n", none},
      {"lines ending in CR", "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: (atend)\r%%Trailer\r%%BoundingBox: 1 2 3 4\r",
       EpsBox{1, 2, 3, 4}},
      {"lines ending in CR LF", "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: x\r\n%%BoundingBox: 1 2 3 4\r\n",
       EpsBox{1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<EpsBox> box = epsBoundingBox(c.text);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    if (box) {
      EXPECT_EQ(*box, *c.box) << box->llx << " " << box->lly << " " << box->urx << " " << box->ury;
    }
  }
}

// A DOS-binary EPS: the box of its PostScript section; sections outside the
// file (a file cut short, offsets written wrong) are a fault with the reason.
TEST(ReadEps, ADosBinaryEpsIsReadWithinItsSections) {
  const QByteArray postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 30 40\n%%EndComments\nshowpage\n";
  const qint64 ps = postScript.size();
  const struct {
    const char* name;
    QByteArray bytes;
    std::optional<EpsBox> box;
    const char* fault;  // a part of the reason; empty: no fault
  } cases[] = {
      {"plain PostScript", postScript, EpsBox{1, 2, 30, 40}, ""},
      {"sections in place", dosEps(postScript, 100), EpsBox{1, 2, 30, 40}, ""},
      {"without a preview", dosEps(postScript), EpsBox{1, 2, 30, 40}, ""},
      {"the PostScript section runs past the end", dosEps(postScript, 0, 30, ps + 1), std::nullopt,
       "PostScriptの部分（30バイト目から"},
      {"the PostScript section starts past the end", dosEps(postScript, 0, 5000), std::nullopt,
       "PostScriptの部分（5000バイト目から"},
      {"offsets near 4 GB", dosEps(postScript, 0, 0xFFFFFFF0, 0x20), std::nullopt, "PostScriptの部分"},
      {"the PostScript section inside the header", dosEps(postScript, 0, 10), std::nullopt, "PostScriptの部分"},
      {"the TIFF preview cut short", dosEps(postScript, 100).chopped(1), std::nullopt, "TIFFプレビューの部分"},
      {"the TIFF preview past the end", dosEps(postScript, 100, -1, -1, 9000), std::nullopt, "TIFFプレビューの部分"},
      {"no PostScript section", dosEps(postScript, 0, 30, 0), std::nullopt, "PostScriptの部分がありません"},
      {"the header cut short", dosEps(postScript).left(20), std::nullopt, "ヘッダー（30バイト）が途中で切れています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EpsReading reading = readEps(c.bytes);
    EXPECT_TRUE(reading.fault.contains(QString::fromUtf8(c.fault))) << reading.fault.toStdString();
    EXPECT_EQ(reading.fault.isEmpty(), *c.fault == 0) << reading.fault.toStdString();
    ASSERT_EQ(reading.box.has_value(), c.box.has_value());
    if (reading.box) {
      EXPECT_EQ(*reading.box, *c.box);
    }
  }
}

// A box Ghostscript cannot take is a fault with a reason that names it,
// before Ghostscript runs: it would stop in its own words. Each case is
// given to Ghostscript as the conversion gives it too (the box the comments
// give, else -dEPSCrop), and it fails exactly where a fault is found.
// Between 500,000 and 838,860 points a side (kLargestEpsSide) Ghostscript
// takes a page whose box the conversion fixes but not one it crops to
// itself; those are faults on purpose and not asked of it here.
TEST(ReadEps, ABoxGhostscriptCannotTakeIsAFaultThatNamesIt) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  ASSERT_FALSE(gs.isEmpty()) << "Ghostscript is needed";
  const QByteArray epsf = "%!PS-Adobe-3.0 EPSF-3.0\n";
  const QByteArray body = "%%EndComments\nnewpath 10 10 moveto 50 50 lineto stroke\nshowpage\n";
  const struct {
    const char* name;
    QByteArray text;
    const char* fault;  // the whole reason; empty: none
  } cases[] = {
      {"a plain box", epsf + "%%BoundingBox: 0 0 100 100\n" + body, ""},
      {"a width past every number", epsf + "%%BoundingBox: -1e308 0 1e308 100\n" + body,
       "EPSのバウンディングボックス（%%BoundingBox: -1e308 0 1e308 100）の値がGhostscriptの扱える数（3.4e+38 まで）を超えています"},
      {"a high-resolution box of 1e400 after a plain one",
       epsf + "%%BoundingBox: 0 0 100 100\n%%HiResBoundingBox: 0 0 1e400 100\n" + body,
       "EPSのバウンディングボックス（%%HiResBoundingBox: 0 0 1e400 100）の値がGhostscriptの扱える数（3.4e+38 まで）を超えています"},
      {"a value just past Ghostscript's numbers", epsf + "%%BoundingBox: 0 0 3.5e38 100\n" + body,
       "EPSのバウンディングボックス（%%BoundingBox: 0 0 3.5e38 100）の値がGhostscriptの扱える数（3.4e+38 まで）を超えています"},
      {"a width within its numbers but no page's", epsf + "%%BoundingBox: 0 0 3e38 100\n" + body,
       "EPSのバウンディングボックス（0 0 3e+38 100）が大きすぎます（幅 3e+38 pt、高さ 100 pt。"
       "Ghostscriptで変換できるのは一辺 500,000 pt までです）"},
      {"a page past Ghostscript's largest", epsf + "%%BoundingBox: 0 0 100 900000\n" + body,
       "EPSのバウンディングボックス（0 0 100 900000）が大きすぎます（幅 100 pt、高さ 900,000 pt。"
       "Ghostscriptで変換できるのは一辺 500,000 pt までです）"},
      {"values that are no numbers", epsf + "%%BoundingBox: 0 0 a b\n" + body,
       "EPSのバウンディングボックス（%%BoundingBox: 0 0 a b）に数でない値があり、Ghostscriptが読めません"},
      {"an empty box, cropped to by Ghostscript itself", epsf + "%%BoundingBox: 0 0 0 0\n" + body,
       "EPSのバウンディングボックス（0 0 0 0）に幅か高さがないため、Ghostscriptで変換できません"},
      {"three values", epsf + "%%BoundingBox: 0 0 100\n" + body, ""},
      {"(atend), the box in the trailer",
       epsf + "%%BoundingBox: (atend)\n" + body + "%%Trailer\n%%BoundingBox: 0 0 100 100\n", ""},
      {"a box past the header's end", epsf + "%%EndComments\n%%BoundingBox: 0 0 1e39 100\nshowpage\n", ""},
      {"a high-resolution box first, then any box", epsf + "%%HiResBoundingBox: 0 0 100 100\n%%BoundingBox: 0 0 a b\n" + body,
       ""},
      {"no EPSF in the first line: Ghostscript reads no comment",
       "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 a b\n%%HiResBoundingBox: 0 0 1e400 100\n" + body, ""},
      {"no EPSF in the first line, the box handed to it too large",
       "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n%%HiResBoundingBox: 0 0 1e39 100\n" + body,
       "EPSのバウンディングボックス（0 0 1e+39 100）が大きすぎます（幅 1e+39 pt、高さ 100 pt。"
       "Ghostscriptで変換できるのは一辺 500,000 pt までです）"},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EpsReading reading = readEps(c.text);
    EXPECT_EQ(reading.fault, QString::fromUtf8(c.fault));
    if (!reading.fault.isEmpty()) {
      EXPECT_FALSE(reading.box);  // a fault gives no box
    }
    // Ghostscript itself, given the file as the conversion gives it.
    QFile source(dir.path(QStringLiteral("case.eps")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(c.text);
    source.close();
    QProcess process;
    process.setWorkingDirectory(dir.root());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gs, ghostscriptArguments(QStringLiteral("case.eps"), QStringLiteral("case.pdf"),
                                           epsBoundingBox(c.text)));
    ASSERT_TRUE(process.waitForFinished(30000));
    const bool converted = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_EQ(converted, reading.fault.isEmpty()) << process.readAll().toStdString();
  }
}

// Each file is exported in a frame at 100 % and the page rendered: the
// painted extent is the box at the frame's corner, no red (the drawing
// outside the box) shows, and the box's quarters lie the right way.
TEST_F(EpsBoxesTest, AnEpsIsPlacedAtTheBoxItsCommentsGive) {
  const EpsBox drawn{50.5, 60.25, 194.5, 132.25};  // 144 x 72 pt: 50.8 x 25.4 mm
  const EpsBox wider{45, 55, 200, 138};             // a whole-point box around it
  const QByteArray epsf = "%!PS-Adobe-3.0 EPSF-3.0\n";
  const QByteArray trailer = "%%Trailer\n%%BoundingBox: " + boxText(wider) + "\n%%HiResBoundingBox: " +
                             boxText(drawn) + "\n%%EOF\n";
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"a box in the header", epsf + "%%BoundingBox: " + boxText(drawn) + "\n%%EndComments\n" + drawing(drawn)},
      {"(atend): the box after %%EOF",
       epsf + "%%BoundingBox: (atend)\n%%EndComments\n" + drawing(drawn) + "%%Trailer\n%%EOF\n%%BoundingBox: " +
           boxText(drawn) + "\n"},
      {"(atend) with a high-resolution box (atend)",
       epsf + "%%BoundingBox: (atend)\n%%HiResBoundingBox: (atend)\n%%EndComments\n" + drawing(drawn) + trailer},
      {"a high-resolution box in the header",
       epsf + "%%BoundingBox: " + boxText(wider) + "\n%%HiResBoundingBox: " + boxText(drawn) + "\n%%EndComments\n" +
           drawing(drawn)},
      {"no EPSF in the first line, no showpage",
       "%!PS-Adobe-2.0\n%%BoundingBox: " + boxText(drawn) + "\n" + drawing(drawn).replace("showpage\n", "")},
      {"no EPSF, a page size and a new matrix of its own",
       "%!PS-Adobe-3.0\n%%BoundingBox: " + boxText(drawn) + "\n%%EndComments\n"
       "<< /PageSize [612 792] >> setpagedevice initgraphics\n" + drawing(drawn)},
      {"DOS binary with a TIFF preview",
       dosEps(epsf + "%%BoundingBox: " + boxText(drawn) + "\n%%EndComments\n" + drawing(drawn), 64)},
  };
  const QRectF expected(10, 10, drawn.width() * kMmPerPoint, drawn.height() * kMmPerPoint);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString eps = out(QStringLiteral("drawing.eps"));
    put(eps, c.bytes);
    const QString pdf = out(QStringLiteral("drawing.pdf"));
    QString error;
    ASSERT_TRUE(exportDocument(onePlacement(eps), pdf, kPresetHighQuality, &error)) << error.toStdString();
    const QImage image = plakato::testing::renderPdfPage(pdf, 1, kDpi);
    const QRectF painted = paintedExtentMm(image, kDpi);
    EXPECT_NEAR(painted.left(), expected.left(), 0.4);
    EXPECT_NEAR(painted.top(), expected.top(), 0.4);
    EXPECT_NEAR(painted.right(), expected.right(), 0.4);
    EXPECT_NEAR(painted.bottom(), expected.bottom(), 0.4);
    EXPECT_EQ(redPixels(image), 0);
    EXPECT_COLOUR(colourAtMm(image, 10 + 10, 10 + 5, kDpi), kGreen, "the top-left quarter");
    EXPECT_COLOUR(colourAtMm(image, 10 + 45, 10 + 20, kDpi), kBlue, "the bottom-right corner");
  }
}

// Sections outside the file: the conversion fails with the reason, and the
// export leaves the file out with it.
TEST_F(EpsBoxesTest, ADosBinaryEpsWhoseSectionsLieOutsideTheFileIsRefused) {
  const EpsBox drawn{0, 0, 100, 100};
  const QByteArray postScript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n" + drawing(drawn);
  const QString eps = out(QStringLiteral("cut.eps"));
  put(eps, dosEps(postScript, 0, 30, postScript.size() + 4096));
  QString error;
  EXPECT_FALSE(convertPostScriptToPdf(eps, out(QStringLiteral("cut.pdf")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("を変換できません")) && error.contains(QStringLiteral("cut.eps")) &&
              error.contains(QStringLiteral("ファイルが壊れているか、途中で切れています")))
      << error.toStdString();
  EXPECT_FALSE(QFile::exists(out(QStringLiteral("cut.pdf"))));

  // The export leaves it out with the reason, its frame empty.
  const QString pdf = out(QStringLiteral("placed.pdf"));
  QList<plakato::LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(onePlacement(eps), pdf, kPresetHighQuality, &error, &leftOut)) << error.toStdString();
  ASSERT_EQ(leftOut.size(), 1);
  EXPECT_EQ(leftOut[0].file, eps);
  EXPECT_TRUE(leftOut[0].reason.startsWith(QStringLiteral("DOSバイナリ形式のEPSのヘッダーが示すPostScriptの部分")))
      << leftOut[0].reason.toStdString();
}

// Without a box the file keeps what Ghostscript makes of it: its default
// paper (the system's paper size, which PAPERSIZE sets), the drawing at its
// own coordinates from the paper's lower-left corner.
TEST_F(EpsBoxesTest, AnEpsWithoutABoxIsPlacedOnGhostscriptsDefaultPaper) {
  const QByteArray previous = qgetenv("PAPERSIZE");
  const bool hadPrevious = qEnvironmentVariableIsSet("PAPERSIZE");
  qputenv("PAPERSIZE", "a4");
  const QString eps = out(QStringLiteral("nobox.eps"));
  put(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n0 0 1 setrgbcolor 72 72 144 72 rectfill\nshowpage\n");
  const QString pdf = out(QStringLiteral("nobox.pdf"));
  QString error;
  const bool converted = convertPostScriptToPdf(eps, pdf, &error);
  if (hadPrevious) {
    qputenv("PAPERSIZE", previous);
  } else {
    qunsetenv("PAPERSIZE");
  }
  ASSERT_TRUE(converted) << error.toStdString();
  const QRectF media = plakato::testing::pdfMediaBox(pdf, 1);
  EXPECT_NEAR(media.width(), 595, 1);
  EXPECT_NEAR(media.height(), 842, 1);
  const QImage image = plakato::testing::renderPdfPage(pdf, 1, kDpi);
  // 72 72 144 72 from the lower-left corner: 25.4 mm from the left, its top
  // 50.8 mm above the paper's bottom.
  const QRectF painted = paintedExtentMm(image, kDpi);
  const double paperHeightMm = media.height() * kMmPerPoint;
  EXPECT_NEAR(painted.left(), 25.4, 0.4);
  EXPECT_NEAR(painted.width(), 50.8, 0.4);
  EXPECT_NEAR(painted.bottom(), paperHeightMm - 25.4, 0.4);
  EXPECT_NEAR(painted.height(), 25.4, 0.4);
}
