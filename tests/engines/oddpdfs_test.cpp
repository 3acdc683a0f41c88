// PDFs at the edges of the reading rule the whole way, as
// pdfcorpus_test.cpp takes real files: added to the file list as the program
// adds documents, imposed by the engines with every script run by the
// stand-in, exported and rendered with poppler. What the list takes is what
// the export places, page for page; what it refuses it refuses when the file
// is added, with the reason.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "endtoendtesting.h"
#include "pdfread/pagetree.h"
#include "support/oddpdfs.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"

namespace plakato {
namespace {

using namespace plakato::testing;

struct OddFile {
  const char* name;
  std::function<void(const QString&)> write;
  // The source pages the list takes, each shown by its colour in the
  // export; empty: refused, with the reason.
  QList<int> pages;
  const char* reason;
};

const std::vector<OddFile>& oddFiles() {
  static const std::vector<OddFile> files{
      {"deep256.pdf", [](const QString& p) { writeDeepPageTree(p, kDeepestPageTree); }, {1}, ""},
      {"deep30000.pdf", [](const QString& p) { writeDeepPageTree(p, 30000); }, {}, "ページツリーの階層が深すぎます"},
      {"short count.pdf", [](const QString& p) { writeMiscountedPages(p, 1, 2); }, {1}, ""},
      {"long count.pdf", [](const QString& p) { writeMiscountedPages(p, 3, 1); }, {1, 2, 3}, ""},
      {"loop.pdf", writePageTreeLoop, {}, "ページツリーがループしています"},
      // Trees qpdf's own list of pages refuses, drawn by the renderers.
      {"empty node twice.pdf", writeRepeatedEmptyNode, {1, 2, 3}, ""},
      {"shared node.pdf", writeSharedPageTreeNode, {1, 1}, ""},
      {"page twice.pdf", [](const QString& p) { writeRepeatedPage(p, 2); }, {1, 1}, ""},
      // What producers write: annotations naming their page in /P, a field
      // tied to its widgets in one ring.
      {"links.pdf", [](const QString& p) { writeAnnotatedPage(p, 700, "/Link"); }, {1}, ""},
      {"fields.pdf", [](const QString& p) { writeFieldRing(p, 1000, 3); }, {1, 2, 3}, ""},
      // Past the budget of pages a file may cost: refused at once, the
      // other files placed.
      {"page 300000 times.pdf", [](const QString& p) { writeRepeatedPage(p, 300000); }, {}, "ページが多すぎます"},
      {"huge object.pdf", [](const QString& p) { writeHugeObjectNumber(p, 30'084'771'072LL); }, {},
       "ファイルが壊れているため読めません"},
      {"forms.pdf", [](const QString& p) { writeNestedForms(p, 50); }, {1}, ""},
      {"deep forms.pdf", [](const QString& p) { writeNestedForms(p, 30000); }, {}, "オブジェクトの入れ子が深すぎます"},
  };
  return files;
}

class OddPdfs : public EnginesEndToEnd {};

TEST_F(OddPdfs, TheListedPagesArePlacedAsTheirSourcePagesAndRefusalsSayWhy) {
  FileListModel list;
  StandardPageCounter counter;
  std::map<int, int> shownByRow;  // row -> the source page it must show
  for (const OddFile& file : oddFiles()) {
    SCOPED_TRACE(file.name);
    const QString path = dir.path(QString::fromLatin1(file.name));
    file.write(path);
    dialogs->messages.clear();
    const int before = list.count();
    EXPECT_EQ(addDocumentToList(list, path, counter), int(file.pages.size()));
    if (file.pages.isEmpty()) {
      ASSERT_EQ(dialogs->messages.size(), 1);
      const QString told = dialogs->messages.first();
      EXPECT_TRUE(told.startsWith(QStringLiteral("[%1] ページを読み取れなかったため、リストに追加しませんでした。\n")
                                      .arg(QString::fromLatin1(file.name))))
          << told.toStdString();
      EXPECT_TRUE(told.contains(QString::fromUtf8(file.reason))) << told.toStdString();
      continue;
    }
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
    for (int i = 0; i < file.pages.size(); ++i) {
      EXPECT_EQ(list.row(before + i).page, QString::number(i + 1));
      shownByRow[before + i] = file.pages[i];
    }
  }
  dialogs->messages.clear();

  // Single pages of 200 x 200 pt, one a sheet at 100 %.
  Job job;
  job.settings.pageWidthMm = job.settings.pageHeightMm = QStringLiteral("70.5556");
  job.settings.bleed = Bleed::Off;
  job.settings.pasteKind = PasteKind::SinglePage;
  job.rows = list.rows();
  const QString output = imposeAndExport(job, standin::kPresetHighQuality, QStringLiteral("odd pdfs"));
  ASSERT_EQ(pdfPageCount(output), int(shownByRow.size()));
  for (const auto& [row, page] : shownByRow) {
    const QImage image = renderPdfPage(output, row + 1, 50);
    EXPECT_EQ(identifyPlacedPage(image, QRectF(image.rect()), 3).page, page) << "row " << row + 1;
  }
}

// A page that the export reads as no page object (poppler finds it, qpdf
// takes it for null) is found when the file is added: the file is refused
// with the page named, and no run is begun that could not place it.
TEST_F(OddPdfs, APageThatIsNoPageIsRefusedWhenItsFileIsAdded) {
  const QString path = dir.path(QStringLiteral("mislisted.pdf"));
  writeMislistedSecondPage(path);
  FileListModel list;
  StandardPageCounter counter;
  EXPECT_EQ(addDocumentToList(list, path, counter), 0);
  EXPECT_EQ(list.count(), 0);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].contains(
      QStringLiteral("2 ページ目を読めません：ページのオブジェクトが壊れています（null として読めます）")))
      << dialogs->messages[0].toStdString();
}

}  // namespace
}  // namespace plakato
