// The conversion between a template's 57 columns and the job: every column
// to its setting and back, the readings of flags and indexes with odd texts,
// the output settings that only an export template loads, what a template
// does not hold, and the multi-up order a load ends with.

#include <gtest/gtest.h>

#include <functional>

#include "common/settingrules.h"
#include "templates/templateconversion.h"

using namespace plakato;
namespace col = plakato::templatecolumn;

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// One column: the text it holds in the sample template, and the setting it
// reaches, written back in the column's form.
struct ColumnCase {
  int column;
  const char* stored;
  std::function<QString(const JobSettings&)> setting;
};

// Every column but the name, each with a text unlike the design default.
std::vector<ColumnCase> columnTable() {
  return {
      {col::PageHeight, "300", [](const JobSettings& s) { return s.pageHeightMm; }},
      {col::PageWidth, "200", [](const JobSettings& s) { return s.pageWidthMm; }},
      {col::ScaleWidth, "90", [](const JobSettings& s) { return s.scaleWidthPercent; }},
      {col::ScaleHeight, "80", [](const JobSettings& s) { return s.scaleHeightPercent; }},
      {col::OffsetVertical, "1.5", [](const JobSettings& s) { return s.offsetVerticalMm; }},
      {col::OffsetHorizontal, "-2", [](const JobSettings& s) { return s.offsetHorizontalMm; }},
      {col::Bleed, "3+2", [](const JobSettings& s) { return s.bleedMm; }},
      {col::ContactRows, "5", [](const JobSettings& s) { return s.contactRows; }},
      {col::ContactColumns, "2", [](const JobSettings& s) { return s.contactColumns; }},
      {col::Gutter, "4.5", [](const JobSettings& s) { return s.gutterMm; }},
      {col::MultiUpRows, "2", [](const JobSettings& s) { return s.multiUpRows; }},
      {col::MultiUpColumns, "3", [](const JobSettings& s) { return s.multiUpColumns; }},
      {col::PaperSizeName, "はがき", [](const JobSettings& s) { return s.paperSizeName; }},
      {col::PdfCrop, "6", [](const JobSettings& s) { return QString::number(s.pdfCrop); }},
      {col::CaptionPosition, "2", [](const JobSettings& s) { return QString::number(s.captionPosition); }},
      {col::SpreadBinding, "1", [](const JobSettings& s) { return QString::number(s.spreadBinding); }},
      {col::BookletKind, "3", [](const JobSettings& s) { return QString::number(s.bookletKind); }},
      {col::BookletBinding, "1", [](const JobSettings& s) { return QString::number(s.bookletBinding); }},
      {col::BleedOff, "1", [](const JobSettings& s) { return flag(s.bleedOff); }},
      {col::BleedOn, "0", [](const JobSettings& s) { return flag(s.bleedOn); }},
      {col::SinglePage, "0", [](const JobSettings& s) { return flag(s.singlePage); }},
      {col::ContactSheet, "1", [](const JobSettings& s) { return flag(s.contactSheet); }},
      {col::SpreadPages, "0", [](const JobSettings& s) { return flag(s.spreadPages); }},
      {col::ModeTab, "3", [](const JobSettings& s) { return QString::number(s.modeTab); }},
      {col::TransparentBackground, "1", [](const JobSettings& s) { return flag(s.transparentBackground); }},
      {col::FitCentre, "0", [](const JobSettings& s) { return flag(s.fitCentre); }},
      {col::FitFrame, "0", [](const JobSettings& s) { return flag(s.fitFrame); }},
      {col::FitProportional, "1", [](const JobSettings& s) { return flag(s.fitProportional); }},
      {col::FlowVertical, "0", [](const JobSettings& s) { return flag(s.flowVertical); }},
      {col::FlowHorizontal, "1", [](const JobSettings& s) { return flag(s.flowHorizontal); }},
      {col::CutAndStack, "1", [](const JobSettings& s) { return flag(s.cutAndStack); }},
      {col::StepRepeat, "0", [](const JobSettings& s) { return flag(s.stepRepeat); }},
      {col::MultiUpOneSided, "0", [](const JobSettings& s) { return flag(s.multiUpOneSided); }},
      {col::MultiUpTwoSided, "1", [](const JobSettings& s) { return flag(s.multiUpTwoSided); }},
      {col::TwoUpKind, "1", [](const JobSettings& s) { return QString::number(s.twoUpKind); }},
      {col::HeadDirection, "5", [](const JobSettings& s) { return QString::number(s.headDirection); }},
      {col::TwoUpGap, "6", [](const JobSettings& s) { return s.twoUpGapMm; }},
      {col::TwoUpOneSided, "0", [](const JobSettings& s) { return flag(s.twoUpOneSided); }},
      {col::CentreCut, "1", [](const JobSettings& s) { return flag(s.centreCut); }},
      {col::ExportPdf, "1", [](const JobSettings& s) { return flag(s.exportPdf); }},
      {41, "[プレス品質]", [](const JobSettings& s) { return s.outputSettings.presetName; }},
      {42, "/out/pdf", [](const JobSettings& s) { return s.outputSettings.pdfFolder; }},
      {43, "1", [](const JobSettings& s) { return s.outputSettings.askPdfFolder; }},
      {44, "/out/indd", [](const JobSettings& s) { return s.outputSettings.inddFolder; }},
      {45, "0", [](const JobSettings& s) { return s.outputSettings.askInddFolder; }},
      {46, "1", [](const JobSettings& s) { return s.outputSettings.noInddSave; }},
      {47, "ファイル名", [](const JobSettings& s) { return s.outputSettings.nameParts[0]; }},
      {48, "-", [](const JobSettings& s) { return s.outputSettings.nameParts[1]; }},
      {49, "年", [](const JobSettings& s) { return s.outputSettings.nameParts[2]; }},
      {50, "月", [](const JobSettings& s) { return s.outputSettings.nameParts[3]; }},
      {51, "日", [](const JobSettings& s) { return s.outputSettings.nameParts[4]; }},
      {52, "_", [](const JobSettings& s) { return s.outputSettings.nameParts[5]; }},
      {53, "時", [](const JobSettings& s) { return s.outputSettings.nameParts[6]; }},
      {54, "分", [](const JobSettings& s) { return s.outputSettings.nameParts[7]; }},
      {55, "秒", [](const JobSettings& s) { return s.outputSettings.nameParts[8]; }},
      {56, "-imposed", [](const JobSettings& s) { return s.outputSettings.nameParts[9]; }},
  };
}

Template sampleTemplate() {
  Template t;
  t.columns[col::Name] = QStringLiteral("朝刊");
  for (const ColumnCase& c : columnTable()) t.columns[size_t(c.column)] = QString::fromUtf8(c.stored);
  return t;
}

}  // namespace

TEST(TemplateConversion, TheTableCoversEveryColumnOnce) {
  std::vector<int> seen;
  for (const ColumnCase& c : columnTable()) seen.push_back(c.column);
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), size_t(Template::kColumnCount - 1));
  for (int k = 1; k < Template::kColumnCount; ++k) EXPECT_EQ(seen[size_t(k - 1)], k);
}

TEST(TemplateConversion, EveryColumnReachesItsSettingAndComesBack) {
  const Template t = sampleTemplate();
  const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
  for (const ColumnCase& c : columnTable()) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(c.setting(s).toStdString(), std::string(c.stored));
  }
  // Registering those settings under the name gives the template again.
  EXPECT_EQ(templateFromJob(QStringLiteral("朝刊"), s), t);
}

TEST(TemplateConversion, RegistrationWritesEverySettingInItsForm) {
  JobSettings s;  // the design defaults
  s.paperSizeName = QStringLiteral("A4");
  s.pageHeightMm = QStringLiteral("297");
  s.pageWidthMm = QStringLiteral("210");
  s.pdfCrop = -1;  // a popup without a chosen entry
  s.cellFrame = false;
  const Template t = templateFromJob(QStringLiteral("名称未設定"), s);
  const QStringList expected{
      "名称未設定", "297", "210", "100", "100", "0", "0", "3", "4", "3", "0", "1", "1",  // 0..12
      "A4", "-1", "0", "0", "0", "0",                                                 // 13..18
      "0", "1", "1", "0", "0", "0",                                                   // 19..24
      "0", "1", "0", "0", "1", "0", "0", "0", "1", "0",                               // 25..34
      "0", "0", "0", "1", "0", "0",                                                   // 35..40
  };
  for (int k = 0; k <= 40; ++k) EXPECT_EQ(t.columns[size_t(k)], expected[k]) << k;
  // The output settings are written also with the export switch off: all
  // empty while none have been made.
  for (int k = 41; k < Template::kColumnCount; ++k) EXPECT_TRUE(t.columns[size_t(k)].isEmpty()) << k;
}

// An odd text in a column -> what the setting becomes, and the column's text
// when the setting is registered again.
TEST(TemplateConversion, OddTextsReadAsTheLoadReadsThem) {
  struct Case {
    int column;
    const char* stored;
    const char* reached;
    const char* registered;
  };
  const ColumnCase* byColumn[Template::kColumnCount] = {};
  const std::vector<ColumnCase> table = columnTable();
  for (const ColumnCase& c : table) byColumn[c.column] = &c;
  const Case cases[] = {
      {col::PdfCrop, "2.9", "2", "2"},
      {col::ModeTab, "2.9", "2", "2"},
      {col::HeadDirection, "-1", "-1", "-1"},
      {col::CaptionPosition, "abc", "0", "0"},
      {col::BookletKind, "", "0", "0"},
      {col::TwoUpKind, "3rows", "3", "3"},
      {col::SpreadBinding, "99999999999", "-1", "-1"},
      {col::TransparentBackground, "true", "0", "0"},
      {col::CentreCut, " 1", "0", "0"},
      {col::BleedOn, "", "0", "0"},
      {col::FitCentre, "01", "0", "0"},
      {col::PaperSizeName, "a4", "a4", "a4"},  // the window chooses "A4" for it
      {col::Bleed, " 3 mm", " 3 mm", " 3 mm"},
      {col::TwoUpGap, "2*3", "2*3", "2*3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.stored);
    Template t = sampleTemplate();
    t.columns[size_t(c.column)] = QString::fromUtf8(c.stored);
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(byColumn[c.column]->setting(s).toStdString(), std::string(c.reached));
    EXPECT_EQ(templateFromJob(t.name(), s).columns[size_t(c.column)].toStdString(), std::string(c.registered));
  }
}

TEST(TemplateConversion, FlagsAreOnOnlyForTheTextOne) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}, {"1 ", false}, {"01", false}, {"１", false},
  };
  for (const auto& [text, on] : cases) EXPECT_EQ(templateFlagOn(QString::fromUtf8(text)), on) << text;
}

TEST(TemplateConversion, IndexesAreTheLeadingNumberTruncated) {
  const std::pair<const char*, int> cases[] = {
      {"0", 0},    {"3", 3},   {"2.9", 2}, {"-1", -1}, {"-1.7", -1}, {"abc", 0}, {"", 0},
      {"6rows", 6}, {" 4", 4}, {"1e1", 10}, {"99999999999", -1}, {"-99999999999", -1},
  };
  for (const auto& [text, index] : cases) EXPECT_EQ(templateIndex(QString::fromUtf8(text)), index) << text;
}

TEST(TemplateConversion, TwoUpTwoSidedIsTheOppositeOfColumn38) {
  for (const char* text : {"1", "0", "", "yes"}) {
    Template t = sampleTemplate();
    t.columns[col::TwoUpOneSided] = QString::fromUtf8(text);
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(s.twoUpTwoSided, !s.twoUpOneSided) << text;
    EXPECT_EQ(s.twoUpOneSided, std::string(text) == "1") << text;
  }
}

// Column 40 -> the output settings: the template's with "1", the current
// ones otherwise.
TEST(TemplateConversion, OnlyAnExportTemplateLoadsItsOutputSettings) {
  JobSettings current;
  current.outputSettings.presetName = QStringLiteral("[高品質印刷]");
  current.outputSettings.pdfFolder = QStringLiteral("/entered");
  for (const char* text : {"1", "0", "", "true"}) {
    Template t = sampleTemplate();
    t.columns[col::ExportPdf] = QString::fromUtf8(text);
    const JobSettings s = jobSettingsFromTemplate(t, current);
    const bool loads = std::string(text) == "1";
    EXPECT_EQ(s.exportPdf, loads) << text;
    EXPECT_EQ(s.outputSettings.presetName, loads ? QStringLiteral("[プレス品質]") : QStringLiteral("[高品質印刷]"))
        << text;
    EXPECT_EQ(s.outputSettings.pdfFolder, loads ? QStringLiteral("/out/pdf") : QStringLiteral("/entered")) << text;
  }
}

TEST(TemplateConversion, WhatATemplateDoesNotHoldComesFromTheCurrentSettings) {
  for (bool frame : {true, false}) {
    JobSettings current;
    current.cellFrame = frame;
    EXPECT_EQ(jobSettingsFromTemplate(sampleTemplate(), current).cellFrame, frame);
  }
}

// A template of an older file with fewer than 57 items: empty texts, flags
// off, indexes 0, and the output settings kept.
TEST(TemplateConversion, EmptyColumnsApplyAsEmptyTexts) {
  Template t;
  t.columns[col::Name] = QStringLiteral("old");
  JobSettings current;
  current.outputSettings.presetName = QStringLiteral("[高品質印刷]");
  const JobSettings s = jobSettingsFromTemplate(t, current);
  EXPECT_TRUE(s.pageHeightMm.isEmpty());
  EXPECT_TRUE(s.bleedMm.isEmpty());
  EXPECT_TRUE(s.paperSizeName.isEmpty());
  EXPECT_EQ(s.pdfCrop, 0);
  EXPECT_EQ(s.modeTab, 0);
  EXPECT_FALSE(s.bleedOn || s.singlePage || s.fitCentre || s.flowVertical || s.multiUpOneSided);
  EXPECT_FALSE(s.twoUpOneSided);
  EXPECT_TRUE(s.twoUpTwoSided);
  EXPECT_FALSE(s.exportPdf);
  EXPECT_EQ(s.outputSettings.presetName, QStringLiteral("[高品質印刷]"));
}

// Fit flags -> whether the scale and offset fields apply.
TEST(TemplateConversion, TheFitFlagsDecideWhichFieldsApply) {
  struct Case {
    const char* centre;
    const char* frame;
    const char* proportional;
    bool scales;
    bool offsets;
  };
  const Case cases[] = {
      {"1", "0", "0", true, false},  {"0", "1", "0", false, false}, {"0", "0", "1", false, false},
      {"1", "1", "0", true, false},  {"0", "0", "0", true, true},
  };
  for (const Case& c : cases) {
    Template t = sampleTemplate();
    t.columns[col::FitCentre] = QString::fromUtf8(c.centre);
    t.columns[col::FitFrame] = QString::fromUtf8(c.frame);
    t.columns[col::FitProportional] = QString::fromUtf8(c.proportional);
    JobSettings current;
    current.scaleFieldsEnabled = !c.scales;
    current.offsetFieldsEnabled = !c.offsets;
    const JobSettings s = jobSettingsFromTemplate(t, current);
    EXPECT_EQ(s.scaleFieldsEnabled, c.scales) << c.centre << c.frame << c.proportional;
    EXPECT_EQ(s.offsetFieldsEnabled, c.offsets) << c.centre << c.frame << c.proportional;
  }
}

// Flags of columns 29..33 -> the multi-up order a load ends with: the toggle
// rule with the first toggle on as sender; none on empties the label.
TEST(TemplateConversion, MultiUpOrderAfterALoad) {
  const std::pair<std::array<const char*, 5>, const char*> cases[] = {
      {{"1", "0", "0", "0", "1"}, "垂直展開片面"},
      {{"1", "0", "0", "0", "0"}, "垂直展開両面"},
      {{"0", "1", "0", "0", "1"}, "水平展開片面"},
      {{"0", "0", "1", "0", "0"}, "垂直展開串刺し両面"},  // 串刺し alone revives 垂直展開
      {{"0", "0", "0", "1", "1"}, "リピート"},
      {{"0", "1", "1", "1", "1"}, "水平展開串刺し片面"},  // the first that is on decides
      {{"0", "0", "0", "0", "1"}, ""},
      {{"true", "", "x", "0", "1"}, ""},
  };
  for (const auto& [flags, label] : cases) {
    Template t = sampleTemplate();
    for (int i = 0; i < 5; ++i) t.columns[size_t(col::FlowVertical + i)] = QString::fromUtf8(flags[size_t(i)]);
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    const MultiUpToggles toggles{s.flowVertical, s.flowHorizontal, s.cutAndStack, s.stepRepeat};
    const MultiUpOutcome outcome =
        applyMultiUpToggles(toggles, s.multiUpOneSided, firstMultiUpToggleOn(toggles));
    EXPECT_EQ(outcome.orderLabel.value_or(QString()), QString::fromUtf8(label)) << label;
  }
}
