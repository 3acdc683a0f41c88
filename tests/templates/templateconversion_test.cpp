// The conversion between a template's 57 columns and the job: every column
// to its setting and back, the binding table that both directions loop over,
// templates that come back as they were stored (odd ones as a load and a
// registration leave them), the readings of flags and indexes with odd texts,
// the output settings that only an export template loads, what a template
// does not hold, and the multi-up order a load ends with.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <set>

#include "common/settingrules.h"
#include "templates/templateconversion.h"

using namespace plakato;
namespace col = plakato::templatecolumn;

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
template <typename Row>
QString row(const std::optional<Row>& chosen) {
  return QString::number(chosen ? int(*chosen) : -1);
}

// One column: the text it holds in the sample template, and the setting it
// reaches, written in the column's form.
struct ColumnCase {
  int column;
  const char* stored;
  std::function<QString(const JobSettings&)> setting;
};

// Every column but the name, each with a text unlike the design default.
std::vector<ColumnCase> columnTable() {
  using S = const JobSettings&;
  return {
      {col::PageHeight, "300", [](S s) { return s.pageHeightMm; }},
      {col::PageWidth, "200", [](S s) { return s.pageWidthMm; }},
      {col::ScaleWidth, "90", [](S s) { return s.scaleWidthPercent; }},
      {col::ScaleHeight, "80", [](S s) { return s.scaleHeightPercent; }},
      {col::OffsetVertical, "1.5", [](S s) { return s.offsetVerticalMm; }},
      {col::OffsetHorizontal, "-2", [](S s) { return s.offsetHorizontalMm; }},
      {col::Bleed, "3+2", [](S s) { return s.bleedMm; }},
      {col::ContactRows, "5", [](S s) { return s.contactRows; }},
      {col::ContactColumns, "2", [](S s) { return s.contactColumns; }},
      {col::Gutter, "4.5", [](S s) { return s.gutterMm; }},
      {col::MultiUpRows, "2", [](S s) { return s.multiUpRows; }},
      {col::MultiUpColumns, "3", [](S s) { return s.multiUpColumns; }},
      {col::PaperSizeName, "はがき", [](S s) { return s.paperSizeName; }},
      {col::PdfCrop, "6", [](S s) { return row(s.pdfCrop); }},
      {col::CaptionPosition, "2", [](S s) { return row(s.captionPosition); }},
      {col::SpreadBinding, "1", [](S s) { return row(s.spreadBinding); }},
      {col::BookletKind, "3", [](S s) { return row(s.bookletKind); }},
      {col::BookletBinding, "1", [](S s) { return row(s.bookletBinding); }},
      {col::BleedOff, "1", [](S s) { return flag(s.bleed == Bleed::Off); }},
      {col::BleedOn, "0", [](S s) { return flag(s.bleed == Bleed::On); }},
      {col::SinglePage, "0", [](S s) { return flag(s.pasteKind == PasteKind::SinglePage); }},
      {col::ContactSheet, "1", [](S s) { return flag(s.pasteKind == PasteKind::ContactSheet); }},
      {col::SpreadPages, "0", [](S s) { return flag(s.pasteKind == PasteKind::Spreads); }},
      {col::ModeTab, "3", [](S s) { return QString::number(int(s.mode)); }},
      {col::TransparentBackground, "1", [](S s) { return flag(s.transparentBackground); }},
      {col::FitCentre, "0", [](S s) { return flag(s.fit.testFlag(FitButton::Centre)); }},
      {col::FitFrame, "0", [](S s) { return flag(s.fit.testFlag(FitButton::Frame)); }},
      {col::FitProportional, "1", [](S s) { return flag(s.fit.testFlag(FitButton::Proportional)); }},
      {col::FlowVertical, "0", [](S s) { return flag(s.multiUpOrder == MultiUpOrder::Vertical); }},
      {col::FlowHorizontal, "1", [](S s) { return flag(s.multiUpOrder == MultiUpOrder::Horizontal); }},
      {col::CutAndStack, "1", [](S s) { return flag(s.cutAndStack); }},
      {col::StepRepeat, "0", [](S s) { return flag(s.multiUpOrder == MultiUpOrder::Repeat); }},
      {col::MultiUpOneSided, "0", [](S s) { return flag(s.multiUpSides == Sides::OneSided); }},
      {col::MultiUpTwoSided, "1", [](S s) { return flag(s.multiUpSides == Sides::TwoSided); }},
      {col::TwoUpKind, "1", [](S s) { return row(s.twoUpKind); }},
      {col::HeadDirection, "5", [](S s) { return row(s.headDirection); }},
      {col::TwoUpGap, "6", [](S s) { return s.twoUpGapMm; }},
      {col::TwoUpOneSided, "0", [](S s) { return flag(s.twoUpSides == Sides::OneSided); }},
      {col::CentreCut, "1", [](S s) { return flag(s.centreCut); }},
      {col::ExportPdf, "1", [](S s) { return flag(s.exportPdf); }},
      {41, "[プレス品質]", [](S s) { return s.outputSettings.presetName; }},
      {42, "/out/pdf", [](S s) { return s.outputSettings.pdfFolder; }},
      {43, "1", [](S s) { return s.outputSettings.askPdfFolder; }},
      {44, "/out/indd", [](S s) { return s.outputSettings.inddFolder; }},
      {45, "0", [](S s) { return s.outputSettings.askInddFolder; }},
      {46, "1", [](S s) { return s.outputSettings.noInddSave; }},
      {47, "ファイル名", [](S s) { return s.outputSettings.nameParts[0]; }},
      {48, "-", [](S s) { return s.outputSettings.nameParts[1]; }},
      {49, "年", [](S s) { return s.outputSettings.nameParts[2]; }},
      {50, "月", [](S s) { return s.outputSettings.nameParts[3]; }},
      {51, "日", [](S s) { return s.outputSettings.nameParts[4]; }},
      {52, "_", [](S s) { return s.outputSettings.nameParts[5]; }},
      {53, "時", [](S s) { return s.outputSettings.nameParts[6]; }},
      {54, "分", [](S s) { return s.outputSettings.nameParts[7]; }},
      {55, "秒", [](S s) { return s.outputSettings.nameParts[8]; }},
      {56, "-imposed", [](S s) { return s.outputSettings.nameParts[9]; }},
  };
}

Template sampleTemplate() {
  Template t;
  t.columns[col::Name] = QStringLiteral("朝刊");
  for (const ColumnCase& c : columnTable()) t.columns[size_t(c.column)] = QString::fromUtf8(c.stored);
  return t;
}

// The template that a load of t over the design defaults and a registration
// under its name give.
Template roundTrip(const Template& t) { return templateFromJob(t.name(), jobSettingsFromTemplate(t, JobSettings{})); }

}  // namespace

TEST(TemplateConversion, TheTableCoversEveryColumnOnce) {
  std::vector<int> seen;
  for (const ColumnCase& c : columnTable()) seen.push_back(c.column);
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), size_t(Template::kColumnCount - 1));
  for (int k = 1; k < Template::kColumnCount; ++k) EXPECT_EQ(seen[size_t(k - 1)], k);
}

// The binding table stores every column but the name exactly once, in column
// order, each under an item name; the settings without a column of their own
// (the opposite side button, the cell frame) store nothing, and every row
// with a control names a different one.
TEST(SettingBindings, OneStoredRowPerColumnInOrder) {
  std::vector<int> stored;
  std::set<std::string> controls;
  int previous = 0;
  for (const SettingBinding& b : settingBindings()) {
    ASSERT_TRUE(b.store && b.load);
    if (b.control) {
      EXPECT_TRUE(controls.insert(b.control).second) << b.control;
    }
    if (b.column == kNoColumn || b.form == StoredForm::Opposite) {
      EXPECT_EQ(b.item, nullptr);
      continue;
    }
    EXPECT_GT(b.column, previous);
    previous = b.column;
    stored.push_back(b.column);
    EXPECT_NE(b.item, nullptr) << b.column;
    EXPECT_EQ(b.control == nullptr, b.form == StoredForm::Output) << b.column;
    EXPECT_EQ(b.choices > 0, b.form == StoredForm::Index) << b.column;
  }
  ASSERT_EQ(stored.size(), size_t(Template::kColumnCount - 1));
  for (int k = 1; k < Template::kColumnCount; ++k) EXPECT_EQ(stored[size_t(k - 1)], k);
}

TEST(SettingBindings, ItemNamesOfTheTemplateFile) {
  const auto& names = templateItemNames();
  EXPECT_EQ(names[col::Name], QStringLiteral("Name"));
  EXPECT_EQ(names[col::PageHeight], QStringLiteral("TextField1"));
  EXPECT_EQ(names[col::MultiUpColumns], QStringLiteral("TextField12"));
  EXPECT_EQ(names[col::PaperSizeName], QStringLiteral("PopupMenu1"));
  EXPECT_EQ(names[col::BookletBinding], QStringLiteral("PopupMenu6"));
  EXPECT_EQ(names[col::SpreadPages], QStringLiteral("RadioButton5"));
  EXPECT_EQ(names[col::ModeTab], QStringLiteral("TabPanel1"));
  EXPECT_EQ(names[col::FitProportional], QStringLiteral("BevelButton13"));
  EXPECT_EQ(names[col::FlowVertical], QStringLiteral("BevelButton15"));
  EXPECT_EQ(names[col::StepRepeat], QStringLiteral("BevelButton18"));
  EXPECT_EQ(names[col::HeadDirection], QStringLiteral("PopupMenu8"));
  EXPECT_EQ(names[col::TwoUpGap], QStringLiteral("TextField13"));
  EXPECT_EQ(names[col::TwoUpOneSided], QStringLiteral("RadioButton8"));
  EXPECT_EQ(names[col::ExportPdf], QStringLiteral("CheckBox5"));
  EXPECT_EQ(names[41], QStringLiteral("Window6. PopupMenu1"));
  EXPECT_EQ(names[46], QStringLiteral("Window6.CheckBox3"));
  EXPECT_EQ(names[56], QStringLiteral("Window6.ComboBox1(9)"));
  for (const QString& name : names) EXPECT_FALSE(name.isEmpty());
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
  s.pdfCrop = std::nullopt;  // a popup without a chosen entry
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

// Templates through a load and a registration: one the program registers
// comes back text for text; in an odd one each column comes back as the
// setting it loads as, so no stored setting is lost. Each case changes the
// sample (an export template with every column set) in the columns given.
TEST(TemplateConversion, TemplatesComeBackAsTheyWereStored) {
  struct Change {
    int column;
    const char* stored;
    const char* registered;  // nullptr: the stored text again
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
  };
  const Case cases[] = {
      {"the sample", {}},
      {"design defaults",
       {{col::PdfCrop, "3", nullptr}, {col::CaptionPosition, "0", nullptr}, {col::BookletKind, "0", nullptr},
        {col::BleedOff, "0", nullptr}, {col::BleedOn, "1", nullptr}, {col::SinglePage, "1", nullptr},
        {col::ContactSheet, "0", nullptr}, {col::ModeTab, "0", nullptr}, {col::FitCentre, "1", nullptr},
        {col::FitProportional, "0", nullptr}, {col::FlowVertical, "1", nullptr},
        {col::FlowHorizontal, "0", nullptr}, {col::CutAndStack, "0", nullptr}}},
      {"every popup on its last row",
       {{col::PdfCrop, "6", nullptr}, {col::CaptionPosition, "2", nullptr}, {col::SpreadBinding, "1", nullptr},
        {col::BookletKind, "3", nullptr}, {col::BookletBinding, "1", nullptr}, {col::TwoUpKind, "1", nullptr},
        {col::HeadDirection, "5", nullptr}}},
      {"popups without a row", {{col::PdfCrop, "-1", nullptr}, {col::HeadDirection, "-1", nullptr}}},
      {"rows the popups lack choose none",
       {{col::PdfCrop, "7", "-1"}, {col::HeadDirection, "9", "-1"}, {col::CaptionPosition, "3", "-1"},
        {col::SpreadBinding, "99999999999", "-1"}, {col::BookletKind, "-2", "-1"}}},
      {"index texts read as their leading number",
       {{col::PdfCrop, "2.9", "2"}, {col::TwoUpKind, "1rows", "1"}, {col::BookletKind, "abc", "0"},
        {col::HeadDirection, "", "0"}}},
      {"a tab the tabs lack leaves the mode", {{col::ModeTab, "7", "0"}}},
      {"texts with units, expressions and blanks stay",
       {{col::Bleed, "12mm", nullptr}, {col::PageWidth, "210 mm", nullptr}, {col::ScaleWidth, "100+200", nullptr},
        {col::OffsetVertical, " 3 ", nullptr}, {col::TwoUpGap, "2*3", nullptr}, {col::Gutter, "abc", nullptr}}},
      {"empty fields stay empty",
       {{col::PageHeight, "", nullptr}, {col::Bleed, "", nullptr}, {col::MultiUpRows, "", nullptr},
        {col::PaperSizeName, "", nullptr}, {col::TwoUpGap, "", nullptr}, {47, "", nullptr}}},
      {"both bleed buttons on: the last", {{col::BleedOff, "1", "0"}, {col::BleedOn, "1", nullptr}}},
      {"neither bleed button on: none", {{col::BleedOff, "0", nullptr}, {col::BleedOn, "0", nullptr}}},
      {"two paste kinds on: the last",
       {{col::SinglePage, "1", "0"}, {col::ContactSheet, "1", "0"}, {col::SpreadPages, "1", nullptr}}},
      {"no paste kind on: none",
       {{col::SinglePage, "0", nullptr}, {col::ContactSheet, "0", nullptr}, {col::SpreadPages, "0", nullptr}}},
      {"neither side on: none", {{col::MultiUpOneSided, "0", nullptr}, {col::MultiUpTwoSided, "0", nullptr}}},
      {"both sides on: the last", {{col::MultiUpOneSided, "1", "0"}, {col::MultiUpTwoSided, "1", nullptr}}},
      {"two fit buttons on stay on", {{col::FitCentre, "1", nullptr}, {col::FitProportional, "1", nullptr}}},
      {"every fit button on", {{col::FitCentre, "1", nullptr}, {col::FitFrame, "1", nullptr}}},
      {"no fit button on", {{col::FitProportional, "0", nullptr}}},
      {"both flows on: the first",
       {{col::FlowVertical, "1", nullptr}, {col::FlowHorizontal, "1", "0"}, {col::CutAndStack, "0", nullptr}}},
      {"no multi-up toggle on", {{col::FlowHorizontal, "0", nullptr}, {col::CutAndStack, "0", nullptr}}},
      {"cut-and-stack alone revives vertical", {{col::FlowHorizontal, "0", nullptr}, {col::FlowVertical, "0", "1"}}},
      {"flags other than 1 are off",
       {{col::TransparentBackground, "true", "0"}, {col::CentreCut, " 1", "0"}, {col::FitProportional, "01", "0"}}},
      {"two-up one-sided", {{col::TwoUpOneSided, "1", nullptr}}},
      {"an export template with empty output settings",
       {{41, "", nullptr}, {42, "", nullptr}, {56, "", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Template stored = sampleTemplate();
    Template expected = stored;
    for (const Change& change : c.changes) {
      stored.columns[size_t(change.column)] = QString::fromUtf8(change.stored);
      expected.columns[size_t(change.column)] = QString::fromUtf8(change.registered ? change.registered : change.stored);
    }
    const Template back = roundTrip(stored);
    for (int k = 0; k < Template::kColumnCount; ++k) {
      EXPECT_EQ(back.columns[size_t(k)].toStdString(), expected.columns[size_t(k)].toStdString()) << "column " << k;
    }
    // Once registered, a template comes back unchanged.
    EXPECT_EQ(roundTrip(back), back);
  }
}

// An odd text in a column -> what the setting becomes.
TEST(TemplateConversion, OddTextsReadAsTheLoadReadsThem) {
  struct Case {
    int column;
    const char* stored;
    const char* reached;
  };
  const ColumnCase* byColumn[Template::kColumnCount] = {};
  const std::vector<ColumnCase> table = columnTable();
  for (const ColumnCase& c : table) byColumn[c.column] = &c;
  const Case cases[] = {
      {col::PdfCrop, "2.9", "2"},
      {col::ModeTab, "2.9", "2"},
      {col::HeadDirection, "-1", "-1"},
      {col::CaptionPosition, "abc", "0"},
      {col::BookletKind, "", "0"},
      {col::TwoUpKind, "3rows", "-1"},        // a row the popup lacks
      {col::SpreadBinding, "99999999999", "-1"},
      {col::ModeTab, "-1", "0"},              // a tab the tabs lack: the mode as it was
      {col::TransparentBackground, "true", "0"},
      {col::CentreCut, " 1", "0"},
      {col::FitCentre, "01", "0"},
      {col::PaperSizeName, "a4", "a4"},  // the workspace matches it with its sizes
      {col::Bleed, " 3 mm", " 3 mm"},
      {col::TwoUpGap, "2*3", "2*3"},     // the workspace evaluates it as its field does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.stored);
    Template t = sampleTemplate();
    t.columns[size_t(c.column)] = QString::fromUtf8(c.stored);
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(byColumn[c.column]->setting(s).toStdString(), std::string(c.reached));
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
    for (const Sides before : {Sides::OneSided, Sides::TwoSided}) {
      Template t = sampleTemplate();
      t.columns[col::TwoUpOneSided] = QString::fromUtf8(text);
      JobSettings current;
      current.twoUpSides = before;
      const JobSettings s = jobSettingsFromTemplate(t, current);
      EXPECT_EQ(s.twoUpSides, std::string(text) == "1" ? Sides::OneSided : Sides::TwoSided) << text;
    }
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
// off (radio groups with no button on, the two-up sides on 両面), popup rows
// 0, and the output settings kept.
TEST(TemplateConversion, EmptyColumnsApplyAsEmptyTexts) {
  Template t;
  t.columns[col::Name] = QStringLiteral("old");
  JobSettings current;
  current.outputSettings.presetName = QStringLiteral("[高品質印刷]");
  current.bleed = Bleed::Off;
  current.pasteKind = PasteKind::Spreads;
  current.mode = Mode::TwoUp;
  const JobSettings s = jobSettingsFromTemplate(t, current);
  EXPECT_TRUE(s.pageHeightMm.isEmpty());
  EXPECT_TRUE(s.bleedMm.isEmpty());
  EXPECT_TRUE(s.paperSizeName.isEmpty());
  EXPECT_EQ(s.pdfCrop, PdfCrop::VisibleLayers);
  EXPECT_EQ(s.mode, Mode::Paste);
  EXPECT_EQ(s.bleed, std::nullopt);
  EXPECT_EQ(s.pasteKind, std::nullopt);
  EXPECT_EQ(s.multiUpSides, std::nullopt);
  EXPECT_FALSE(s.fit);
  EXPECT_EQ(s.multiUpOrder, MultiUpOrder::None);
  EXPECT_EQ(s.twoUpSides, Sides::TwoSided);
  EXPECT_FALSE(s.exportPdf);
  EXPECT_EQ(s.outputSettings.presetName, QStringLiteral("[高品質印刷]"));
}

// The columns of a radio group, written in column order, each button on or
// off by its flag: the group ends with the last button on, or with none when
// every column is off, whatever the group held before.
TEST(TemplateConversion, RadioGroupsEndAsTheirColumnsLeaveThem) {
  struct Case {
    std::vector<const char*> flags;
    int on;  // index of the button on, -1 for none
  };
  const Case cases[] = {
      {{"0", "0"}, -1}, {{"1", "0"}, 0}, {{"0", "1"}, 1}, {{"1", "1"}, 1}, {{"", "x"}, -1},
      {{"0", "0", "0"}, -1}, {{"0", "1", "0"}, 1}, {{"1", "0", "1"}, 2},
  };
  const auto pick = [](const auto& value, const auto& choices) {
    for (size_t i = 0; i < choices.size(); ++i) {
      if (value == choices[i]) return int(i);
    }
    return -1;
  };
  for (const Case& c : cases) {
    for (int before = 0; before < int(c.flags.size()); ++before) {
      Template t = sampleTemplate();
      JobSettings current;
      const std::string where = std::to_string(c.flags.size()) + " buttons, " + std::to_string(c.on) + " on, " +
                                std::to_string(before) + " before";
      if (c.flags.size() == 2) {
        const std::array<int, 2> bleed{col::BleedOff, col::BleedOn};
        const std::array<int, 2> sides{col::MultiUpOneSided, col::MultiUpTwoSided};
        for (size_t k = 0; k < 2; ++k) {
          t.columns[size_t(bleed[k])] = QString::fromUtf8(c.flags[k]);
          t.columns[size_t(sides[k])] = QString::fromUtf8(c.flags[k]);
        }
        current.bleed = before == 0 ? Bleed::Off : Bleed::On;
        current.multiUpSides = before == 0 ? Sides::OneSided : Sides::TwoSided;
        const JobSettings s = jobSettingsFromTemplate(t, current);
        EXPECT_EQ(pick(s.bleed, std::array<std::optional<Bleed>, 2>{Bleed::Off, Bleed::On}), c.on) << where;
        EXPECT_EQ(pick(s.multiUpSides, std::array<std::optional<Sides>, 2>{Sides::OneSided, Sides::TwoSided}), c.on)
            << where;
      } else {
        for (size_t k = 0; k < 3; ++k) t.columns[size_t(col::SinglePage) + k] = QString::fromUtf8(c.flags[k]);
        const std::array<std::optional<PasteKind>, 3> kinds{PasteKind::SinglePage, PasteKind::ContactSheet,
                                                            PasteKind::Spreads};
        current.pasteKind = kinds[size_t(before)];
        EXPECT_EQ(pick(jobSettingsFromTemplate(t, current).pasteKind, kinds), c.on) << where;
      }
    }
  }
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
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(s.scaleFieldsApply(), c.scales) << c.centre << c.frame << c.proportional;
    EXPECT_EQ(s.offsetFieldsApply(), c.offsets) << c.centre << c.frame << c.proportional;
  }
}

// Flags of columns 29..33 -> the multi-up order a load ends with: as the
// toggle rule leaves it with the first toggle on as sender; none on: no order.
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
    t.columns[col::MultiUpTwoSided] = flag(t.columns[col::MultiUpOneSided] != QLatin1String("1"));
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(multiUpView(s.multiUpOrder, s.cutAndStack, s.multiUpSides).orderLabel,
              QString::fromUtf8(label))
        << label;
  }
}

// Every combination of the four multi-up flags loads as the toggle rule
// settles them with the first toggle on as its sender.
TEST(TemplateConversion, MultiUpTogglesLoadAsTheirRuleSettlesThem) {
  for (int bits = 0; bits < 16; ++bits) {
    const MultiUpToggles stored{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    Template t = sampleTemplate();
    t.columns[col::FlowVertical] = flag(stored.flowVertical);
    t.columns[col::FlowHorizontal] = flag(stored.flowHorizontal);
    t.columns[col::CutAndStack] = flag(stored.cutAndStack);
    t.columns[col::StepRepeat] = flag(stored.stepRepeat);
    const MultiUpToggles settled = applyMultiUpToggles(stored, Sides::OneSided, firstMultiUpToggleOn(stored)).toggles;
    const JobSettings s = jobSettingsFromTemplate(t, JobSettings{});
    EXPECT_EQ(multiUpToggles(s.multiUpOrder, s.cutAndStack), settled) << bits;
  }
}
