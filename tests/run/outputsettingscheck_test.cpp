/*
 * Tests outputSettingsProblem, which checks the output settings in a fixed order (preset, PDF
 * folder, InDD folder, name parts) and returns the message of the first check that fails, or
 * nothing. outputSettingsComplete must agree with it. Each case starts from settings that pass and
 * alters fields through a plain function pointer.
 */
#include <gtest/gtest.h>

#include "run/outputsettingscheck.h"
#include "support/outputsettingsfixture.h"

using namespace plakato;

namespace {

// The messages are compared verbatim, so these texts must match the checker's exactly.
const char* kNoPreset = "PDF書出しプリセットを選択してください。";
const char* kNoPdfFolder = "PDF保存場所を設定してください。";
const char* kNoInddFolder = "InDD保存場所を設定してください。";
const char* kNoName = "保存名を正しく設定してください。";

// Both folders are set and the first name part is "先頭ファイル名"; the "complete" case shows the check
// accepts these settings unchanged.
OutputSettings complete() {
  return plakato::testing::outputSettingsForFolders(QStringLiteral("/out/pdf"), QStringLiteral("/out/indd"),
                                                   {QStringLiteral("先頭ファイル名")});
}

}  // namespace

// A missing folder is excused only when its ask flag is exactly "1", since "true" is still
// refused. The InDD folder is also excused when noInddSave is "1", and a preset named by a single
// blank counts as set.
TEST(OutputSettingsProblem, FirstFailingStepGivesItsMessage) {
  struct Case {
    const char* what;
    void (*change)(OutputSettings&);
    const char* expected;  // nullptr: complete
  };
  const Case cases[] = {
      {"complete", [](OutputSettings&) {}, nullptr},
      {"never set", [](OutputSettings& s) { s = OutputSettings(); }, kNoPreset},
      {"no preset", [](OutputSettings& s) { s.presetName.clear(); }, kNoPreset},
      {"blank preset is a name", [](OutputSettings& s) { s.presetName = " "; }, nullptr},
      {"no pdf folder", [](OutputSettings& s) { s.pdfFolder.clear(); }, kNoPdfFolder},
      {"no pdf folder, asked", [](OutputSettings& s) { s.pdfFolder.clear(); s.askPdfFolder = "1"; }, nullptr},
      {"no pdf folder, flag not 1",
       [](OutputSettings& s) { s.pdfFolder.clear(); s.askPdfFolder = "true"; }, kNoPdfFolder},
      {"both folders missing: pdf first",
       [](OutputSettings& s) { s.pdfFolder.clear(); s.inddFolder.clear(); }, kNoPdfFolder},
      {"no indd folder", [](OutputSettings& s) { s.inddFolder.clear(); }, kNoInddFolder},
      {"no indd folder, asked", [](OutputSettings& s) { s.inddFolder.clear(); s.askInddFolder = "1"; }, nullptr},
      {"no indd folder, not saved", [](OutputSettings& s) { s.inddFolder.clear(); s.noInddSave = "1"; }, nullptr},
      {"all parts なし", [](OutputSettings& s) { s.nameParts.fill("なし"); }, kNoName},
      {"parts empty and blanks",
       [](OutputSettings& s) {
         // Parts that are empty, "なし", one space or one ideographic space add up to no name,
         // whereas the later cases show that a part of two blanks, or " なし", does make one.
         s.nameParts.fill("");
         s.nameParts[1] = " ";
         s.nameParts[2] = "\u3000";
         s.nameParts[3] = "なし";
       },
       kNoName},
      {"two blanks are a name", [](OutputSettings& s) { s.nameParts.fill("なし"); s.nameParts[9] = "  "; }, nullptr},
      {"blank and なし are a name", [](OutputSettings& s) { s.nameParts.fill("なし"); s.nameParts[4] = " なし"; }, nullptr},
      {"everything missing: preset first",
       [](OutputSettings& s) {
         // All four checks fail here, and the preset message is the one returned.
         s.presetName.clear();
         s.pdfFolder.clear();
         s.inddFolder.clear();
         s.nameParts.fill("なし");
       },
       kNoPreset},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's changes from reaching the next.
    OutputSettings s = complete();
    c.change(s);
    const std::optional<QString> problem = outputSettingsProblem(s);
    if (c.expected) {
      ASSERT_TRUE(problem.has_value()) << c.what;
      EXPECT_EQ(problem->toStdString(), c.expected) << c.what;
      EXPECT_FALSE(outputSettingsComplete(s)) << c.what;
    } else {
      // value_or prints the unexpected message, if any, beside the case's label.
      EXPECT_FALSE(problem.has_value()) << c.what << ": " << problem.value_or("").toStdString();
      EXPECT_TRUE(outputSettingsComplete(s)) << c.what;
    }
  }
}
