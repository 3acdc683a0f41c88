// The page tree walked without recursion, by qpdf's own rules: the same
// leaves in the same order as qpdf's list of pages wherever qpdf's walk may
// run, and a refusal where it would recurse too deep or throw on a node met
// twice.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <functional>
#include <vector>

#include "pdfread/pagetree.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::openWithQpdf;

// file -> walkable, leaves, the leaves that are no page, the first doubtful
// leaf, the depth; where the walk allows it, qpdf's own list agrees.
TEST(PageTreeWalk, CountsTheLeavesAsQpdfListsThem) {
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
      {"shared node.pdf", testing::writeSharedPageTreeNode, false, 1, {}, 0, 3},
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
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    ASSERT_EQ(int(pages.size()), walk.leaves);
    for (int n = 1; n <= walk.leaves; ++n) {
      const bool notAPage = std::find(c.notPages.begin(), c.notPages.end(), n) != c.notPages.end();
      EXPECT_EQ(QPDFPageObjectHelper(pages[size_t(n - 1)]).getObjectHandle().isDictionary(), !notAPage) << n;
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

// Loops and shared nodes: qpdf's list of pages throws on both; the walk
// refuses them with a reason instead.
TEST(PageTreeWalk, ANodeMetTwiceIsRefusedAsQpdfWouldRefuseIt) {
  FixtureDir dir;
  for (const auto& write : {testing::writePageTreeLoop, testing::writeSharedPageTreeNode}) {
    const QString path = dir.path(QStringLiteral("tree.pdf"));
    write(path);
    const std::unique_ptr<QPDF> pdf = openWithQpdf(path);
    const PageTreeWalk walk = walkPageTree(*pdf);
    EXPECT_FALSE(walk.walkable());
    EXPECT_TRUE(walk.problem.contains(QStringLiteral("二度たどり着きます"))) << walk.problem.toStdString();
    const std::unique_ptr<QPDF> again = openWithQpdf(path);
    EXPECT_ANY_THROW(again->getAllPages());
  }
}

}  // namespace
}  // namespace plakato
