// The one rule of a document's kind: its first bytes (the picture
// formats' signatures among them), else nothing.
#include <gtest/gtest.h>

#include <QFile>

#include "pdfread/contentkind.h"
#include "support/fixtures.h"
#include "support/specialfiles.h"

using namespace plakato;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

}  // namespace

TEST(SniffSourceKind, TellsTheKindFromTheFirstBytes) {
  const struct {
    QByteArray head;
    ContentKind kind;
  } cases[] = {
      {QByteArray("%PDF-1.7\n%\xE2\xE3\n"), ContentKind::Pdf},
      {QByteArray("\r\n\r\n%PDF-1.4\n"), ContentKind::Pdf},  // leading bytes before the header
      // The header begins within the first 1019 bytes, or the file is no PDF.
      {QByteArray(1018, ' ') + "%PDF-1.4\n", ContentKind::Pdf},
      {QByteArray(1019, ' ') + "%PDF-1.4\n", ContentKind::Unknown},
      {QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"), ContentKind::PostScript},
      {bytes({0xC5, 0xD0, 0xD3, 0xC6, 0, 0}), ContentKind::PostScript},
      {bytes({0xFF, 0xD8, 0xFF, 0xE0}), ContentKind::Jpeg},
      {QByteArray("\x89PNG\r\n\x1A\n\0\0", 10), ContentKind::Png},
      {QByteArray("GIF89a.."), ContentKind::Gif},
      {QByteArray("GIF87a.."), ContentKind::Gif},
      {QByteArray("BM\x36\0\0\0", 6), ContentKind::Bmp},
      {QByteArray("II*\0\x08\0", 6), ContentKind::Tiff},
      {QByteArray("MM\0*\0\0", 6), ContentKind::Tiff},
      {QByteArray("II+\0\x08\0\0\0", 8), ContentKind::Tiff},  // BigTIFF
      {QByteArray("MM\0+\0\x08\0\0", 8), ContentKind::Tiff},
      {QByteArray("8BPS\0\x01", 6), ContentKind::Psd},
      {QByteArray("<html>"), ContentKind::Unknown},
      {QByteArray(), ContentKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(sniffContentKind(c.head), c.kind) << c.head.toHex().constData();
}

TEST(SourceKindOfFile, ReadsTheFileAndAnswersUnknownWhenItCannot) {
  plakato::testing::FixtureDir dir;
  const QString png = dir.path(QStringLiteral("named.jpg"));  // the name says JPEG, the bytes PNG
  plakato::testing::writeRasterImage(png, "png", 4, 4, 72, Qt::red);
  EXPECT_EQ(contentKindOfFile(png), ContentKind::Png);
  EXPECT_EQ(contentKindOfFile(dir.path(QStringLiteral("missing.pdf"))), ContentKind::Unknown);
  // A FIFO is not read (it would wait for a writer for good).
  plakato::testing::Fifo fifo(dir.path(QStringLiteral("stream.pdf")));
  ASSERT_TRUE(fifo.made());
  EXPECT_EQ(contentKindOfFile(dir.path(QStringLiteral("stream.pdf"))), ContentKind::Unknown);
  EXPECT_FALSE(fifo.releasedAReader());
}

