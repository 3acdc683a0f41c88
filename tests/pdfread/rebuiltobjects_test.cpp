// The object numbers poppler's rebuild of a damaged table would take from a
// file's bytes, found before poppler is handed the file: "N G obj" where
// poppler's lines begin (its 255-byte lines, what follows "endobj", the next
// line where a word runs out), streams included, and the reading rule's
// bound applied to them.

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

#include "common/termination.h"
#include "pdfread/pdfpages.h"
#include "pdfread/pdfreading.h"
#include "pdfread/popplertables.h"
#include "pdfread/rebuiltobjects.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::repeatedBytes;

const QString kFixture = QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/rebuilt-table-20000000.pdf");

TEST(RebuiltObjects, TheNumbersPopplersLinesBeginWith) {
  const QByteArray head = "%PDF-1.4\n";
  const QByteArray x254(254, 'x');
  const QByteArray x250(250, 'x');
  struct Case {
    const char* label;
    QByteArray bytes;
    qint64 highest;
  };
  const Case cases[] = {
      {"objects of their own", head + "1 0 obj\n<<>>\nendobj\n2 0 obj\n<<>>\nendobj\n", 2},
      {"in a stream, at a line's start", head + "4 0 obj\n<</Length 9>>\nstream\n20000000 0 obj\nendstream\nendobj\n",
       20'000'000},
      {"after blanks", head + " \t\f 20000000 0 obj\n", 20'000'000},
      {"not at a line's start", head + "q 20000000 0 obj\n", 0},
      {"after an endobj on the line", head + "1 0 obj<<>>endobj 20000000 0 obj\n", 20'000'000},
      {"CR line ends", head + "1 0 obj\r20000000 0 obj\r", 20'000'000},
      {"CR LF line ends", head + "1 0 obj\r\n20000000 0 obj\r\n", 20'000'000},
      // The words may begin the next line, one line each.
      {"each word on a line of its own", head + "20000000\n0\nobj\n", 20'000'000},
      {"an empty line between", head + "20000000\n\n0 obj\n", 0},
      {"a NUL ends the line", head + "20000000" + QByteArray(1, '\0') + " 0 obj\n0 obj\n", 20'000'000},
      {"a line starting with NUL", head + QByteArray(1, '\0') + "20000000 0 obj\n", 0},
      // Lines of 255 bytes: a longer one goes on as the next.
      {"past 255 bytes of a line", head + x254 + " 20000000 0 obj\n", 20'000'000},
      {"a number the 255 bytes cut", head + x250 + " 20000000 0 obj\n", 0},
      // An endobj right after the generation ends its text: poppler reads
      // "obj" from the next line, and then looks on from the place after
      // that endobj in its buffer, now holding the next line.
      {"obj from the next line, and what poppler looks at then", head + "5 0endobj\nobj       20000000 0 obj\n",
       20'000'000},
      {"obj and more", head + "20000000 0 objx\n", 20'000'000},
      {"no obj", head + "20000000 0 ob\n", 0},
      {"no generation", head + "20000000 obj\n", 0},
      // atoi's int: beyond it the number folds back, far beyond it is none.
      {"a number past an int", head + "4294967297 0 obj\n", 1},
      {"a number past a long", head + "99999999999999999999 0 obj\n", 0},
      {"leading zeros", head + "0000000012 0 obj\n", 12},
      // Lines are counted from the header on, where poppler starts.
      {"bytes before the header", "junk%PDF-1.4 " + QByteArray(254 - 9, 'x') + " 7000000 0 obj\n", 7'000'000},
      {"bytes before the header, counted from the file", "junk%PDF-1.4 " + QByteArray(254 - 13, 'x') + " 7000000 0 obj\n",
       0},
      // Hostile: lines made of nothing but "endobj", each one's words running
      // out into the next line, which they take up, many megabytes of them.
      {"endobj after endobj",
       head + repeatedBytes("9 9endobj" + repeatedBytes("endobj", 40) + "\n", 40000) + "3 0 obj\n", 3},
      {"one long line", head + repeatedBytes("1 ", 4'000'000) + "\n", 0},
  };
  FixtureDir dir;
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = dir.path(QStringLiteral("file %1.pdf").arg(++written));
    testing::writeBytes(path, c.bytes);
    EXPECT_EQ(highestRebuiltObjectNumber(path), std::optional<qint64>(c.highest));
  }
}

// The bound is the reading rule's: one number per byte, at least 1,048,576
// (and at most 8,388,608), in the rule's words.
TEST(RebuiltObjects, NumbersBeyondTheRulesBoundAreRefused) {
  FixtureDir dir;
  testing::writeBytes(dir.path(QStringLiteral("at.pdf")), "%PDF-1.4\n1048576 0 obj\n");
  EXPECT_EQ(popplerTablesProblem(dir.path(QStringLiteral("at.pdf"))), QString());
  testing::writeBytes(dir.path(QStringLiteral("past.pdf")), "%PDF-1.4\n1048577 0 obj\n");
  EXPECT_EQ(popplerTablesProblem(dir.path(QStringLiteral("past.pdf"))),
            QStringLiteral("オブジェクト番号 1,048,577 が大きすぎます（この大きさのファイルでは 1,048,576 までです）"));
  EXPECT_EQ(popplerTablesProblem(kFixture), objectNumberTooHighReason(20'000'000, 1'048'576));
  EXPECT_EQ(popplerTablesProblem(dir.path(QStringLiteral("missing.pdf"))), QString());
  // The stand-in's window does not draw such a file either.
  EXPECT_TRUE(PdfPages::open(kFixture) == nullptr);
}

// A scan looks at the program's end and at the caller's giving up at every
// read; what a whole scan found is kept for that version of the file.
TEST(RebuiltObjects, AScanStopsWhenAskedTo) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("file.pdf"));
  testing::writeBytes(path, "%PDF-1.4\n" + repeatedBytes("1 0 obj\n", 100000) + "20000000 0 obj\n");
  int asked = 0;
  EXPECT_EQ(highestRebuiltObjectNumber(path, [&asked] { return ++asked == 3; }), std::nullopt);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(popplerTablesProblem(path, [] { return true; }), QString());
  noteTerminationRequest();
  EXPECT_THROW(highestRebuiltObjectNumber(path), TerminationStop);
  clearTerminationRequest();
  EXPECT_EQ(highestRebuiltObjectNumber(path), 20'000'000);
  // Kept: not read again, however soon given up.
  EXPECT_EQ(highestRebuiltObjectNumber(path, [] { return true; }), 20'000'000);
  testing::writeBytes(path, "%PDF-1.4\n" + repeatedBytes("1 0 obj\n", 100001));
  EXPECT_EQ(highestRebuiltObjectNumber(path), 1);
}

}  // namespace
}  // namespace plakato
