// Every mode end to end with pages or sheet sides that hold nothing: blank
// pages the run adds to a booklet made from a one-page source, blank rows,
// an empty back side. Each output is read by Ghostscript as a print reads
// it, which must report no error, and passes qpdf --check (imposeAndExport).
// An empty page once came out with an empty compressed stream that readers
// cannot decode ("error reading a stream", "Page drawing error occurred")
// while the run reported success.

#include "endtoendtesting.h"

namespace plakato {
namespace {

using namespace plakato::testing;

struct BlankCase {
  const char* name;
  void (*apply)(JobSettings&);
  QList<int> rows;  // source pages in list order, 0 a blank row
  const char* preset;
  int yesAnswers = 0;  // questions answered yes (blank pages added)
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

void booklet(JobSettings& s) {
  s.mode = Mode::Booklet;
  s.bookletKind = BookletKind::SaddleStitch;
  s.bookletBinding = BindingSide::Left;
}

class BlankPagesEndToEnd : public EnginesEndToEnd, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankPagesEndToEnd, GhostscriptReadsTheOutputWithoutAnError) {
  const BlankCase& c = GetParam();
  const QString source = dir.path(QStringLiteral("一頁.pdf"));
  writeNumberedPdf(source, 2);
  Job job;
  job.settings = a4Settings();
  c.apply(job.settings);
  for (int page : c.rows) job.rows << (page == 0 ? blankRow() : row(source, page));
  for (int i = 0; i < c.yesAnswers; ++i) dialogs->yesNoAnswers.enqueue(true);

  const QString path = imposeAndExport(job, QString::fromUtf8(c.preset), QStringLiteral("blank"));
  ASSERT_GT(pdfPageCount(path), 0);
  EXPECT_EQ(ghostscriptErrors(path), QString()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Engines, BlankPagesEndToEnd,
    ::testing::Values(
        // One source page, padded to four: three blank pages.
        BlankCase{"booklet of one page, spreads", booklet, {1}, "[見開き印刷]", 1},
        BlankCase{"booklet of one page, pages", booklet, {1}, "[高品質印刷]", 1},
        BlankCase{"booklet of one page, pages with the bleed", booklet, {1}, "[プレス品質]", 1},
        BlankCase{"single pages with blank rows", [](JobSettings& s) { s.pasteKind = PasteKind::SinglePage; },
                  {0, 1, 0}, "[高品質印刷]"},
        BlankCase{"spreads with a blank row", [](JobSettings& s) { s.pasteKind = PasteKind::Spreads; }, {1, 0},
                  "[見開き印刷]"},
        BlankCase{"contact sheet of blank rows and a page",
                  [](JobSettings& s) {
                    s.pasteKind = PasteKind::ContactSheet;
                    s.contactRows = s.contactColumns = QStringLiteral("2");
                  },
                  {0, 0, 1}, "[プレス品質]"},
        BlankCase{"two-up, two-sided, a blank row",
                  [](JobSettings& s) {
                    s.mode = Mode::TwoUp;
                    s.twoUpKind = TwoUpKind::DifferentPages;
                    s.twoUpSides = Sides::TwoSided;
                  },
                  {1, 0}, "[プレス品質]"},
        // One row on a two-sided sheet of four: its back side holds nothing.
        BlankCase{"multi-up, two-sided, an empty back side",
                  [](JobSettings& s) {
                    s.mode = Mode::MultiUp;
                    s.multiUpRows = s.multiUpColumns = QStringLiteral("2");
                    s.multiUpOrder = MultiUpOrder::Vertical;
                    s.multiUpSides = Sides::TwoSided;
                  },
                  {1}, "[プレス品質]"}),
    [](const ::testing::TestParamInfo<BlankCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace plakato
