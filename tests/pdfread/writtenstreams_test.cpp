// The largest stream the export's writer would hold of what a file's pages
// bring, as the reading measures it when the file is added: from every
// place the export copies a stream from, by the bytes qpdf reads of it,
// every object once.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include "common/termination.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pdfreading.h"
#include "pdfread/writtenstreams.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::PdfObject;

QByteArray ref(qint64 object) { return QByteArray::number(object) + " 0 R"; }

// A stream of `bytes` bytes (spaces: what a content stream may hold).
QByteArray streamOf(qint64 bytes, const QByteArray& entries = {}) {
  return "<< " + entries + " /Length " + QByteArray::number(bytes) + " >>\nstream\n" + QByteArray(bytes, ' ') +
         "\nendstream";
}

// One page (object 3) under the page tree (2) with its content (4) and the
// entries given in its dictionary, then the other objects.
QByteArray onePage(const QByteArray& pageEntries, const QList<PdfObject>& others, const QByteArray& catalogEntries = {},
                   qint64 contentBytes = 10) {
  QList<PdfObject> objects{{1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + ">>"},
                           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                           {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + pageEntries + " >>"},
                           {4, streamOf(contentBytes)}};
  objects << others;
  return testing::handwrittenPdf(objects);
}

const QByteArray kImage = "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8";
const QByteArray kForm = "/Type /XObject /Subtype /Form /BBox [0 0 10 10]";

TEST(WrittenStreams, TheLargestStreamThePagesBringIsMeasured) {
  // A stream that says it holds 10 bytes and holds 4,000: qpdf finds its end
  // itself (taking the line end before "endstream" with it: 4,001), and its
  // writer holds what qpdf reads.
  const QByteArray lying = "<< /Length 10 >>\nstream\n" + QByteArray(4000, 'x') + "\nendstream";
  // A ring of resource dictionaries, each naming the next and the first.
  QList<PdfObject> ring;
  for (qint64 n = 10; n < 1010; ++n) ring << PdfObject{n, "<< /Next " + ref(n + 1 < 1010 ? n + 1 : 10) + " >>"};
  ring << PdfObject{5, streamOf(2000, kImage)};
  const struct {
    const char* name;
    QByteArray pdf;
    qint64 largest;
  } cases[] = {
      {"the page's content", onePage("/Contents 4 0 R", {}, {}, 3000), 3000},
      {"an image of its resources",
       onePage("/Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> >>", {{5, streamOf(3000, kImage)}}), 3000},
      {"resources inherited from the page tree",
       testing::handwrittenPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /XObject << /Im1 5 0 R >> >> >>"},
                                {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
                                {4, streamOf(10)},
                                {5, streamOf(2500, kImage)}}),
       2500},
      {"an image in a form in a form",
       onePage("/Contents 4 0 R /Resources << /XObject << /Fm1 5 0 R >> >>",
               {{5, streamOf(20, kForm + " /Resources << /XObject << /Fm2 6 0 R >> >>")},
                {6, streamOf(20, kForm + " /Resources << /XObject << /Im1 7 0 R >> >>")},
                {7, streamOf(5000, kImage)}}),
       5000},
      // Several content streams are joined into one the writer holds.
      {"content streams joined", onePage("/Contents [4 0 R 5 0 R 6 0 R]", {{5, streamOf(1000)}, {6, streamOf(2500)}}, {}, 500),
       4000},
      {"a printing annotation's appearance",
       onePage("/Contents 4 0 R /Annots [5 0 R]",
               {{5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 4 /AP << /N 6 0 R >> >>"},
                {6, streamOf(6000, kForm)}}),
       6000},
      {"an annotation that does not print",
       onePage("/Contents 4 0 R /Annots [5 0 R]",
               {{5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /F 0 /AP << /N 6 0 R >> >>"},
                {6, streamOf(6000, kForm)}}),
       10},
      {"the catalog's output intents",
       onePage("/Contents 4 0 R", {{5, "<< /Type /OutputIntent /S /GTS_PDFX /DestOutputProfile 6 0 R >>"},
                                   {6, streamOf(7000, "/N 4")}},
               "/OutputIntents [5 0 R] "),
       7000},
      {"a stream whose /Length is wrong",
       onePage("/Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> >>", {{5, lying}}), 4001},
      // Hostile: a thousand dictionaries in a ring under the resources, each
      // looked at once.
      {"a ring of resources", onePage("/Contents 4 0 R /Resources << /Ring 10 0 R /XObject << /Im1 5 0 R >> >>", ring),
       2000},
      // The walk never follows the page tree: another page's image is that
      // page's.
      {"the page tree named in the resources",
       onePage("/Contents 4 0 R /Resources << /Tree 2 0 R >>", {}), 10},
  };
  testing::FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QStringLiteral("file.pdf"));
    testing::writeBytes(path, c.pdf);
    const PdfReading reading = readPdf(path);
    ASSERT_TRUE(reading.readable()) << reading.refusal.toStdString();
    EXPECT_EQ(reading.largestWrittenStream, c.largest);
  }
}

// A stream whose wrong /Length qpdf met before the measure, while the
// reading looked at its warnings for a failed allocation: an object stream
// the page also names as an image, read when the object streams are
// counted. It is measured by what qpdf reads of it all the same.
TEST(WrittenStreams, AWrongLengthMetEarlierIsNotTrusted) {
  const QByteArray filler = "<< /Filler (" + QByteArray(3000, 'x') + ") >>";
  const QByteArray pdf = testing::objectStreamsPdf(
      {testing::ObjectStream{10, {{5, filler}}, "/Length 10"}},
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
           "/Resources << /XObject << /Im1 10 0 R >> >> >>"},
       {4, streamOf(10)}});
  testing::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("file.pdf"));
  testing::writeBytes(path, pdf);
  const qint64 read = qint64(testing::openWithQpdf(path)->getObject(10, 0).getRawStreamData()->getSize());
  ASSERT_GT(read, 3000);
  const PdfReading reading = readPdf(path);
  ASSERT_TRUE(reading.readable()) << reading.refusal.toStdString();
  EXPECT_EQ(reading.largestWrittenStream, read);
}

// The measure looks at the request to end the program.
TEST(WrittenStreams, AStopEndsTheMeasure) {
  testing::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 3);
  OpenedPdf opened = openPdf(path);
  WrittenStreams streams(*opened.pdf);
  noteTerminationRequest();
  EXPECT_THROW(streams.measureUnder(opened.pdf->getRoot()), TerminationStop);
  clearTerminationRequest();
}

// The look before the writer writes: a stream that cannot fit in what is
// left of the memory does not; one of a few bytes does.
TEST(WrittenStreams, AStreamPastWhatIsLeftDoesNotFit) {
  EXPECT_TRUE(writtenStreamsFit(1000));
  EXPECT_FALSE(writtenStreamsFit(qint64(1) << 60));
  EXPECT_FALSE(writtenStreamsFit(1000, qint64(1) << 60));
}

}  // namespace
}  // namespace plakato
