// The page tree walked without recursion as the renderers read it, and put
// right so that qpdf's own list of pages holds the same leaves in the same
// order: a node or a page listed twice is no loop, a true loop and a tree
// too deep are refused, and so is a tree past the budget of what a file may
// cost, before anything large is made of it.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <functional>
#include <set>
#include <vector>

#include "common/numbers.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/pagetree.h"
#include "pdfread/readingbudget.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::openWithQpdf;

// file -> walkable, leaves, the leaves that are no page, the first doubtful
// leaf, the depth; where the walk allows it and the tree is put right,
// qpdf's own list holds the same pages, each its own object.
TEST(PageTreeWalk, CountsTheLeavesAsTheRenderersListThem) {
  FixtureDir dir;
  struct Case {
    const char* name;
    std::function<void(const QString&)> write;
    bool walkable;
    int leaves;
    std::vector<int> notPages;
    int doubtful;
    int depth;
  };
  const Case cases[] = {
      {"numbered.pdf", [](const QString& p) { testing::writeNumberedPdf(p, 7); }, true, 7, {}, 0, 1},
      {"deep 256.pdf", [](const QString& p) { testing::writeDeepPageTree(p, 256); }, true, 1, {}, 0, 256},
      {"count 2 over 1.pdf", [](const QString& p) { testing::writeMiscountedPages(p, 1, 2); }, true, 1, {}, 0, 1},
      {"count 1 over 3.pdf", [](const QString& p) { testing::writeMiscountedPages(p, 3, 1); }, true, 3, {}, 0, 1},
      {"mislisted.pdf", testing::writeMislistedSecondPage, true, 3, {2}, 2, 1},
      {"missing middle.pdf", [](const QString& p) { testing::writeMissingPage(p, false); }, true, 3, {2}, 2, 1},
      {"missing last.pdf", [](const QString& p) { testing::writeMissingPage(p, true); }, true, 3, {3}, 0, 1},
      {"deep 257.pdf", [](const QString& p) { testing::writeDeepPageTree(p, 257); }, false, 0, {}, 0, 256},
      {"loop.pdf", testing::writePageTreeLoop, false, 1, {}, 0, 3},
      // A node shared by two parents: its page is listed under each.
      {"shared node.pdf", testing::writeSharedPageTreeNode, true, 2, {}, 0, 3},
      {"empty node twice.pdf", testing::writeRepeatedEmptyNode, true, 3, {}, 0, 2},
      {"page three times.pdf", [](const QString& p) { testing::writeRepeatedPage(p, 3); }, true, 3, {}, 0, 1},
      // Not pages, but qpdf's list must not give up on them.
      {"stream twice.pdf", testing::writeStreamListedTwice, true, 3, {2, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name));
    c.write(path);
    const std::unique_ptr<QPDF> pdf = openWithQpdf(path);
    const PageTreeWalk walk = walkPageTree(*pdf);
    EXPECT_EQ(walk.walkable(), c.walkable) << walk.problem.toStdString();
    EXPECT_EQ(walk.leaves, c.leaves);
    EXPECT_EQ(walk.notPages, c.notPages);
    EXPECT_EQ(walk.firstDoubtfulLeaf, c.doubtful);
    EXPECT_EQ(walk.depth, c.depth);
    if (!c.walkable) continue;
    PageTreeWalk putRight = walk;
    putPageTreeRight(*pdf, putRight);
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    ASSERT_EQ(int(pages.size()), walk.leaves);
    std::set<QPDFObjGen> distinct;
    for (int n = 1; n <= walk.leaves; ++n) {
      QPDFObjectHandle page = pages[size_t(n - 1)].getObjectHandle();
      const bool notAPage = std::find(c.notPages.begin(), c.notPages.end(), n) != c.notPages.end();
      EXPECT_EQ(page.isDictionary(), !notAPage) << n;
      EXPECT_EQ(page.getObjGen(), putRight.pages[size_t(n - 1)].getObjGen()) << n;
      if (!notAPage) {
        EXPECT_TRUE(distinct.insert(page.getObjGen()).second) << n;
        EXPECT_TRUE(page.isDictionaryOfType("/Page")) << n;
      }
    }
  }
}

// 256 levels are read; one more is refused with the limit named; a tree of
// 30,000 levels (qpdf's walk would run off the end of the stack) is refused
// as well, without the walk recursing.
TEST(PageTreeWalk, TreesDeeperThanTheLimitAreRefused) {
  FixtureDir dir;
  for (int levels : {kDeepestPageTree, kDeepestPageTree + 1, 30000}) {
    SCOPED_TRACE(levels);
    const QString path = dir.path(QStringLiteral("deep%1.pdf").arg(levels));
    testing::writeDeepPageTree(path, levels);
    const std::unique_ptr<QPDF> pdf = openWithQpdf(path);
    const PageTreeWalk walk = walkPageTree(*pdf);
    if (levels <= kDeepestPageTree) {
      EXPECT_TRUE(walk.walkable());
      EXPECT_EQ(walk.leaves, 1);
    } else {
      EXPECT_FALSE(walk.walkable());
      EXPECT_TRUE(walk.problem.contains(QStringLiteral("ページツリーの階層が深すぎます"))) << walk.problem.toStdString();
      EXPECT_TRUE(walk.problem.contains(QString::number(kDeepestPageTree))) << walk.problem.toStdString();
    }
  }
}

// qpdf 11.3's own list of pages throws on a node it meets a second time,
// even where that is no loop (an empty node listed twice, a node shared by
// two parents); once the tree is put right it lists the pages the renderers
// draw. A true loop stays refused with its reason.
TEST(PageTreeWalk, ATreeQpdfRefusesIsPutRightAndALoopIsRefused) {
  FixtureDir dir;
  for (const auto& write : {testing::writeRepeatedEmptyNode, testing::writeSharedPageTreeNode}) {
    const QString path = dir.path(QStringLiteral("tree.pdf"));
    write(path);
    EXPECT_ANY_THROW(openWithQpdf(path)->getAllPages());
    const std::unique_ptr<QPDF> pdf = openWithQpdf(path);
    PageTreeWalk walk = walkPageTree(*pdf);
    ASSERT_TRUE(walk.walkable()) << walk.problem.toStdString();
    putPageTreeRight(*pdf, walk);
    EXPECT_EQ(int(pdf->getAllPages().size()), walk.leaves);
  }
  const QString path = dir.path(QStringLiteral("loop.pdf"));
  testing::writePageTreeLoop(path);
  const PageTreeWalk walk = walkPageTree(*openWithQpdf(path));
  EXPECT_FALSE(walk.walkable());
  EXPECT_TRUE(walk.problem.contains(QStringLiteral("ページツリーがループしています"))) << walk.problem.toStdString();
}

// A page listed under two nodes inherits along each way down, as the
// renderers draw it: each listing is its own page object once the tree is
// put right, with the rotation and the boxes of the node it was listed
// under, its own entries kept.
TEST(PageTreeWalk, APageListedUnderTwoNodesInheritsAlongEachWay) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  const auto node = [&](const char* entries) {
    QPDFObjectHandle made = pdf.makeIndirectObject(QPDFObjectHandle::parse(entries));
    made.replaceKey("/Parent", root);
    return made;
  };
  QPDFObjectHandle turned = node("<< /Type /Pages /Rotate 90 /MediaBox [0 0 300 400] /Count 1 >>");
  QPDFObjectHandle upright = node("<< /Type /Pages /MediaBox [0 0 500 600] /Count 1 >>");
  QPDFObjectHandle page =
      pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /CropBox [0 0 100 100] >>"));
  page.replaceKey("/Parent", turned);
  turned.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
  upright.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
  root.replaceKey("/Kids", QPDFObjectHandle::newArray({turned, upright}));
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(2));

  PageTreeWalk walk = walkPageTree(pdf);
  ASSERT_TRUE(walk.walkable()) << walk.problem.toStdString();
  ASSERT_EQ(walk.leaves, 2);
  EXPECT_EQ(walk.repeatedLeaves, 1);
  putPageTreeRight(pdf, walk);
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].getObjGen(), pages[1].getObjGen());
  EXPECT_EQ(pages[0].getKey("/Rotate").getIntValue(), 90);
  EXPECT_EQ(pages[0].getKey("/MediaBox").unparse(), "[ 0 0 300 400 ]");
  EXPECT_TRUE(pages[1].getKey("/Rotate").isNull());
  EXPECT_EQ(pages[1].getKey("/MediaBox").unparse(), "[ 0 0 500 600 ]");
  EXPECT_EQ(pages[1].getKey("/Parent").getObjGen(), upright.getObjGen());
  for (QPDFObjectHandle& listed : pages) EXPECT_EQ(listed.getKey("/CropBox").unparse(), "[ 0 0 100 100 ]");
}

// A page object listed 300,000 times in a 1.8 MB file is refused as soon as
// the walk passes the most pages a file may have, having listed no more than
// that; a page whose content is listed again and again is refused once its
// copies would cost more than the budget, however few pages that makes.
TEST(PageTreeWalk, ATreePastTheBudgetIsRefusedBeforeItCostsIt) {
  FixtureDir dir;
  const QString many = dir.path(QStringLiteral("many.pdf"));
  testing::writeRepeatedPage(many, 300000);
  const PageTreeWalk walk = walkPageTree(*openWithQpdf(many));
  EXPECT_FALSE(walk.walkable());
  EXPECT_TRUE(walk.problem.contains(QStringLiteral("ページが多すぎます"))) << walk.problem.toStdString();
  EXPECT_TRUE(walk.problem.contains(groupedNumber(kMostPagesPerSource))) << walk.problem.toStdString();
  EXPECT_LE(walk.pages.size(), size_t(kMostPagesPerSource));

  // One page drawing 4 MB of content, listed 1,000 times: 4 GB of copies.
  QPDF heavy;
  heavy.emptyPDF();
  QPDFObjectHandle page = heavy.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&heavy, std::string(4 * 1024 * 1024, ' ')));
  page.getKey("/Contents").getDict().replaceKey("/Length", QPDFObjectHandle::newInteger(4 * 1024 * 1024));
  QPDFObjectHandle root = heavy.getRoot().getKey("/Pages");
  page.replaceKey("/Parent", root);
  root.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(1000, page)));
  const PageTreeWalk costly = walkPageTree(heavy);
  EXPECT_FALSE(costly.walkable());
  EXPECT_TRUE(costly.problem.contains(QStringLiteral("同じページがくり返し並べられていて"))) << costly.problem.toStdString();
  root.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(100, page)));
  EXPECT_TRUE(walkPageTree(heavy).walkable());
}

}  // namespace
}  // namespace plakato
