/*
 * Checks the calls Progress makes on its sink, which RecordingProgress logs in order. reset shows
 * a busy bar. begin(total) sets a range of 100 and a "0 / total" label without repainting. Each
 * step(done) then sets the value and the label, and repaints.
 */
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "engines/progress.h"
#include "enginetesting.h"

namespace plakato {
namespace {

using testing::RecordingProgress;

TEST(ProgressProtocol, ResetMakesTheBarBusyWithAnEmptyLabel) {
  RecordingProgress sink;
  Progress progress(sink);
  progress.reset();
  EXPECT_EQ(sink.events, (QStringList{"maximum 0", "value 0", "label "}));
  EXPECT_EQ(sink.maximum, 0);
  EXPECT_TRUE(sink.label.isEmpty());
}

// The label for the step comes before the repaint, so the repaint shows "1 / 1".
TEST(ProgressProtocol, OneStep) {
  RecordingProgress sink;
  Progress progress(sink);
  progress.begin(1);
  progress.step(1);
  EXPECT_EQ(sink.events, (QStringList{"maximum 100", "value 0", "label 0 / 1", "value 100",
                                      "label 1 / 1", "repaint"}));
  EXPECT_EQ(sink.value, 100.0);
}

// Values stay doubles computed as (100 / total) × done, so 1 of 3 gives 33.333… and is never
// rounded to 33.
TEST(ProgressProtocol, ThreeStepsKeepTheFractionalValues) {
  RecordingProgress sink;
  Progress progress(sink);
  progress.begin(3);
  for (int k = 1; k <= 3; ++k) progress.step(k);
  EXPECT_EQ(sink.labels, (QStringList{"0 / 3", "1 / 3", "2 / 3", "3 / 3"}));
  ASSERT_EQ(sink.values.size(), 4);
  // Division first, then the multiplication; nothing rounded.
  EXPECT_EQ(sink.values[0], 0.0);
  EXPECT_EQ(sink.values[1], (100.0 / 3.0) * 1.0);
  EXPECT_EQ(sink.values[2], (100.0 / 3.0) * 2.0);
  EXPECT_EQ(sink.values[3], (100.0 / 3.0) * 3.0);
  EXPECT_NEAR(sink.values[1], 33.3333333333, 1e-9);
  EXPECT_NE(sink.values[1], 33.0);
  // The set-up is not repainted; every step is, after its label.
  EXPECT_EQ(sink.repaintedLabels, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
}

// A zero total must still give the value 0 and the label "0 / 0".
TEST(ProgressProtocol, LabelAndValueForms) {
  struct Case { std::int64_t done, total; const char* label; double value; };
  const Case cases[] = {
      {0, 0, "0 / 0", 0},
      {0, 40, "0 / 40", 0},
      {12, 40, "12 / 40", 30},
      {7, 7, "7 / 7", (100.0 / 7.0) * 7.0},
      {1234, 5000, "1234 / 5000", (100.0 / 5000.0) * 1234.0},
      // Where the order of the two operations shows in the last digit:
      // 100 × 5 ÷ 6 would be 83.33333333333333.
      {5, 6, "5 / 6", 83.33333333333334},
      {3, 9, "3 / 9", 33.33333333333333},
  };
  // label and value are static, so they are checked directly, without a sink.
  for (const Case& c : cases) {
    EXPECT_EQ(Progress::label(c.done, c.total), QString::fromUtf8(c.label));
    EXPECT_EQ(Progress::value(c.done, c.total), c.value) << c.label;
  }
}

}  // namespace
}  // namespace plakato
