/*
 * Builds the table that ties each job setting to its template column, item name, stored form and
 * main-window control. Small templates turn a JobSettings member pointer into a store and load
 * pair of capture-free lambdas, which convert to the plain function pointers of SettingBinding.
 * makeBindings lists the rows in column order, and that order is also the load order, so rows that
 * read other settings (the output settings, the multi-up toggles) depend on it. settingBindings
 * and templateItemNames build their tables on the first call and return the same tables after
 * that.
 */
#include "templates/templatecolumns.h"

#include <limits>
#include <optional>
#include <type_traits>

#include "common/numbers.h"

namespace plakato {

bool templateFlagOn(const QString& text) { return text == QLatin1String("1"); }

int templateIndex(const QString& text) {
  const std::int64_t value = readInteger(text);
  // The value is range-checked before it is narrowed to int, so an out-of-range number becomes -1
  // (no row) instead of wrapping into a valid-looking index.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
  return int(value);
}

namespace {

namespace col = templatecolumn;

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The rows of each form. Member is a pointer to the JobSettings member.

template <auto Member>
SettingBinding text(int column, const char* item, const char* control, StoredForm form = StoredForm::Text) {
  // Member is a template argument, not a captured value, so both lambdas capture nothing and
  // convert to function pointers.
  return {column, item, form, control, 0, [](const JobSettings& s) { return s.*Member; },
          [](JobSettings& s, const QString& t) { s.*Member = t; }};
}

// A popup of `rows` rows whose member is std::optional of the rows' enumeration.
template <auto Member, int Rows>
SettingBinding popup(int column, const char* item, const char* control) {
  return {column, item, StoredForm::Index, control, Rows,
          [](const JobSettings& s) {
            const auto& row = s.*Member;
            // An empty optional is stored as "-1"; otherwise the enumerator's integer value, so a
            // pdfCrop on row 3 stores "3".
            return QString::number(row ? int(*row) : -1);
          },
          [](JobSettings& s, const QString& t) {
            using Row = typename std::remove_reference_t<decltype(s.*Member)>::value_type;
            const int i = templateIndex(t);
            // Only 0..Rows-1 become a row; with Rows 7, "7" or "-1" gives nullopt, and "2.9" reads
            // as 2 and chooses row 2.
            s.*Member = i >= 0 && i < Rows ? std::optional<Row>(Row(i)) : std::nullopt;
          }};
}

template <auto Member>
SettingBinding checkBox(int column, const char* item, const char* control) {
  return {column, item, StoredForm::Flag, control, 0, [](const JobSettings& s) { return flagText(s.*Member); },
          [](JobSettings& s, const QString& t) { s.*Member = templateFlagOn(t); }};
}

// Tells radio() whether a member can be left with no choice; for a plain enumeration, turning a
// button off changes nothing.
template <typename T>
constexpr bool isOptional = false;
template <typename T>
constexpr bool isOptional<std::optional<T>> = true;

// The radio button of Member's choice Choice. Turned on it chooses its
// button; turned off while its button is the one on, it leaves its group with
// none on, when the group may have none (Member is optional).
template <auto Member, auto Choice>
SettingBinding radio(int column, const char* item, const char* control, StoredForm form = StoredForm::Flag) {
  // Store compares the member with Choice, so an empty optional stores "0" for every button of the
  // group.
  return {column, item, form, control, 0, [](const JobSettings& s) { return flagText(s.*Member == Choice); },
          [](JobSettings& s, const QString& t) {
            if (templateFlagOn(t)) {
              s.*Member = Choice;
            } else if constexpr (isOptional<std::remove_reference_t<decltype(s.*Member)>>) {
              // Clears only when this button is the chosen one, so an off flag for another button
              // never undoes a choice made by an earlier row.
              if (s.*Member == Choice) s.*Member = std::nullopt;
            }
          }};
}

template <FitButton Button>
SettingBinding fitToggle(int column, const char* item, const char* control) {
  // Each fit toggle sets or clears only its own bit, so the three columns load independently of
  // each other.
  return {column, item, StoredForm::Flag, control, 0,
          [](const JobSettings& s) { return flagText(s.fit.testFlag(Button)); },
          [](JobSettings& s, const QString& t) { s.fit.setFlag(Button, templateFlagOn(t)); }};
}

template <int Field>
SettingBinding output(const char* item) {
  // The column is 41 plus Field. Store indexes toList() directly, which assumes the list has all
  // sixteen entries.
  return {col::OutputSettingsFirst + Field, item, StoredForm::Output, nullptr, 0,
          [](const JobSettings& s) { return s.outputSettings.toList()[Field]; },
          [](JobSettings& s, const QString& t) {
            // Output rows come after the ExportPdf row (column 40), so this reads the export flag
            // that was just loaded from the same template.
            if (!s.exportPdf) return;
            QStringList fields = s.outputSettings.toList();
            fields[Field] = t;
            // One field is replaced and the whole OutputSettings is rebuilt through fromList, so
            // the other fifteen keep their current values.
            s.outputSettings = OutputSettings::fromList(fields);
          }};
}

// The rows run in this order when a template is loaded, so keep them in column order when adding a
// setting.
std::vector<SettingBinding> makeBindings() {
  using S = JobSettings;
  std::vector<SettingBinding> rows = {
      text<&S::pageHeightMm>(col::PageHeight, "TextField1", "heightField"),
      text<&S::pageWidthMm>(col::PageWidth, "TextField2", "widthField"),
      text<&S::scaleWidthPercent>(col::ScaleWidth, "TextField3", "scaleWidthField"),
      text<&S::scaleHeightPercent>(col::ScaleHeight, "TextField4", "scaleHeightField"),
      text<&S::offsetVerticalMm>(col::OffsetVertical, "TextField5", "offsetVerticalField"),
      text<&S::offsetHorizontalMm>(col::OffsetHorizontal, "TextField6", "offsetHorizontalField"),
      text<&S::bleedMm>(col::Bleed, "TextField7", "bleedField"),
      text<&S::contactRows>(col::ContactRows, "TextField8", "contactRowsField"),
      text<&S::contactColumns>(col::ContactColumns, "TextField9", "contactColumnsField"),
      text<&S::gutterMm>(col::Gutter, "TextField10", "gutterField"),
      text<&S::multiUpRows>(col::MultiUpRows, "TextField11", "multiUpRowsField"),
      text<&S::multiUpColumns>(col::MultiUpColumns, "TextField12", "multiUpColumnsField"),
      text<&S::paperSizeName>(col::PaperSizeName, "PopupMenu1", "paperSizePopup", StoredForm::SizeName),
      popup<&S::pdfCrop, 7>(col::PdfCrop, "PopupMenu2", "pdfCropPopup"),
      popup<&S::captionPosition, 3>(col::CaptionPosition, "PopupMenu3", "captionPositionPopup"),
      popup<&S::spreadBinding, 2>(col::SpreadBinding, "PopupMenu4", "spreadBindingPopup"),
      popup<&S::bookletKind, 4>(col::BookletKind, "PopupMenu5", "bookletKindPopup"),
      popup<&S::bookletBinding, 2>(col::BookletBinding, "PopupMenu6", "bookletBindingPopup"),
      radio<&S::bleed, Bleed::Off>(col::BleedOff, "RadioButton1", "bleedOffButton"),
      radio<&S::bleed, Bleed::On>(col::BleedOn, "RadioButton2", "bleedOnButton"),
      radio<&S::pasteKind, PasteKind::SinglePage>(col::SinglePage, "RadioButton3", "singlePageButton"),
      radio<&S::pasteKind, PasteKind::ContactSheet>(col::ContactSheet, "RadioButton4", "contactSheetButton"),
      radio<&S::pasteKind, PasteKind::Spreads>(col::SpreadPages, "RadioButton5", "spreadPagesButton"),
      {col::ModeTab, "TabPanel1", StoredForm::Index, "modeTabs", 4,
       [](const S& s) { return QString::number(int(s.mode)); },
       [](S& s, const QString& t) {
         const int page = templateIndex(t);
         // A page outside 0..3 leaves mode unchanged, as the header describes for tabs the
         // template lacks.
         if (page >= 0 && page < 4) s.mode = Mode(page);
       }},
      checkBox<&S::transparentBackground>(col::TransparentBackground, "CheckBox1", "transparentBackgroundCheck"),
      fitToggle<FitButton::Centre>(col::FitCentre, "BevelButton11", "fitCentreButton"),
      fitToggle<FitButton::Frame>(col::FitFrame, "BevelButton12", "fitFrameButton"),
      fitToggle<FitButton::Proportional>(col::FitProportional, "BevelButton13", "fitProportionalButton"),
      // The four multi-up toggles, 垂直展開 first: the first one on decides
      // the order, as its press would (a flow releases リピート, 串刺し
      // revives 垂直展開 and releases リピート).
      {col::FlowVertical, "BevelButton15", StoredForm::Flag, "flowVerticalButton", 0,
       [](const S& s) { return flagText(s.multiUpOrder == MultiUpOrder::Vertical); },
       [](S& s, const QString& t) {
         // As the first of the four toggles, this row clears both the order and cutAndStack, so
         // the other three see a fresh state. Example: columns 29..32 of "0","1","1","0" give
         // None, then Horizontal, then cutAndStack on with Horizontal kept.
         s.multiUpOrder = templateFlagOn(t) ? MultiUpOrder::Vertical : MultiUpOrder::None;
         s.cutAndStack = false;
       }},
      {col::FlowHorizontal, "BevelButton16", StoredForm::Flag, "flowHorizontalButton", 0,
       [](const S& s) { return flagText(s.multiUpOrder == MultiUpOrder::Horizontal); },
       [](S& s, const QString& t) {
         // Applies only when 垂直展開 left the order empty, so an earlier toggle that is on wins.
         if (templateFlagOn(t) && s.multiUpOrder == MultiUpOrder::None) s.multiUpOrder = MultiUpOrder::Horizontal;
       }},
      {col::CutAndStack, "BevelButton17", StoredForm::Flag, "cutAndStackButton", 0,
       [](const S& s) { return flagText(s.cutAndStack); },
       [](S& s, const QString& t) {
         if (!templateFlagOn(t)) return;
         s.cutAndStack = true;
         // With columns 29..32 of "0","0","1","1", this turns cutAndStack on and sets the order to
         // Vertical. The next row then leaves Repeat off.
         if (s.multiUpOrder == MultiUpOrder::None) s.multiUpOrder = MultiUpOrder::Vertical;
       }},
      {col::StepRepeat, "BevelButton18", StoredForm::Flag, "stepRepeatButton", 0,
       [](const S& s) { return flagText(s.multiUpOrder == MultiUpOrder::Repeat); },
       [](S& s, const QString& t) {
         // Repeat is chosen only when no earlier toggle set an order and 串刺し is off.
         if (templateFlagOn(t) && s.multiUpOrder == MultiUpOrder::None && !s.cutAndStack) {
           s.multiUpOrder = MultiUpOrder::Repeat;
         }
       }},
      radio<&S::multiUpSides, Sides::OneSided>(col::MultiUpOneSided, "RadioButton6", "multiUpOneSidedButton"),
      radio<&S::multiUpSides, Sides::TwoSided>(col::MultiUpTwoSided, "RadioButton7", "multiUpTwoSidedButton"),
      popup<&S::twoUpKind, 2>(col::TwoUpKind, "PopupMenu7", "twoUpKindPopup"),
      popup<&S::headDirection, 6>(col::HeadDirection, "PopupMenu8", "headDirectionPopup"),
      text<&S::twoUpGapMm>(col::TwoUpGap, "TextField13", "twoUpGapField"),
      radio<&S::twoUpSides, Sides::OneSided>(col::TwoUpOneSided, "RadioButton8", "twoUpOneSidedButton"),
      radio<&S::twoUpSides, Sides::TwoSided>(col::TwoUpOneSided, nullptr, "twoUpTwoSidedButton",
                                             StoredForm::Opposite),
      checkBox<&S::centreCut>(col::CentreCut, "CheckBox3", "centreCutCheck"),
      checkBox<&S::exportPdf>(col::ExportPdf, "CheckBox5", "exportPdfCheck"),
      output<0>("Window6. PopupMenu1"),  // the blank after the point is part of the name
      output<1>("Window6.TextField1"),
      output<2>("Window6.CheckBox1"),
      output<3>("Window6.TextField2"),
      output<4>("Window6.CheckBox2"),
      output<5>("Window6.CheckBox3"),
      output<6>("Window6.ComboBox1(0)"),
      output<7>("Window6.ComboBox1(1)"),
      output<8>("Window6.ComboBox1(2)"),
      output<9>("Window6.ComboBox1(3)"),
      output<10>("Window6.ComboBox1(4)"),
      output<11>("Window6.ComboBox1(5)"),
      output<12>("Window6.ComboBox1(6)"),
      output<13>("Window6.ComboBox1(7)"),
      output<14>("Window6.ComboBox1(8)"),
      output<15>("Window6.ComboBox1(9)"),
      // Not in templates: a template load leaves it as it is.
      checkBox<&S::cellFrame>(kNoColumn, nullptr, "cellFrameCheck"),
  };
  return rows;
}

}  // namespace

const std::vector<SettingBinding>& settingBindings() {
  // A function-local static is built on the first call, and C++ makes that initialisation
  // thread-safe. Every caller then shares this one vector.
  static const std::vector<SettingBinding> rows = makeBindings();
  return rows;
}

const std::array<QString, Template::kColumnCount>& templateItemNames() {
  static const std::array<QString, Template::kColumnCount> names = [] {
    std::array<QString, Template::kColumnCount> n;
    // Column 0 has no binding row, so its name is set here.
    n[col::Name] = QStringLiteral("Name");
    for (const SettingBinding& b : settingBindings()) {
      // Rows without an item are skipped: the Opposite two-up button keeps "RadioButton8" for
      // column 38, and the cell frame's kNoColumn (-1) is never used as an index.
      if (b.item) n[size_t(b.column)] = QString::fromUtf8(b.item);
    }
    return n;
  }();
  return names;
}

}  // namespace plakato
