// What a run is reckoned to need before it starts (runMemoryNeed()), from
// what the adding measured of its sources: against what the program's runs
// were measured to take, and by the rules of what counts once.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QString>
#include <functional>
#include <optional>

#include "imageread/picturecost.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfreading.h"
#include "pdfread/readingbudget.h"
#include "run/runcontrol.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/rasterfixtures.h"

namespace plakato {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// A PDF of the kind, as the adding measures it: its objects, those its
// pages reach and the items of marks' arrays in its object streams for a
// file of any size (they grow by the same number for each page, or each
// thing the kind has more of), and what each page draws (the writers make
// every page alike).
struct MeasuredKind {
  std::function<qint64(int size)> objects, reached, streamItems;
  std::optional<PageDrawingCost> drawn;  // of every page
  qint64 largestWritten = 0;
};

// The kind as write makes it at the sizes small and twice that.
MeasuredKind measure(const std::function<void(const QString&, int size)>& write, int small = 10) {
  testing::FixtureDir dir;
  PdfReading readings[2];
  for (int i = 0; i < 2; ++i) {
    const QString path = dir.path(QStringLiteral("sample%1.pdf").arg(i));
    write(path, small * (i + 1));
    readings[i] = readPdf(path);
    EXPECT_TRUE(readings[i].readable()) << readings[i].refusal.toStdString();
  }
  const auto linear = [small](qint64 first, qint64 second) {
    const qint64 each = (second - first) / small, fixed = first - small * each;
    return [each, fixed](int size) { return fixed + each * size; };
  };
  MeasuredKind kind{linear(readings[0].objects, readings[1].objects),
                    linear(readings[0].objectsReached, readings[1].objectsReached),
                    linear(readings[0].objectStreamMarkItems, readings[1].objectStreamMarkItems), std::nullopt,
                    readings[0].largestWrittenStream};
  if (!readings[0].drawnPages.isEmpty()) kind.drawn = readings[0].drawnPages.first();
  return kind;
}

// What `bench/runmemory.sh build kinds` measured: the program (build/plakato,
// RelWithDebInfo) launched with the sources of the kind for an unattended
// run that imposes and exports them, the address space it held as the run
// began and the most it reached, in MB, as the bench printed them.
TEST(RunMemoryNeed, StaysWithinHalfAgainOfWhatTheProgramsRunsWereMeasuredToTake) {
  enum Kind { Plain, Forms, Marks, Raw, Photos, ObjectStreamMarks, AppearanceMarks, LongValues, FreeTexts, Unused };
  const struct {
    Kind kind;
    int copies;
    int size;  // pages; for Unused thousands of unused objects beside its 3 pages
    double heldMb, mostMb;
  } measured[] = {
      {Plain, 1, 5000, 925, 925},      {Plain, 1, 50000, 1437, 1766},  {Forms, 1, 5000, 989, 1119},
      {Forms, 1, 50000, 1629, 4135},   {Marks, 1, 5000, 925, 1188},    {Marks, 10, 5000, 1117, 2832},
      {Photos, 1, 5000, 925, 991},     {Photos, 1, 50000, 926, 1982},  {Raw, 1, 1, 989, 1437},
      {Raw, 1, 5, 989, 1437},
      {AppearanceMarks, 1, 5000, 989, 1251},  {AppearanceMarks, 10, 5000, 1181, 2499},
      {FreeTexts, 1, 10, 989, 1119},          {FreeTexts, 1, 40, 989, 1515},
      {LongValues, 1, 10, 989, 1054},         {LongValues, 1, 50, 1181, 1641},
      {Unused, 1, 400, 989, 1054},            {Unused, 1, 4000, 1565, 2159},
      {ObjectStreamMarks, 1, 5000, 1309, 1374}, {ObjectStreamMarks, 10, 5000, 3869, 6837},
  };
  using testing::DrawnMark;
  using testing::MarkArrays;
  using testing::MarkObjects;
  using testing::MarkPrinting;
  const auto marks = [](MarkPrinting printing, MarkObjects objects) {
    return measure([=](const QString& path, int pages) {
      testing::writeLargeMark(path, DrawnMark::Ink, 100, pages, printing, MarkArrays::OwnEach, objects);
    });
  };
  // The bench's raw images: 8192 x 8192 pixels of RGB, each the stream the
  // writer holds largest, as the reading measures it (below, of smaller ones).
  constexpr int kRawSide = 8192, kSmallSide = 64;
  // The bench's files, written by its writers (tests/tools/pdfprobe.cpp).
  const MeasuredKind kinds[] = {
      measure([](const QString& path, int pages) { testing::writeNumberedPdf(path, pages); }),
      measure([](const QString& path, int pages) { testing::writeFormPages(path, pages, 2); }),
      marks(MarkPrinting::DrawnByTheExport, MarkObjects::StandingAlone),
      measure([](const QString& path, int pages) { testing::writeRawImages(path, pages, kSmallSide, kSmallSide); }),
      {},
      marks(MarkPrinting::DrawnByTheExport, MarkObjects::InObjectStreams),
      marks(MarkPrinting::WithItsAppearance, MarkObjects::StandingAlone),
      measure([](const QString& path, int pages) { testing::writeLongValueForm(path, pages, 1000, 10000); }, 1),
      measure([](const QString& path, int pages) { testing::writeManyJapaneseFreeTexts(path, 1000, pages); }, 1),
      measure([](const QString& path, int thousands) { testing::writeUnusedObjects(path, 3, thousands * 1000); }, 1),
  };
  ASSERT_TRUE(kinds[Forms].drawn && kinds[Marks].drawn);
  EXPECT_EQ(kinds[Forms].drawn->annotations, 2);
  EXPECT_EQ(kinds[Marks].drawn->points, 101);
  EXPECT_EQ(kinds[Raw].largestWritten, 3 * kSmallSide * kSmallSide);
  EXPECT_EQ(kinds[ObjectStreamMarks].drawn, kinds[Marks].drawn);
  // Their 200 numbers a page, and the path that holds them, parsed with the
  // reading.
  EXPECT_EQ(kinds[ObjectStreamMarks].streamItems(20) - kinds[ObjectStreamMarks].streamItems(10), 10 * 201);
  EXPECT_EQ(kinds[Marks].streamItems(10), 0);
  // Nothing drawn, the numbers read whole, the mark flattened.
  EXPECT_EQ(kinds[AppearanceMarks].drawn, (PageDrawingCost{1, 0, 0, 0, 200, 1}));
  // A value of 10,000 characters counts as far as its box shows in narrow
  // letters: 5 lines of 16. Latin in Helvetica takes no font of the system;
  // the Japanese notes and free texts do.
  ASSERT_TRUE(kinds[LongValues].drawn && kinds[FreeTexts].drawn);
  EXPECT_EQ(kinds[LongValues].drawn->textBytes, 1000 * 5 * 16);
  EXPECT_FALSE(kinds[LongValues].drawn->systemFonts);
  EXPECT_TRUE(kinds[Forms].drawn->systemFonts);
  EXPECT_TRUE(kinds[FreeTexts].drawn->systemFonts);
  // Only the 3 pages and their contents reach an object.
  EXPECT_LE(kinds[Unused].reached(400), 10);
  // The bench's photographs: JPEGs of 120 x 90 pixels of noise.
  QByteArray photo = testing::noiseJpeg(120, 90, 1);
  QBuffer header(&photo);
  ASSERT_TRUE(header.open(QIODevice::ReadOnly));
  const std::optional<imageread::PictureCost> decode = imageread::leastDecodeCost(header);
  ASSERT_TRUE(decode);

  for (const auto& m : measured) {
    const QString label = QStringLiteral("%1 x %2 of kind %3").arg(m.copies).arg(m.size).arg(int(m.kind));
    Job job;
    SourceCosts costs;
    const int pages = m.kind == Unused ? 3 : m.size;
    for (int copy = 1; copy <= (m.kind == Photos ? m.size : m.copies); ++copy) {
      const QString path = QStringLiteral("/bench/source%1").arg(copy);
      SourceCost& cost = costs[path];
      if (m.kind == Photos) {
        job.rows << FileListRow{QString(), QStringLiteral("photo"), QStringLiteral("1"), path};
        cost.pictureBytes = photo.size();
        cost.pictureDecodeBytes = qint64(decode->heldBytes);
        continue;
      }
      const MeasuredKind& kind = kinds[m.kind];
      cost.pdfObjects = kind.objects(m.size);
      cost.pdfObjectsReached = kind.reached(m.size);
      cost.pdfObjectStreamMarkItems = kind.streamItems(m.size);
      cost.largestWrittenStream = m.kind == Raw ? qint64(3) * kRawSide * kRawSide : kind.largestWritten;
      for (int page = 1; page <= pages; ++page) {
        job.rows << FileListRow{QString(), QStringLiteral("source"), QString::number(page), path};
        if (kind.drawn) {
          cost.drawnPages << *kind.drawn;
          cost.drawnPages.last().page = page;
        }
      }
    }
    // The file list keeps the reading of a single file within the store's
    // bound; of ten copies it lets the first go.
    const auto held = [&](const QString& path) {
      return m.copies == 1 && costs.value(path).pdfObjects <= kMostObjectsKept;
    };
    const double reckoned = double(runMemoryNeed(job, costs, held)) / kMiB;
    const double grown = m.mostMb - m.heldMb;
    EXPECT_LE(reckoned, 1.5 * grown) << label.toStdString() << ": " << reckoned << " MB against " << grown;
    EXPECT_GE(1.5 * reckoned, grown) << label.toStdString() << ": " << reckoned << " MB against " << grown;
  }
}

// What is counted once: a page placed again draws nothing more; a page not
// placed draws nothing, though its marks are read with its file once the
// export flattens a page of it; the system fonts once for all text that takes them;
// one PDF read again has every kept reading read again, by the objects its
// pages reach and the rest only listed, and a file whose annotations are
// flattened has every object read; of the pictures' decodes, one at a time,
// the largest; of the streams the writer holds (a PDF's largest, a picture's
// bytes), one at a time, the largest.
TEST(RunMemoryNeed, CountsWhatTheRunDoesOnce) {
  const QString pdf = QStringLiteral("/in/form.pdf"), other = QStringLiteral("/in/other.pdf");
  const auto rows = [](const QString& path, std::initializer_list<int> pages) {
    QList<FileListRow> listed;
    for (int page : pages) listed << FileListRow{QString(), QStringLiteral("x"), QString::number(page), path};
    return listed;
  };
  // Enough pages that the run reckons more than what it takes of what the
  // program holds free.
  Job base;
  for (int n = 0; n < 1000; ++n) base.rows << rows(QStringLiteral("/in/plain.pdf"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const auto need = [&](const QList<FileListRow>& more, const SourceCosts& costs,
                        const std::function<bool(const QString&)>& held = [](const QString&) { return true; }) {
    Job job = base;
    job.rows << more;
    return runMemoryNeed(job, costs, held) - runMemoryNeed(base, {}, held);
  };
  const qint64 page = kRunBytesPerPlacedPage;

  SourceCosts form;
  form[pdf].pdfObjects = form[pdf].pdfObjectsReached = 100;
  // Page 1's text takes the system fonts, page 3's is set in the standard
  // fonts.
  form[pdf].drawnPages = {PageDrawingCost{1, 1000, 10000, 0, 0, 1000, true},
                          PageDrawingCost{3, 2000, 5000, 0, 0, 2000, false}};
  form[other] = form[pdf];
  const qint64 pageOne = 1000 * kRunBytesPerDrawnAnnotation + qint64(10000 * kRunBytesPerDrawnTextByte);
  const qint64 pageThree = 2000 * kRunBytesPerDrawnAnnotation + qint64(5000 * kRunBytesPerDrawnTextByte);
  EXPECT_EQ(need(rows(pdf, {1}), form), page + pageOne + kRunBytesForSystemFonts);
  EXPECT_EQ(need(rows(pdf, {1, 1, 1}), form), 3 * page + pageOne + kRunBytesForSystemFonts);
  EXPECT_EQ(need(rows(pdf, {1}) + rows(other, {1}), form), 2 * page + 2 * pageOne + kRunBytesForSystemFonts);
  EXPECT_EQ(need(rows(pdf, {3}), form), page + pageThree);
  EXPECT_EQ(need(rows(pdf, {1, 3}) + rows(other, {1}), form),
            3 * page + 2 * pageOne + pageThree + kRunBytesForSystemFonts);
  EXPECT_EQ(need(rows(pdf, {2}), form), page);

  // Marks drawn on page 1 and with their appearance on page 2: their
  // numbers are read whole once a placed page's annotations are flattened.
  SourceCosts marks;
  marks[pdf].drawnPages = {PageDrawingCost{1, 1, 0, 1000, 2000, 1}, PageDrawingCost{2, 0, 0, 0, 1000, 1}};
  EXPECT_EQ(need(rows(pdf, {2}), marks), page + qint64(3000 * kRunBytesPerMarkNumber));
  EXPECT_EQ(need(rows(pdf, {1}), marks),
            page + kRunBytesPerDrawnAnnotation + qint64(3000 * kRunBytesPerMarkNumber + 1000 * kRunBytesPerDrawnPoint));
  EXPECT_EQ(need(rows(pdf, {3}), marks), page);
  // The same marks in object streams: parsed with the reading, which holds
  // them while it is kept and parses them again when it is read again.
  marks[pdf].pdfObjects = marks[pdf].pdfObjectsReached = 10;
  marks[pdf].pdfObjectStreamMarkItems = 3000;
  const auto readAgain = [](const QString&) { return false; };
  EXPECT_EQ(need(rows(pdf, {2}), marks), page);
  EXPECT_EQ(need(rows(pdf, {2}), marks, readAgain),
            page + qint64(10 * kRunBytesPerObjectReadAgain + 3000 * kRunBytesPerMarkNumber));

  SourceCosts two;
  two[pdf].pdfObjects = two[pdf].pdfObjectsReached = 1000;
  two[other].pdfObjects = 3000;
  two[other].pdfObjectsReached = 200;
  const auto onlyOtherHeld = [&](const QString& path) { return path == other; };
  EXPECT_EQ(need(rows(pdf, {1}) + rows(other, {1}), two), 2 * page);
  EXPECT_EQ(need(rows(pdf, {1}) + rows(other, {1}), two, onlyOtherHeld),
            2 * page + qint64(1200 * kRunBytesPerObjectReadAgain + 2800 * kRunBytesPerObjectListed));
  // A page of other flattened: qpdf reads the objects no page reaches too.
  two[other].drawnPages = {PageDrawingCost{1, 0, 0, 0, 0, 1}};
  EXPECT_EQ(need(rows(other, {1}), two), page + qint64(2800 * kRunBytesPerObjectParsed));

  SourceCosts pictures;
  pictures[QStringLiteral("/in/a.png")] = SourceCost{0, {}, 1000, 100 << 20};
  pictures[QStringLiteral("/in/b.png")] = SourceCost{0, {}, 3000, 300 << 20};
  EXPECT_EQ(need(rows(QStringLiteral("/in/a.png"), {1}) + rows(QStringLiteral("/in/b.png"), {1}), pictures),
            2 * page + qint64(4000 * kRunBytesPerPictureByte) + (300 << 20) +
                qint64(3000 * kRunBytesPerWrittenStreamByte));

  SourceCosts written;
  written[pdf].largestWrittenStream = 200 << 20;
  written[other].largestWrittenStream = 100 << 20;
  written[QStringLiteral("/in/b.png")] = SourceCost{0, {}, 300 << 20, 0};
  const qint64 twoHundred = qint64((200 << 20) * kRunBytesPerWrittenStreamByte);
  EXPECT_EQ(need(rows(pdf, {1, 2}) + rows(other, {1}), written), 3 * page + twoHundred);
  EXPECT_EQ(need(rows(other, {1}), written), page + qint64((100 << 20) * kRunBytesPerWrittenStreamByte));
  EXPECT_EQ(need(rows(pdf, {1}) + rows(QStringLiteral("/in/b.png"), {1}), written),
            2 * page + qint64((300 << 20) * kRunBytesPerPictureByte) + qint64((300 << 20) * kRunBytesPerWrittenStreamByte));
}

}  // namespace
}  // namespace plakato
