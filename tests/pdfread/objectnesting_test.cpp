// The nesting under an object, measured without recursion: an upper bound of
// how deep qpdf's copy (which recurses on every reference) goes, so that what
// is measured within the limit copies, and what goes beyond it is refused
// before any reader follows it.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <functional>

#include "pdfread/objectnesting.h"
#include "pdfread/pagetree.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::openWithQpdf;

std::unique_ptr<QPDF> openWalkable(const QString& path) {
  std::unique_ptr<QPDF> pdf = openWithQpdf(path);
  EXPECT_TRUE(walkPageTree(*pdf).walkable());
  return pdf;
}

QPDFObjectHandle firstPage(QPDF& pdf) { return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle(); }

// Forms nested in forms: each form takes four levels (the stream, its
// dictionary, its resources, their XObjects). Within the limit the page
// copies; beyond it the page is refused, however deep (qpdf's copy runs off
// the end of the stack some 20,000 forms deep).
TEST(ObjectNesting, FormsInsideFormsCountFourLevelsEach) {
  FixtureDir dir;
  int previous = 0;
  for (int forms : {1, 2, 10, 500}) {
    SCOPED_TRACE(forms);
    const QString path = dir.path(QStringLiteral("forms%1.pdf").arg(forms));
    testing::writeNestedForms(path, forms);
    const std::unique_ptr<QPDF> pdf = openWalkable(path);
    ObjectNesting nesting;
    const int levels = nesting.levelsUnder(firstPage(*pdf));
    EXPECT_GE(levels, 4 * forms);
    if (previous > 0) {
      EXPECT_GT(levels, previous);
    }
    previous = levels;
    EXPECT_TRUE(nesting.problemUnder(firstPage(*pdf)).isEmpty());
    QPDF copy;
    copy.emptyPDF();
    EXPECT_TRUE(copy.copyForeignObject(firstPage(*pdf)).isDictionary());
  }
  for (int forms : {520, 3000}) {
    SCOPED_TRACE(forms);
    const QString path = dir.path(QStringLiteral("forms%1.pdf").arg(forms));
    testing::writeNestedForms(path, forms);
    const std::unique_ptr<QPDF> pdf = openWalkable(path);
    ObjectNesting nesting;
    EXPECT_GT(nesting.levelsUnder(firstPage(*pdf)), kDeepestNesting);
    const QString problem = nesting.problemUnder(firstPage(*pdf));
    EXPECT_TRUE(problem.contains(QStringLiteral("オブジェクトの入れ子が深すぎます"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::number(kDeepestNesting))) << problem.toStdString();
  }
}

// A long chain of actions behind a link (poppler follows /Next by recursion
// and runs off the end of the stack some 30,000 deep) is refused; a short
// one is not.
TEST(ObjectNesting, ChainsOfObjectsCountEveryLink) {
  FixtureDir dir;
  const struct {
    int length;
    bool refused;
  } cases[] = {{3, false}, {100, false}, {5000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const QString path = dir.path(QStringLiteral("actions%1.pdf").arg(c.length));
    testing::writeActionChain(path, c.length);
    const std::unique_ptr<QPDF> pdf = openWalkable(path);
    EXPECT_EQ(!ObjectNesting().problemUnder(firstPage(*pdf)).isEmpty(), c.refused);
  }
}

// Objects that refer to each other in a ring are measured once round: a
// short ring is fine, one of thousands is too deep; a page reached from
// another page is where the walk stops, so a deep page does not make the
// page that points at it deep.
TEST(ObjectNesting, RingsAndOtherPages) {
  QPDF pdf;
  pdf.emptyPDF();
  const auto page = [&](QPDFObjectHandle extra) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dictionary.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, 200, 200}));
    dictionary.replaceKey("/Extra", extra);
    QPDFObjectHandle made = pdf.makeIndirectObject(dictionary);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(made), false);
    return made;
  };
  // A ring of n dictionaries, each pointing at the next, the last at the first.
  const auto ring = [&](int n) {
    std::vector<QPDFObjectHandle> links;
    for (int i = 0; i < n; ++i) links.push_back(pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    for (int i = 0; i < n; ++i) links[size_t(i)].replaceKey("/Next", links[size_t((i + 1) % n)]);
    return links.front();
  };
  const QPDFObjectHandle small = page(ring(5));
  const QPDFObjectHandle large = page(ring(3000));
  // A chain too deep, on a page of its own, and a page that points at it.
  QPDFObjectHandle chain = QPDFObjectHandle::newNull();
  for (int i = 0; i < 3000; ++i) {
    auto link = QPDFObjectHandle::newDictionary();
    link.replaceKey("/Next", chain);
    chain = pdf.makeIndirectObject(link);
  }
  const QPDFObjectHandle deep = page(chain);
  auto pointing = QPDFObjectHandle::newDictionary();
  pointing.replaceKey("/P", deep);
  const QPDFObjectHandle pointer = page(pdf.makeIndirectObject(pointing));

  ObjectNesting nesting;
  EXPECT_TRUE(nesting.problemUnder(small).isEmpty());
  EXPECT_LE(nesting.levelsUnder(small), 5 * 2 + 3);
  EXPECT_FALSE(nesting.problemUnder(large).isEmpty());
  EXPECT_TRUE(nesting.problemUnder(pointer).isEmpty());
  EXPECT_FALSE(nesting.problemUnder(deep).isEmpty());
  // Measured in the other order, with what was measured kept.
  ObjectNesting again;
  EXPECT_FALSE(again.problemUnder(deep).isEmpty());
  EXPECT_TRUE(again.problemUnder(pointer).isEmpty());
  EXPECT_TRUE(again.problemUnder(small).isEmpty());
}

// What producers write on ordinary pages nests a few levels, however many
// of it there is: annotations naming their page in /P (the page measured is
// where the walk stops when it comes back), a form field and its widgets
// naming each other in /Kids and /Parent (a ring shaped as a tree, measured
// along its branches). qpdf's copy of each follows them without trouble.
TEST(ObjectNesting, PagesNamedByTheirAnnotationsAndFieldRingsCostLittle) {
  FixtureDir dir;
  const struct {
    const char* name;
    std::function<void(const QString&)> write;
  } files[] = {
      {"links.pdf", [](const QString& p) { testing::writeAnnotatedPage(p, 700, "/Link"); }},
      {"squares.pdf", [](const QString& p) { testing::writeAnnotatedPage(p, 3000, "/Square"); }},
      {"fields.pdf", [](const QString& p) { testing::writeFieldRing(p, 1000, 1); }},
      {"fields on 13 pages.pdf", [](const QString& p) { testing::writeFieldRing(p, 1349, 13); }},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const QString path = dir.path(QString::fromLatin1(file.name));
    file.write(path);
    const std::unique_ptr<QPDF> pdf = openWalkable(path);
    ObjectNesting nesting;
    const int levels = nesting.levelsUnder(firstPage(*pdf));
    EXPECT_LE(levels, 24);
    EXPECT_TRUE(nesting.problemUnder(firstPage(*pdf)).isEmpty());
    // The form itself, measured from the catalog, is as shallow.
    EXPECT_LE(nesting.levelsUnder(pdf->getRoot()), 24);
    QPDF copy;
    copy.emptyPDF();
    QPDFObjectHandle annotations = firstPage(*pdf).getKey("/Annots");
    EXPECT_TRUE(copy.copyForeignObject(annotations.getArrayItem(0)).isDictionary());
  }
}

// A ring shaped as a tree is measured along its longest branches: a chain of
// fields each naming the one above in /Parent and listing the one below in
// /Kids counts every field of the chain, and so is refused when the chain is
// long; a ring of any other shape counts every member once.
TEST(ObjectNesting, RingsShapedAsTreesCountTheirLongestWay) {
  QPDF pdf;
  pdf.emptyPDF();
  const auto chain = [&](int fields) {
    std::vector<QPDFObjectHandle> made;
    for (int i = 0; i < fields; ++i) made.push_back(pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    for (int i = 0; i < fields; ++i) {
      if (i > 0) made[size_t(i)].replaceKey("/Parent", made[size_t(i - 1)]);
      if (i + 1 < fields) made[size_t(i)].replaceKey("/Kids", QPDFObjectHandle::newArray({made[size_t(i + 1)]}));
    }
    return made;
  };
  const std::vector<QPDFObjectHandle> shortChain = chain(100);
  ObjectNesting nesting;
  // Entered in its middle: down to the end, or up to the top and no further.
  const int levels = nesting.levelsUnder(shortChain[50]);
  EXPECT_GE(levels, 2 * 99);
  EXPECT_LE(levels, 2 * 100 + 2);
  const std::vector<QPDFObjectHandle> longChain = chain(1100);
  EXPECT_FALSE(ObjectNesting().problemUnder(longChain[0]).isEmpty());
  EXPECT_FALSE(ObjectNesting().problemUnder(longChain[1099]).isEmpty());
}

}  // namespace
}  // namespace plakato
