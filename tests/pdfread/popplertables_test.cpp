// What poppler would size its cross-reference table by, read from a file's
// bytes before poppler is handed it (popplertables.h): the sections it
// reaches (subsections, /Index, /Size, /XRefStm, /Prev), the numbers its
// rebuild takes, whether its opening certainly rebuilds, and the bytes it is
// handed hidden; and poppler's tokens as the scan reads them
// (popplersyntax.h).

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "common/regularfile.h"
#include "common/termination.h"
#include "pdfread/pagetree.h"
#include "pdfread/pdfpagereader.h"
#include "pdfread/pdfreading.h"
#include "pdfread/popplerload.h"
#include "pdfread/popplersyntax.h"
#include "pdfread/popplertables.h"
#include "pdfread/readingbudget.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FarEntries;
using testing::FixtureDir;
using testing::repeatedBytes;

constexpr qint64 kBound = 1'048'576;

// The files of far entries: refused before poppler sees them, with the
// rule's reason, but for the one poppler refuses by its own opening and
// the sound one; each added as the file list adds it.
TEST(PopplerTables, FarEntriesAreRefusedBeforePopplerSeesThem) {
  struct Case {
    const char* label;
    FarEntries kind;
    qint64 highest;      // in the reason; 0: none
    bool beforePoppler;  // refused by the scan alone
  };
  const Case cases[] = {
      {"subsection", FarEntries::Subsection, testing::kFarEntriesHighest, true},
      {"index", FarEntries::Index, testing::kFarEntriesHighest, true},
      {"xrefstm", FarEntries::XRefStm, testing::kFarEntriesHighest, true},
      {"content stream", FarEntries::ContentStream, testing::kFarEntriesHighest, true},
      {"prev chain", FarEntries::PrevChain, testing::kFarEntriesHighest, true},
      {"rebuilt", FarEntries::Rebuilt, testing::kFarEntriesLineNumber, true},
      {"rebuilt on opening", FarEntries::RebuiltOnOpening, testing::kFarEntriesLineNumber, false},
      {"a line in a stream", FarEntries::InAStream, 0, false},
  };
  FixtureDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = dir.path(QStringLiteral("%1.pdf").arg(QString::fromUtf8(c.label)));
    testing::writeBytes(path, testing::farEntriesPdf(c.kind));
    const QString reason = c.highest ? objectNumberTooHighReason(c.highest, kBound) : QString();
    const std::shared_ptr<const PopplerTables> tables = popplerTables(path);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->refusal, c.beforePoppler ? reason : QString());
    // What only poppler's rebuild reads is handed hidden.
    EXPECT_EQ(!tables->hidden.empty(), !c.beforePoppler);
    QString refusal;
    const int pages = PdfPageReader().pageCount(path, &refusal);
    EXPECT_EQ(refusal, reason);
    EXPECT_EQ(pages, c.highest ? 0 : 1);
  }
}

// The sections' numbers and whether poppler's opening certainly rebuilds:
// what each section names counts where poppler reaches it, and only there.
TEST(PopplerTables, TheSectionsPopplerReaches) {
  const QByteArray head = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  auto withTail = [&](const QByteArray& sections, const QByteArray& tail) {
    QByteArray bytes = head;
    const qint64 at = bytes.size();
    bytes += sections;
    bytes += tail.isNull() ? "startxref\n" + QByteArray::number(at) + "\n%%EOF\n" : tail;
    return bytes;
  };
  const QByteArray table = "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n";
  struct Case {
    const char* label;
    QByteArray bytes;
    qint64 size;
    bool rebuilds;
  };
  const Case cases[] = {
      {"a sound table", withTail(table + "trailer\n<< /Size 2 /Root 1 0 R >>\n", {}), 2, false},
      {"the trailer's size", withTail(table + "trailer\n<< /Size 900 /Root 1 0 R >>\n", {}), 900, false},
      {"a duplicate size counts too",
       withTail(table + "trailer\n<< /Size 2 /Size 5000000 /Root 1 0 R >>\n", {}), 5'000'000, false},
      {"free entries count", withTail("xref\n0 1\n0000000000 65535 f \n4000000 2\n0000000000 00000 f \n"
                                      "0000000000 00000 f \ntrailer\n<< /Size 1 /Root 1 0 R >>\n", {}),
       4'000'002, false},
      // The header is read before the entries are: it counts however they read.
      {"a header before bad entries", withTail("xref\n0 1\n0000000000 65535 f \n7000000 3\nbad\n", {}), 7'000'003,
       true},
      {"no catalog by reference", withTail(table + "trailer\n<< /Size 2 /Root 1 >>\n", {}), 2, true},
      // The section after the first object counts too, where a linearized
      // file's first one begins (and where poppler looks after a rebuild).
      {"no startxref", withTail(table + "trailer\n<< /Size 2 /Root 1 0 R >>\n", "%%EOF\n"), 2, true},
      {"the last startxref", withTail(table + "trailer\n<< /Size 2 /Root 1 0 R >>\n",
                                      "startxref\n1\nstartxref\n" + QByteArray::number(head.size()) + "\n%%EOF\n"),
       2, false},
      {"a startxref that names no section", withTail(table + "trailer\n<< /Size 2 /Root 1 0 R >>\n",
                                                     "startxref\n3\n%%EOF\n"), 2, true},
      {"an xref stream's index and size",
       withTail("2 0 obj\n<< /Type /XRef /Size 3 /W [1 2 1] /Index [0 1 2000000 4 1 1] /Length 0 >>\nstream\n"
                "\nendstream\nendobj\n", {}),
       2'000'004, false},
      {"an index pair after a reference does not count",
       withTail("2 0 obj\n<< /Size 3 /Index [0 1 5 0 R 2000000 4] /Length 0 >>\nstream\n\nendstream\nendobj\n", {}),
       3, false},
      {"not a stream", withTail("2 0 obj\n<< /Size 3000000 >>\nendobj\n", {}), 0, true},
      {"a /Size in a nested dictionary does not count",
       withTail(table + "trailer\n<< /Size 2 /Root 1 0 R /Info << /Size 3000000 >> >>\n", {}), 2, false},
      {"a /Size in a string does not count",
       withTail(table + "trailer\n<< /Size 2 /Root 1 0 R /Note (/Size 3000000) >>\n", {}), 2, false},
      {"a name written with escapes", withTail(table + "trailer\n<< /Si#7ae 3000000 /Root 1 0 R >>\n", {}),
       3'000'000, false},
      {"a name a NUL escape ends", withTail(table + "trailer\n<< /Size#00x 3000000 /Root 1 0 R >>\n", {}),
       3'000'000, false},
      {"a comment between key and value",
       withTail(table + "trailer\n<< /Size % no\n3000000 /Root 1 0 R >>\n", {}), 3'000'000, false},
      {"past an int is no size", withTail(table + "trailer\n<< /Size 3000000000 /Root 1 0 R >>\n", {}), 2, false},
  };
  FixtureDir dir;
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = dir.path(QStringLiteral("file %1.pdf").arg(++written));
    testing::writeBytes(path, c.bytes);
    const std::shared_ptr<const PopplerTables> tables = popplerTables(path);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->sectionsSize, c.size);
    EXPECT_EQ(tables->openingRebuilds, c.rebuilds);
  }
}

// Chains of sections: every /Prev and /XRefStm is followed, each section
// once, however they loop; sections that overlap beyond twice the file and a
// megabyte are refused as tangled.
TEST(PopplerTables, ChainsAreFollowedOnceAndBounded) {
  FixtureDir dir;
  // Tables whose /Prev names the table before them, the first naming the
  // last: a loop.
  QByteArray bytes = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  std::vector<qint64> at;
  for (int i = 0; i < 2000; ++i) {
    at.push_back(bytes.size());
    const qint64 previous = i == 0 ? 0 : at[size_t(i - 1)];
    bytes += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(i * 100) + " 1\n0000000000 00000 f \n";
    bytes += "trailer\n<< /Size 1 /Root 1 0 R /Prev " + QByteArray::number(i == 0 ? 0 : previous) + " >>\n";
  }
  const QByteArray looped = bytes + "startxref\n" + QByteArray::number(at.back()) + "\n%%EOF\n";
  const QString chain = dir.path(QStringLiteral("chain.pdf"));
  testing::writeBytes(chain, looped);
  std::shared_ptr<const PopplerTables> tables = popplerTables(chain);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->sectionsSize, 1999 * 100 + 1);
  EXPECT_EQ(tables->refusal, QString());

  // Hostile: ten tables one inside the other's trailer, none of them
  // closed, so that poppler parses each to the file's end, and a sound
  // table naming each by a /Prev of its own.
  QByteArray tangled = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  QByteArray prevs;
  for (int i = 0; i < 10; ++i) {
    prevs += " /Prev " + QByteArray::number(tangled.size());
    tangled += "xref 0 0 trailer << /A [ ";
  }
  tangled += repeatedBytes("1 ", 600'000);
  const qint64 xref = tangled.size();
  tangled += "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R" + prevs +
             " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  const QString path = dir.path(QStringLiteral("tangled.pdf"));
  testing::writeBytes(path, tangled);
  tables = popplerTables(path);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->refusal, tangledSectionsReason());
}

// The rebuild's trailers: the /Size of a trailer's dictionary its rebuild
// finds counts, read from the file where poppler reads it; the numbers
// beyond the bound are hidden from poppler, each where it is written.
TEST(PopplerTables, WhatTheRebuildTakesIsHiddenWhereItIsWritten) {
  const QByteArray head = "%PDF-1.4\n";
  const QByteArray line = "30000000 0 obj\n";
  struct Case {
    const char* label;
    QByteArray bytes;
    qint64 highest;
    QByteArray hidden;  // the bytes hidden, in order
  };
  const Case cases[] = {
      {"a line", head + "x\n" + line, 30'000'000, "30000000"},
      {"a trailer's size", head + "trailer\n<< /Size 30000001 >>\n", 30'000'000, "30000001"},
      {"a trailer's size after blanks is not read there", head + "  trailer << /Size 30000001 >>\n", 0, ""},
      {"a trailer after an endobj", head + "1 0 obj 5 endobj trailer << /Size 30000001 >>\n", 30'000'000,
       "30000001"},
      {"a size within the bound", head + "trailer\n<< /Size 900 >>\n", 899, ""},
      {"a number whose words run over lines", head + "30000000\n0\nobj\n", 30'000'000, "30000000"},
      {"two numbers", head + line + "7 0 obj\n" + "40000000 0 obj\n", 40'000'000, "3000000040000000"},
  };
  FixtureDir dir;
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = dir.path(QStringLiteral("file %1.pdf").arg(++written));
    testing::writeBytes(path, c.bytes);
    const std::shared_ptr<const RebuiltNumbers> found = rebuiltNumbers(path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->highest, c.highest);
    QByteArray hidden;
    for (const ByteRange& range : found->beyond) hidden += c.bytes.mid(range.begin, range.end - range.begin);
    EXPECT_EQ(hidden, c.hidden);
    // poppler reads those bytes as "x", all others as they are.
    PopplerFile file(path, found->beyond);
    ASSERT_TRUE(file.openFile());
    QByteArray expected = c.bytes;
    for (const ByteRange& range : found->beyond) expected.replace(range.begin, range.end - range.begin,
                                                                   QByteArray(range.end - range.begin, 'x'));
    EXPECT_EQ(file.readAll(), expected);
  }

  // Hostile: more numbers beyond the bound than the scan keeps the places
  // of: poppler is not handed the file.
  const QString many = dir.path(QStringLiteral("many.pdf"));
  testing::writeBytes(many, testing::farEntriesPdf(FarEntries::InAStream) + repeatedBytes(line, kMostHiddenNumbers));
  const std::shared_ptr<const PopplerTables> tables = popplerTables(many);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->refusal, objectNumberTooHighReason(30'000'000, kBound));
}

// A linearized file's first object, whose /L is the file's size, gives
// poppler its count of pages (/N), for which it makes room in its hint
// tables (36 bytes a page) before it reads a page: a 428-byte file of
// /N 100000000 took poppler's page drawer 983 MB and more than a minute. Such
// a file of more pages than a source may list is refused as having too many.
QByteArray linearizedPdf(long long pages, qint64 lengthOff) {
  for (qint64 length = 100; length < 4000; ++length) {
    QByteArray bytes = "%PDF-1.7\n";
    std::vector<qint64> offsets{bytes.size()};
    bytes += "1 0 obj\n<< /Linearized 1 /L " + QByteArray::number(length + lengthOff) + " /N " +
             QByteArray::number(pages) + " /T 0 /H [0 0] /O 4 /E 0 >>\nendobj\n";
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>"};
    int number = 2;
    for (const QByteArray& object : objects) {
      offsets.push_back(bytes.size());
      bytes += QByteArray::number(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    const qint64 xref = bytes.size();
    bytes += "xref\n0 5\n0000000000 65535 f \n";
    for (const qint64 offset : offsets) bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    bytes += "trailer\n<< /Size 5 /Root 2 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    if (bytes.size() == length) return bytes;
  }
  return {};
}

TEST(PopplerTables, ALinearizedFileIsCountedByItsPages) {
  struct Case {
    const char* label;
    long long pages;
    qint64 lengthOff;
    bool refused;
  };
  const Case cases[] = {
      {"a hundred million pages", 100'000'000, 0, true},
      {"one page past the budget", kMostPagesPerSource + 1, 0, true},
      {"the budget", kMostPagesPerSource, 0, false},
      {"not the file's length: not linearized", 100'000'000, 1, false},
  };
  FixtureDir dir;
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = dir.path(QStringLiteral("linearized %1.pdf").arg(++written));
    const QByteArray bytes = linearizedPdf(c.pages, c.lengthOff);
    ASSERT_FALSE(bytes.isEmpty());
    testing::writeBytes(path, bytes);
    EXPECT_EQ(popplerTablesProblem(path), c.refused ? tooManyPagesReason() : QString());
    if (c.refused) {
      QString refusal;
      EXPECT_EQ(PdfPageReader().pageCount(path, &refusal), 0);
      EXPECT_EQ(refusal, tooManyPagesReason());
    }
  }
}

// A scan looks at the program's end and at the caller's giving up at every
// read.
TEST(PopplerTables, AScanStopsWhenAskedTo) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("file.pdf"));
  testing::writeBytes(path, "%PDF-1.4\n" + repeatedBytes("1 0 obj\n", 100000) + "30000000 0 obj\n");
  int asked = 0;
  EXPECT_EQ(popplerTables(path, [&asked] { return ++asked == 3; }), nullptr);
  EXPECT_EQ(asked, 3);
  noteTerminationRequest();
  EXPECT_THROW(popplerTables(path), TerminationStop);
  EXPECT_THROW(openInPoppler(path), TerminationStop);
  clearTerminationRequest();
  const std::shared_ptr<const PopplerTables> tables = popplerTables(path);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->refusal, objectNumberTooHighReason(30'000'000, kBound));
  // Kept: not read again, however soon given up.
  EXPECT_EQ(popplerTables(path, [] { return true; }), tables);

  // A sound file whose stream holds a number only a rebuild reads is opened
  // with it hidden.
  const QString sound = dir.path(QStringLiteral("sound.pdf"));
  testing::writeBytes(sound, testing::farEntriesPdf(FarEntries::InAStream));
  const PopplerOpening opening = openInPoppler(sound);
  ASSERT_TRUE(opening.document);
  EXPECT_EQ(opening.document->numPages(), 1);
  EXPECT_TRUE(opening.file);
}

// Calls read with the bytes as a scan reads them, from a file of dir.
void withBytes(FixtureDir& dir, const QByteArray& bytes, const std::function<void(PdfByteSource&)>& read) {
  static int written = 0;
  const QString path = dir.path(QStringLiteral("bytes %1").arg(++written));
  testing::writeBytes(path, bytes);
  struct stat status {};
  int why = 0;
  const int descriptor = openRegularFileDescriptor(path, &status, &why);
  ASSERT_GE(descriptor, 0);
  {
    PdfByteSource source(descriptor, qint64(status.st_size), {});
    read(source);
  }
  ::close(descriptor);
}

// poppler's tokens as the scan reads them.
TEST(PopplerSyntax, TokensAsPopplersLexerReadsThem) {
  struct Case {
    const char* label;
    QByteArray bytes;
    PdfValue::Kind kind;
    long long number;
    const char* text;
  };
  const Case cases[] = {
      {"an int", " 12 ", PdfValue::Int, 12, ""},
      {"a sign", "+7", PdfValue::Int, 7, ""},
      {"a lone minus", "-", PdfValue::Int, 0, ""},
      {"the largest int", "2147483647", PdfValue::Int, 2147483647, ""},
      {"past an int", "2147483648", PdfValue::Int64, 2147483648LL, ""},
      {"the smallest int, as poppler keeps it", "-2147483648", PdfValue::Int, -2147483648LL, ""},
      {"past a 64-bit integer", "99999999999999999999", PdfValue::Real, 0, ""},
      {"a point", "3.5", PdfValue::Real, 0, ""},
      {"a comment first", "% 5\n6", PdfValue::Int, 6, ""},
      {"a name", "/Size", PdfValue::Name, 0, "Size"},
      {"a name's escape", "/Si#7Ae", PdfValue::Name, 0, "Size"},
      {"a name's NUL", "/Size#00more", PdfValue::Name, 0, "Size"},
      {"a name's bad escape takes the next byte", "/A#4/B", PdfValue::Name, 0, "A@B"},
      {"a string", "(a (b) \\) c)", PdfValue::String, 0, ""},
      {"a hex string", "<41 42>", PdfValue::String, 0, ""},
      {"a dictionary's start", "<<", PdfValue::Command, 0, "<<"},
      {"a lone >", "> 5", PdfValue::Error, 0, ""},
      {"a command", "startxref", PdfValue::Command, 0, "startxref"},
      {"null", "null", PdfValue::Null, 0, ""},
      {"true", "true", PdfValue::Bool, 0, ""},
      {"nothing", "  \n", PdfValue::Eof, 0, ""},
  };
  FixtureDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    withBytes(dir, c.bytes, [&c](PdfByteSource& bytes) {
      PdfLexer lexer(bytes, 0);
      const PdfValue token = lexer.next();
      EXPECT_EQ(token.kind, c.kind);
      if (c.kind == PdfValue::Int || c.kind == PdfValue::Int64) {
        EXPECT_EQ(token.number, c.number);
      }
      if (c.kind == PdfValue::Name || c.kind == PdfValue::Command) {
        EXPECT_EQ(token.text, c.text);
      }
    });
  }
}

// Objects as poppler's parser reads them: references, nesting to 500
// levels, keys that are not names.
TEST(PopplerSyntax, ObjectsAsPopplersParserReadsThem) {
  struct Case {
    const char* label;
    QByteArray bytes;
    long long size;  // the dictionary's last int /Size; -1 for none
    PdfValue::Kind kind;
  };
  const Case cases[] = {
      {"a dictionary", "<< /Size 5 >>", 5, PdfValue::Dict},
      {"a reference is no int", "<< /Size 5 0 R >>", -1, PdfValue::Dict},
      {"a key that is not a name is skipped", "<< 7 /Size 6 >>", 6, PdfValue::Dict},
      {"nested values", "<< /A [1 [2] << /Size 9 >>] /Size 4 >>", 4, PdfValue::Dict},
      {"a stream", "<< /Size 3 >>\nstream\n", 3, PdfValue::Stream},
      {"cut short", "<< /Size 3 /Other", 3, PdfValue::Dict},
      // Past 500 levels the parser stops where it is: the outer /Size after
      // it is read at the top.
      {"nesting past the limit", "<< /A " + repeatedBytes("[", 600) + repeatedBytes("]", 600) + " /Size 8 >>", 8,
       PdfValue::Dict},
  };
  FixtureDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    withBytes(dir, c.bytes, [&c](PdfByteSource& bytes) {
      PdfParser parser(bytes, 0, true);
      long long size = -1;
      const PdfValue value = parser.next(false, [&size](const PdfDictEntry& entry) {
        if (entry.key.isName("Size") && entry.value.kind == PdfValue::Int) size = entry.value.number;
      });
      EXPECT_EQ(value.kind, c.kind);
      EXPECT_EQ(size, c.size);
    });
  }
}

}  // namespace
}  // namespace plakato
