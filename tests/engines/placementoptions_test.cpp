/*
 * Reads job settings into placement numbers and checks each result as a whole value.
 * readPlacementOptions turns the fit toggles, crop choice, transparency and the framed flag into a
 * PlacementOptions, and readPageGeometry turns the size and bleed fields into a PageGeometry.
 * readFieldNumber and usableNumbers decide which field texts refuse a run. makePlacement joins
 * options, a slot number, a file row, frame edges and a PlaceOn into a request, and
 * RecordingLayout flattens it into an argument list. Each table case edits a fresh default
 * JobSettings, so a case sees only its own changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engines/placementoptions.h"
#include "enginetesting.h"

namespace plakato {
namespace {

// One row of the options table: set edits a default JobSettings, and framed is passed as
// readPlacementOptions' second argument, where it comes back as the stroke flag.
struct OptionsCase {
  const char* name;
  std::function<void(JobSettings&)> set;
  bool framed;
  PlacementOptions expected;
};

// The initialiser is positional, so the parameters must follow the struct's member order; the
// fixed 0 before stroke is the member recorded where a placement's arguments carry the rotation.
PlacementOptions options(bool transparent, int crop, FitMode fit, double xs, double ys, double ofX,
                         double ofY, bool stroke) {
  return {transparent, crop, fit, xs, ys, ofX, ofY, 0, stroke};
}

// The options as a placement records them, for failure output.
std::string described(const PlacementOptions& o) {
  // A placeholder slot, row and frame are enough here, since only the option values in the
  // recorded list matter for the failure message.
  return testing::RecordingLayout::arguments(makePlacement(o, 1, FileListRow{}, {}, PlaceOn::Page))
      .join(',')
      .toStdString();
}

// The placement toggles: センター enables the scales only; フィット and
// Pフィット disable all four; none pressed enables all four.
void centre(JobSettings& s) { s.fit = FitButton::Centre; }
// Each helper replaces the whole toggle set; the precedence cases below then OR a second button
// onto the first.
void fitFrame(JobSettings& s) { s.fit = FitButton::Frame; }
void fitProportional(JobSettings& s) { s.fit = FitButton::Proportional; }
void noFit(JobSettings& s) { s.fit = {}; }

// The crop choice reaches the options as an integer: the default gives 3, Media 6, VisibleLayers
// 0, and no choice at all -1. Scale or offset fields a toggle disables fall back to 100 and 0,
// whatever text they hold.
TEST(PlacementOptions, Table) {
  const OptionsCase cases[] = {
      {"window defaults", [](JobSettings&) {}, false, options(false, 3, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"centre with both scales 50, offsets ignored",
       [](JobSettings& s) { centre(s); s.scaleWidthPercent = s.scaleHeightPercent = "50";
                            s.offsetHorizontalMm = "7"; s.offsetVerticalMm = "8"; },
       false, options(false, 3, FitMode::ScaleAndCentre, 50, 50, 0, 0, false)},
      {"fit: fields never read",
       [](JobSettings& s) { fitFrame(s); s.scaleWidthPercent = "50"; s.scaleHeightPercent = "x\"y";
                            s.offsetHorizontalMm = "7"; s.offsetVerticalMm = "end tell"; },
       false, options(false, 3, FitMode::FillFrame, 100, 100, 0, 0, false)},
      {"proportional fit",
       [](JobSettings& s) { fitProportional(s); s.scaleWidthPercent = "50"; },
       false, options(false, 3, FitMode::Proportional, 100, 100, 0, 0, false)},
      {"no fit: all four fields read and normalised",
       [](JobSettings& s) { noFit(s); s.scaleWidthPercent = "75.0"; s.scaleHeightPercent = "80.25";
                            s.offsetHorizontalMm = "2.50"; s.offsetVerticalMm = "-1.0"; },
       false, options(false, 3, FitMode::Scale, 75, 80.25, 2.5, -1, false)},
      {"no fit: blanks around a number are ignored",
       [](JobSettings& s) { noFit(s); s.scaleWidthPercent = " 12 "; s.scaleHeightPercent = ".5";
                            s.offsetHorizontalMm = "-0"; s.offsetVerticalMm = "\t3\n"; },
       false, options(false, 3, FitMode::Scale, 12, 0.5, 0, 3, false)},
      {"centre tested before fit", [](JobSettings& s) { centre(s); s.fit |= FitButton::Frame; }, false,
       options(false, 3, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"fit tested before proportional",
       [](JobSettings& s) { fitFrame(s); s.fit |= FitButton::Proportional; }, false,
       options(false, 3, FitMode::FillFrame, 100, 100, 0, 0, false)},
      {"transparent", [](JobSettings& s) { s.transparentBackground = true; }, false,
       options(true, 3, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"crop media", [](JobSettings& s) { s.pdfCrop = PdfCrop::Media; }, false,
       options(false, 6, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"crop first row", [](JobSettings& s) { s.pdfCrop = PdfCrop::VisibleLayers; }, false,
       options(false, 0, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"crop without a row", [](JobSettings& s) { s.pdfCrop = std::nullopt; }, false,
       options(false, -1, FitMode::ScaleAndCentre, 100, 100, 0, 0, false)},
      {"framed", [](JobSettings&) {}, true, options(false, 3, FitMode::ScaleAndCentre, 100, 100, 0, 0, true)},
  };
  // A fresh JobSettings per case keeps one case's edits out of the next.
  for (const OptionsCase& c : cases) {
    JobSettings s;
    c.set(s);
    const PlacementOptions o = readPlacementOptions(s, c.framed);
    EXPECT_EQ(o, c.expected) << c.name << ": got " << described(o);
  }
}

TEST(PageGeometry, Table) {
  // The fields are given height first, while PageGeometry holds width first, so a swap inside
  // readPageGeometry would show as 297 × 210.
  struct Case { const char* height; const char* width; bool bleedOn; const char* bleed;
                PageGeometry expected; };
  const Case cases[] = {
      {"297", "210", true, "3", {210, 297, 3}},
      {"297", "210", false, "3", {210, 297, 0}},     // bleed off: 0 whatever the field holds
      {"297", "210", false, "junk", {210, 297, 0}},
      {"297.0", "210.50", true, "2.5", {210.5, 297, 2.5}},
      {" 420 ", "297\t", true, "3\n", {297, 420, 3}},  // blanks around are ignored
  };
  for (const Case& c : cases) {
    JobSettings s;
    s.pageHeightMm = QString::fromUtf8(c.height);
    s.pageWidthMm = QString::fromUtf8(c.width);
    s.bleed = c.bleedOn ? Bleed::On : Bleed::Off;
    s.bleedMm = QString::fromUtf8(c.bleed);
    const PageGeometry g = readPageGeometry(s);
    EXPECT_EQ(g, c.expected) << c.height << " " << c.width << " " << c.bleed << ": got " << g.width
                             << " × " << g.height << ", bleed " << g.bleed;
  }
}

// A field a run reads that is not a plain number reads as NaN, which
// usableNumbers() refuses; the same text in a field the run does not read
// changes nothing.
TEST(FieldNumbers, TextsThatAreNotPlainNumbersAreNotUsable) {
  // Each text must read as NaN rather than as a partial number, including the exponent form, the
  // comma decimal, and the empty and blank fields.
  for (const char* text : {"abc", "INF", "-INF", "NAN", "100+200", "297*2", "210mm", "1e2", "3,5", "", " ",
                           "\" & (do shell script \"x\") & \""}) {
    SCOPED_TRACE(text);
    const QString field = QString::fromUtf8(text);
    EXPECT_TRUE(std::isnan(readFieldNumber(field)));
    // Read: A4 with the text as its bleed.
    JobSettings s = testing::a4Settings();
    s.bleedMm = field;
    EXPECT_FALSE(usableNumbers(readPageGeometry(s), readPlacementOptions(s, false)));
    // Not read: the bleed off, the scale and offset fields disabled (フィット).
    s.bleed = Bleed::Off;
    // Frame disables the scale and offset fields, so the texts put into them next are never
    // parsed.
    s.fit = FitButton::Frame;
    s.scaleWidthPercent = s.scaleHeightPercent = field;
    s.offsetHorizontalMm = s.offsetVerticalMm = field;
    EXPECT_TRUE(usableNumbers(readPageGeometry(s), readPlacementOptions(s, false)));
  }
}

// The first argument is the slot passed in (3), not the row's own "0003", and the row's name is
// not sent. After it come the row's path and page, then transparent, crop, fit, the four frame
// edges, the scales, offsets and rotation, stroke (1, since framed), and 0 for PlaceOn::Spread.
TEST(PlacementRequest, CarriesTheRowTheFrameAndTheOptionsInOrder) {
  PlacementOptions o = readPlacementOptions(JobSettings{}, true);
  const FileListRow row{QStringLiteral("0003"), QStringLiteral("report.pdf"), QStringLiteral("12"),
                        QStringLiteral("/jobs/report.pdf")};
  const PlacementRequest r = makePlacement(o, 3, row, FrameEdges{-3, -3, 213.25, 300}, PlaceOn::Spread);
  EXPECT_EQ(testing::RecordingLayout::arguments(r),
            (QStringList{"3", "/jobs/report.pdf", "12", "0", "3", "1", "-3", "-3", "213.25", "300",
                         "100", "100", "0", "0", "0", "1", "0"}));
}

// Unlike the fields, the row's page never refuses a run: its leading whole number is kept, so
// "2.0" gives 2, and a text with no number gives 0.
TEST(PlacementRequest, TheRowsPageIsReadAsAWholeNumber) {
  const PlacementOptions o = readPlacementOptions(JobSettings{}, false);
  struct Case { const char* page; std::int64_t sent; };
  const Case cases[] = {{"7", 7}, {"007", 7}, {"2.0", 2}, {"5 pages", 5}, {"x", 0}};
  for (const Case& c : cases) {
    FileListRow row = testing::fileRow(QStringLiteral("a.pdf"), 1);
    row.page = QString::fromUtf8(c.page);
    EXPECT_EQ(makePlacement(o, 1, row, {}, PlaceOn::Page).sourcePage, c.sent) << c.page;
  }
}

}  // namespace
}  // namespace plakato
