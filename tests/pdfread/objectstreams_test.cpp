// The marks of a file's object streams, counted before qpdf reads any object
// of them: what the reading counts once qpdf has parsed them is never more.

#include "pdfread/objectstreams.h"

#include <gtest/gtest.h>

#include <QString>

#include "common/termination.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pdfreading.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::ObjectStream;
using testing::PdfObject;

// The catalog, the page tree and page 3 whose annotation is object 5, its
// content (object 4) standing alone.
const QList<PdfObject> kPage = {
    {1, "<< /Type /Catalog /Pages 2 0 R >>"},
    {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
    {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] >>"},
};
const PdfObject kContent{4, "<< /Length 10 >>\nstream\n0 0 1 rg f\nendstream"};
const PdfObject kAppearance{6, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 10 >>\nstream\n0 0 1 rg f\nendstream"};

// The page's objects and more in one object stream (10), the content and an
// appearance (6) standing alone.
QByteArray pageWith(const QList<PdfObject>& more) {
  return testing::objectStreamsPdf({ObjectStream{10, kPage + more}}, {kContent, kAppearance});
}

// The objects in one object stream (10) whose header gives the last the
// offset of the one before it.
QByteArray sharingAnOffset(const QList<PdfObject>& objects) {
  QByteArray header;
  qint64 offset = 0, before = 0;
  for (const PdfObject& object : objects) {
    const bool last = &object == &objects.last();
    header += QByteArray::number(object.number) + ' ' + QByteArray::number(last ? before : offset) + ' ';
    before = offset;
    offset += object.body.size() + 1;
  }
  return testing::objectStreamsPdf({ObjectStream{10, objects, {}, header}}, {kContent, kAppearance});
}

ObjectStreamMarks countOf(const QString& path) {
  OpenedPdf opened = openPdf(path);
  return countObjectStreamMarks(opened, opened.pdf->getXRefTable());
}

TEST(ObjectStreamMarks, CountWhatTheReadingCountsOnceQpdfHasParsedTheStreams) {
  const QByteArray ink = "<< /Type /Annot /Subtype /Ink /Rect [0 0 10 10] ";
  // 4 + 2 points; 8 numbers in 2 arrays, 10 items qpdf makes
  const QByteArray paths = "/InkList [[1 2 3 4 5 6] [7 8]]";
  const struct {
    const char* name;
    QByteArray bytes;
    qint64 drawnPoints, markItems;
  } cases[] = {
      {"ink drawn by the export", pageWith({{5, ink + "/F 4 " + paths + " >>"}}), 6, 10},
      {"ink with its appearance", pageWith({{5, ink + "/F 4 /AP << /N 6 0 R >> " + paths + " >>"}}), 0, 10},
      {"ink not printed", pageWith({{5, ink + "/F 0 " + paths + " >>"}}), 0, 10},
      {"ink whose flags are elsewhere", pageWith({{5, ink + "/F 7 0 R " + paths + " >>"}, {7, "4"}}), 6, 10},
      {"a name written with a code", pageWith({{5, ink + "/F 4 /InkL#69st [[1 2 3 4 5 6] [7 8]] >>"}}), 6, 10},
      // A quadrilateral: its 4 points, and the 1,001 a squiggle draws, which
      // is the most any markup draws: so counts a markup whose type is not
      // known here.
      {"squiggle",
       pageWith({{5, "<< /Type /Annot /Subtype /Squiggly /F 4 /Rect [0 0 10 10] /QuadPoints [0 10 10 10 0 0 10 0] >>"}}),
       1005, 8},
      {"highlight", pageWith({{5, "<< /Subtype /Highlight /F 4 /Rect [0 0 10 10] /QuadPoints [0 10 10 10 0 0 10 0] >>"}}),
       12, 8},
      {"markup of a type given elsewhere",
       pageWith({{5, "<< /Subtype 7 0 R /F 4 /Rect [0 0 10 10] /QuadPoints [0 10 10 10 0 0 10 0] >>"},
                 {7, "/Highlight"}}),
       1005, 8},
      // What qpdf makes of an array that is an object of its own is counted;
      // the path it is draws no more here than the path the ink names.
      {"a path standing alone", pageWith({{5, ink + "/F 4 /InkList [7 0 R] >>"}, {7, "[1 2 3 4]"}}), 1, 5},
      // Text is not a mark.
      {"a string of numbers",
       pageWith({{5, "<< /Subtype /FreeText /F 4 /Rect [0 0 10 10] /Contents (/InkList [[1 2 3 4]]) >>"}}), 0, 0},
      // Two objects at one offset: each is counted over what it may parse.
      {"two objects at one offset", sharingAnOffset(kPage + QList<PdfObject>{{5, ink + "/F 4 " + paths + " >>"}, {7, "1"}}),
       -1, -1},
  };
  testing::FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    testing::writeBytes(path, c.bytes);
    const ObjectStreamMarks marks = countOf(path);
    EXPECT_TRUE(marks.damage.isEmpty()) << marks.damage.toStdString();
    if (c.drawnPoints >= 0) {
      EXPECT_EQ(marks.drawnPoints, c.drawnPoints);
    }
    if (c.markItems >= 0) {
      EXPECT_EQ(marks.markItems, c.markItems);
    }
    // The reading's own count, once qpdf has parsed the stream.
    const PdfReading reading = readPdf(path);
    ASSERT_TRUE(reading.readable()) << reading.refusal.toStdString();
    qint64 points = 0, numbers = 0;
    for (const PageDrawingCost& page : reading.drawnPages) {
      points += page.points;
      numbers += page.numbers;
    }
    if (QByteArray(c.name) != "a path standing alone") {
      EXPECT_GE(marks.drawnPoints, points);
    }
    EXPECT_GE(marks.markItems, numbers);
  }
  // Counted over all it may parse: the ink's own bytes and more.
  {
    const QString path = dir.path(QStringLiteral("two objects at one offset.pdf"));
    EXPECT_GT(countOf(path).markItems, 2 * 8);
  }
}

// A stream's dictionary that needs an object of another object stream has
// that stream counted first; one that needs an object of its own stream
// (qpdf would parse the stream to find its length) is damage, and so is one
// that does not end.
TEST(ObjectStreamMarks, StreamsNeededByAStreamsDictionaryAreCountedFirst) {
  const QList<PdfObject> ink = {{5, "<< /Subtype /Ink /F 4 /Rect [0 0 10 10] /InkList [[1 2 3 4]] >>"}};
  const QByteArray needsOther =
      testing::objectStreamsPdf({ObjectStream{10, kPage + ink, "/Length 11 0 R"}, ObjectStream{12, {{11, "0"}}}},
                                {kContent, kAppearance});
  testing::FixtureDir dir;
  // The length lies in stream 12 and says 0: what stream 10 decodes is
  // what qpdf finds of it then.
  const QString other = dir.path(QStringLiteral("other.pdf"));
  testing::writeBytes(other, needsOther);
  EXPECT_TRUE(countOf(other).damage.isEmpty());

  const QString own = dir.path(QStringLiteral("own.pdf"));
  testing::writeBytes(own, testing::objectStreamsPdf({ObjectStream{10, kPage + ink + QList<PdfObject>{{11, "200"}},
                                                                   "/Length 11 0 R"}},
                                                     {kContent, kAppearance}));
  const ObjectStreamMarks looped = countOf(own);
  EXPECT_EQ(looped.damage,
            QStringLiteral("ファイルが壊れているため読めません（オブジェクトストリーム 10 の辞書を読めません）"));
  EXPECT_EQ(objectStreamMarksProblem(looped), looped.damage);
  EXPECT_EQ(readPdf(own).refusal, looped.damage);
}

// Whatever the file nests, the count reads it in one pass: arrays inside
// arrays far deeper than qpdf reads, and the stop for the program's end
// ends it.
TEST(ObjectStreamMarks, DeepArraysAndTheStop) {
  constexpr int kDepth = 20000;
  const QByteArray deep = "<< /Subtype /Ink /F 4 /Rect [0 0 10 10] /InkList [" + QByteArray(kDepth, '[') + "1 2" +
                          QByteArray(kDepth, ']') + "] >>";
  testing::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("deep.pdf"));
  testing::writeBytes(path, pageWith({{5, deep}}));
  const ObjectStreamMarks marks = countOf(path);
  EXPECT_GE(marks.markItems, 2);
  EXPECT_GT(marks.largestStream, 2 * kDepth);

  OpenedPdf opened = openPdf(path);
  const auto table = opened.pdf->getXRefTable();
  noteTerminationRequest();
  EXPECT_THROW(countObjectStreamMarks(opened, table), TerminationStop);
  clearTerminationRequest();
}

}  // namespace
}  // namespace plakato
