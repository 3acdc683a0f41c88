// The export's reader reads a PDF from its file through a window of ours:
// whatever it seeks and reads, it gets the file's bytes; it never reads a
// file changed or replaced under it; and a job of more files than it keeps
// open reads them all.

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <QRandomGenerator>
#include <memory>
#include <vector>

#include "pdfread/openedpdf.h"
#include "pdfread/pdffileinput.h"
#include "support/fixtures.h"

namespace plakato {
namespace {

using testing::FixtureDir;

// Bytes of noise with a line end every now and then.
QByteArray someBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator random(7);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + random.bounded(26));
  for (qsizetype i = 97; i < size; i += 1009) bytes[i] = '\n';
  for (qsizetype i = 5003; i + 1 < size; i += 70001) bytes[i] = bytes[i + 1] = '\r';
  return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reads at offsets before, inside, across and past its window, small and
// large, from the end backwards and forwards, and finds line ends as the
// bytes have them.
TEST(PdfFileInput, ReadsTheFilesBytesWhereverItIsAsked) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("bytes.bin"));
  const QByteArray bytes = someBytes(3 * qsizetype(PdfFileInput::kWindowBytes) + 12345);
  write(path, bytes);
  PdfFileInput input(path);
  EXPECT_EQ(input.version().size, bytes.size());
  const qsizetype window = qsizetype(PdfFileInput::kWindowBytes);
  const std::pair<qsizetype, qsizetype> reads[] = {
      {0, 10},          {window - 5, 10},   {window * 2 + 7, 128},  {100, window + 3},
      {bytes.size() - 3, 10}, {bytes.size(), 10}, {window / 2, 3 * window}, {17, 1},
  };
  for (const auto& [at, length] : reads) {
    SCOPED_TRACE(at);
    input.seek(at, SEEK_SET);
    std::vector<char> buffer(size_t(length) + 1);
    const size_t got = input.read(buffer.data(), size_t(length));
    EXPECT_EQ(qsizetype(got), std::max<qsizetype>(0, std::min(length, bytes.size() - at)));
    EXPECT_EQ(QByteArray(buffer.data(), qsizetype(got)), bytes.mid(at, qsizetype(got)));
    EXPECT_EQ(input.tell(), at + qsizetype(got));
    if (got > 0) {
      EXPECT_EQ(input.getLastOffset(), at);
    }
  }
  input.seek(-4, SEEK_END);
  char tail[4];
  ASSERT_EQ(input.read(tail, 4), 4u);
  EXPECT_EQ(QByteArray(tail, 4), bytes.right(4));
  input.unreadCh(tail[3]);
  EXPECT_EQ(input.tell(), bytes.size() - 1);
  // Line ends: the first at or after the position; the position goes past
  // every line end that follows it.
  for (qsizetype from : {qsizetype(0), qsizetype(98), qsizetype(5000), window + 1, bytes.size() - 2}) {
    SCOPED_TRACE(from);
    input.seek(from, SEEK_SET);
    qsizetype expected = from;
    while (expected < bytes.size() && bytes[expected] != '\n' && bytes[expected] != '\r') ++expected;
    qsizetype after = expected < bytes.size() ? expected + 1 : expected;
    while (after < bytes.size() && (bytes[after] == '\n' || bytes[after] == '\r')) ++after;
    EXPECT_EQ(input.findAndSkipNextEOL(), expected);
    EXPECT_EQ(input.tell(), after);
  }
  EXPECT_FALSE(input.changed());
}

// A file written over or replaced after it was opened is not read: the read
// fails and the input says the file changed, whether it keeps the file open
// or opens it for each read.
TEST(PdfFileInput, AFileChangedUnderItIsNotRead) {
  FixtureDir dir;
  const QByteArray bytes = someBytes(4 * qsizetype(PdfFileInput::kWindowBytes));
  // Reads 16 bytes at a window's distance from the last read, so that every
  // read goes to the file.
  const auto readFar = [](PdfFileInput& input) {
    char buffer[16];
    input.seek((input.tell() + 2 * qint64(PdfFileInput::kWindowBytes)) % (3 * qint64(PdfFileInput::kWindowBytes)),
               SEEK_SET);
    return input.read(buffer, sizeof buffer);
  };
  // Written over in place.
  const QString path = dir.path(QStringLiteral("written.bin"));
  write(path, bytes);
  PdfFileInput written(path);
  char first[8];
  ASSERT_EQ(written.read(first, 8), 8u);
  write(path, someBytes(bytes.size() + 1));
  EXPECT_ANY_THROW(readFar(written));
  EXPECT_TRUE(written.changed());
  EXPECT_ANY_THROW(readFar(written));

  // Replaced by another file of the same bytes, under inputs that keep it
  // open and under inputs past those, which open it for each read.
  const QString replaced = dir.path(QStringLiteral("replaced.bin"));
  write(replaced, bytes);
  std::vector<std::unique_ptr<PdfFileInput>> inputs;
  for (int i = 0; i < PdfFileInput::kInputsKeptOpen + 2; ++i) inputs.push_back(std::make_unique<PdfFileInput>(replaced));
  for (auto& input : inputs) EXPECT_EQ(readFar(*input), 16u);
  const QString other = dir.path(QStringLiteral("other.bin"));
  write(other, bytes);
  ASSERT_TRUE(QFile::remove(replaced));
  ASSERT_TRUE(QFile::rename(other, replaced));
  // One that keeps its file open reads on the file it opened; the last one
  // opens the name again and finds another file there.
  EXPECT_EQ(readFar(*inputs.front()), 16u);
  EXPECT_FALSE(inputs.front()->changed());
  EXPECT_ANY_THROW(readFar(*inputs.back()));
  EXPECT_TRUE(inputs.back()->changed());
}

// More PDFs opened at once than the inputs that keep their files open (a job
// of many placed files, each kept from placing to the export): every one
// lists its pages and reads its objects.
TEST(PdfFileInput, MoreFilesThanAreKeptOpenAreAllRead) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(path, 3);
  std::vector<OpenedPdf> opened;
  for (int i = 0; i < PdfFileInput::kInputsKeptOpen + 8; ++i) opened.push_back(openPdf(path));
  for (OpenedPdf& pdf : opened) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf.pdf).getAllPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[2].getObjectHandle().getKey("/Contents").isStream());
    EXPECT_FALSE(pdf.changed());
  }
}

}  // namespace
}  // namespace plakato
