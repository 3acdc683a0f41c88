// The page tree's objects read from a file's bytes: a dictionary written the
// plain way is read as qpdf reads it (its /Type, /Kids and the text of the
// entries the count measures), whether it stands on its own or inside an
// object stream; anything written oddly is left to qpdf.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <memory>
#include <optional>
#include <string>

#include "pdfread/openedpdf.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/plainobjects.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::PdfObject;

// What qpdf makes of each entry the plain reading gives, against that reading.
void expectAsQpdfReads(QPDF& pdf, QPDFObjectHandle object, const PlainDictionary& plain) {
  ASSERT_TRUE(object.isDictionary());
  QPDFObjectHandle type = object.getKey("/Type");
  EXPECT_EQ(plain.type, type.isName() ? type.getName() : std::string());
  EXPECT_EQ(plain.hasKids, object.hasKey("/Kids"));
  if (plain.hasKids) {
    QPDFObjectHandle kids = object.getKey("/Kids");
    ASSERT_EQ(int(plain.kids.size()), kids.getArrayNItems());
    for (int n = 0; n < kids.getArrayNItems(); ++n) EXPECT_EQ(plain.kids[size_t(n)], kids.getArrayItem(n).getObjGen());
  }
  const std::pair<const char*, const std::string*> entries[] = {
      {"/Resources", &plain.resources}, {"/Group", &plain.group}, {"/Annots", &plain.annotations}};
  for (const auto& [key, text] : entries) {
    SCOPED_TRACE(key);
    QPDFObjectHandle value = object.getKey(key);
    if (text->empty()) {
      EXPECT_FALSE(object.hasKey(key));
      continue;
    }
    const QPDFObjectHandle read = PlainObjects::value(pdf, *text);
    if (value.isIndirect()) {
      EXPECT_EQ(read.getObjGen(), value.getObjGen());
    } else {
      EXPECT_EQ(QPDFObjectHandle(read).unparse(), value.unparse());
    }
  }
}

std::optional<PlainDictionary> readPlainly(const QString& path, const QPDFObjGen& id) {
  OpenedPdf opened = openPdf(path);
  PlainObjects objects(*opened.pdf, opened.input, opened.pdf->getXRefTable());
  return objects.dictionary(id);
}

// Object 3 written as each body says, in a file of its own: read as qpdf
// reads it, or left to qpdf.
TEST(PlainObjects, ReadsPlainDictionariesAndLeavesTheRestToQpdf) {
  FixtureDir dir;
  const QByteArray page = "/Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] ";
  const struct {
    const char* name;
    QByteArray body;
    bool plain;
  } cases[] = {
      {"page", "<< " + page + "/Resources << /Font << /F1 4 0 R >> >> /Annots [ 5 0 R 6 0 R ] /Group 7 0 R >>",
       true},
      {"node", "<< /Type /Pages /Kids [ 5 0 R 6 0 R ] /Count 2 /Resources 4 0 R >>", true},
      // What the count steps over: strings with parentheses, escapes and
      // brackets, hex strings, comments, reals written short, names,
      // references inside arrays and dictionaries nested a few deep.
      {"strings and comments",
       "<<" + page + "/T (a (nested) \\) string [ with ] << brackets >>) /H <41 42 4 3> % a comment >> /Kids\n"
                     "/R [ .5 5. -3 +4 0.25 true false null /N 4 0 R ] /D << /A << /B [ [ 1 2 ] ] >> >>"
                     "/Resources<</Font<</F1 4 0 R>>>>>>",
       true},
      {"no white space", "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources 4 0 R/Annots[5 0 R]>>", true},
      // Left to qpdf.
      {"name with a code", "<< /Ty#70e /Page /Parent 2 0 R /Resources 4 0 R >>", false},
      {"type given twice", "<< " + page + "/Type /Pages /Resources 4 0 R >>", false},
      {"vertical tab", "<< " + page + "\v/Resources 4 0 R >>", false},
      {"kids by reference", "<< /Type /Pages /Kids 8 0 R /Count 1 >>", false},
      {"kids with a null", "<< /Type /Pages /Kids [ 5 0 R null ] /Count 1 >>", false},
      {"braces", "<< " + page + "/F { 1 2 } /Resources 4 0 R >>", false},
      {"unknown word", "<< " + page + "/X abc /Resources 4 0 R >>", false},
      {"R without numbers", "<< " + page + "/X R /Resources 4 0 R >>", false},
      {"key not a name", "<< " + page + "/D << 1 2 >> /Resources 4 0 R >>", false},
      {"unbalanced", "<< " + page + "/A [ 1 2 >> /Resources 4 0 R >>", false},
      {"a stream", "<< /Length 0 >>\nstream\n\nendstream", false},
      {"not a dictionary", "[ 1 2 3 ]", false},
      {"hex string with a letter", "<< " + page + "/H <4G> /Resources 4 0 R >>", false},
      // qpdf's parser throws for an integer beyond 64 bits, and reads the
      // object as null.
      {"integer beyond 64 bits", "<< " + page + "/X -99999999999999999999 /Resources 4 0 R >>", false},
      // A name with the code #00 is a bad token (null) to qpdf; six of them
      // make it give up on the object.
      {"name with the code #00", "<< " + page + "/X /a#00 /Resources 4 0 R >>", false},
      // References qpdf reads as null, or with a warning: to object 0, to a
      // negative number, past its numbers.
      {"reference to object 0", "<< " + page + "/Resources 0 0 R >>", false},
      {"reference to a negative number", "<< " + page + "/Resources -4 0 R >>", false},
      {"reference past the numbers", "<< " + page + "/Resources 4 0 R /Group 4294967300 0 R >>", false},
      // A parenthesis after an octal escape of one digit counts as one: the
      // string runs to the last parenthesis, /Kids and all.
      {"parenthesis after a short octal escape", "<< " + page + "/T (\\1(x) /Kids [ 5 0 R ] ) /Resources 4 0 R >>",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.name)));
    testing::writeBytes(path, testing::handwrittenPdf({
                                  PdfObject{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                  PdfObject{2, "<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>"},
                                  PdfObject{3, c.body},
                                  PdfObject{4, "<< /Font << >> >>"},
                                  PdfObject{5, "<< /Type /Annot /Subtype /Square /Rect [ 0 0 10 10 ] >>"},
                                  PdfObject{6, "<< /Type /Annot /Subtype /Square /Rect [ 0 0 10 10 ] >>"},
                                  PdfObject{7, "<< /S /Transparency >>"},
                              }));
    const std::optional<PlainDictionary> plain = readPlainly(path, QPDFObjGen(3, 0));
    ASSERT_EQ(plain.has_value(), c.plain);
    if (!plain) continue;
    const std::unique_ptr<QPDF> pdf = testing::openWithQpdf(path);
    expectAsQpdfReads(*pdf, pdf->getObject(3, 0), *plain);
  }
}

// An object whose header names another object or generation than the
// cross-reference table does (qpdf then looks for the object itself), or
// that the table does not list, is not read.
TEST(PlainObjects, AnObjectWhereTheTableDoesNotPlaceItIsNotRead) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("mislisted.pdf"));
  testing::writeBytes(path, testing::handwrittenPdf({
                                PdfObject{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                PdfObject{2, "<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>"},
                                PdfObject{3, "<< /Type /Page /Parent 2 0 R /Resources << >> >>", 0, 1},
                            }));
  EXPECT_FALSE(readPlainly(path, QPDFObjGen(3, 1)));
  EXPECT_FALSE(readPlainly(path, QPDFObjGen(3, 0)));
  EXPECT_FALSE(readPlainly(path, QPDFObjGen(9, 0)));
  EXPECT_TRUE(readPlainly(path, QPDFObjGen(2, 0)));
}

// A page dictionary written plainly where the cross-reference data places it
// that qpdf nonetheless reads as null (oddpdfs.h) is not read.
TEST(PlainObjects, APageQpdfReadsAsNullIsNotRead) {
  FixtureDir dir;
  const QPDFObjGen second(testing::kSecondPageReadAsNull, 0);
  for (const testing::PageReadAsNull damage : testing::kPagesReadAsNull) {
    const char* name = testing::pageReadAsNullName(damage);
    SCOPED_TRACE(name);
    const QString path = dir.path(QString::fromLatin1(name) + QStringLiteral(".pdf"));
    testing::writeSecondPageReadAsNull(path, damage);
    const std::unique_ptr<QPDF> pdf = testing::openWithQpdf(path);
    EXPECT_TRUE(pdf->getObject(second).isNull());
    EXPECT_FALSE(readPlainly(path, second));
  }
}

// Pages written inside object streams, with a cross-reference stream (as
// the numbered fixtures are written), and pages written each on its own by
// another producer: every page and node read as qpdf reads it.
TEST(PlainObjects, ReadsEveryPageOfProducedFilesAsQpdfDoes) {
  FixtureDir dir;
  const QString numbered = dir.path(QStringLiteral("numbered.pdf"));
  testing::writeNumberedPdf(numbered, 300);
  const QString text = dir.path(QStringLiteral("text.pdf"));
  testing::ensureGuiApplication();  // the text fixture draws with Qt
  testing::writeTextPdf(text, 3);
  for (const QString& path : {numbered, text}) {
    SCOPED_TRACE(path.toStdString());
    OpenedPdf opened = openPdf(path);
    PlainObjects objects(*opened.pdf, opened.input, opened.pdf->getXRefTable());
    const std::unique_ptr<QPDF> pdf = testing::openWithQpdf(path);
    const QPDFObjectHandle root = pdf->getRoot().getKey("/Pages");
    const std::optional<PlainDictionary> node = objects.dictionary(root.getObjGen());
    ASSERT_TRUE(node);
    expectAsQpdfReads(*pdf, root, *node);
    int read = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
      const std::optional<PlainDictionary> plain = objects.dictionary(page.getObjectHandle().getObjGen());
      ASSERT_TRUE(plain);
      expectAsQpdfReads(*pdf, page.getObjectHandle(), *plain);
      ++read;
    }
    EXPECT_GT(read, 0);
  }
}

}  // namespace
}  // namespace plakato
