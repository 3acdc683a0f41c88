#pragma once
// The one binding table of the job's settings: for each setting its template
// column with the item name under which tmplist.xml stores it, its stored
// form, the JobSettings member it is, and the main window's control that
// shows it. The template file, the conversion between a template and the job
// (templateconversion.h) and the main window's read and show all loop over
// it; adding a setting is one row here and its member in JobSettings.

#include <QString>
#include <array>
#include <vector>

#include "common/jobsettings.h"

namespace plakato {

// The columns of a template, in file order.
namespace templatecolumn {
enum : int {
  Name = 0,
  PageHeight = 1,            // 1..12: the number fields, in field order (text)
  PageWidth = 2,
  ScaleWidth = 3,
  ScaleHeight = 4,
  OffsetVertical = 5,
  OffsetHorizontal = 6,
  Bleed = 7,
  ContactRows = 8,
  ContactColumns = 9,
  Gutter = 10,
  MultiUpRows = 11,
  MultiUpColumns = 12,
  PaperSizeName = 13,        // the size popup's entry text
  PdfCrop = 14,              // 14..18: popup rows (index)
  CaptionPosition = 15,
  SpreadBinding = 16,
  BookletKind = 17,
  BookletBinding = 18,
  BleedOff = 19,             // 19..23: radio buttons (flag)
  BleedOn = 20,
  SinglePage = 21,
  ContactSheet = 22,
  SpreadPages = 23,
  ModeTab = 24,              // index
  TransparentBackground = 25,  // 25..34: flags
  FitCentre = 26,
  FitFrame = 27,
  FitProportional = 28,
  FlowVertical = 29,
  FlowHorizontal = 30,
  CutAndStack = 31,
  StepRepeat = 32,
  MultiUpOneSided = 33,
  MultiUpTwoSided = 34,
  TwoUpKind = 35,            // 35, 36: index
  HeadDirection = 36,
  TwoUpGap = 37,             // text
  TwoUpOneSided = 38,        // 38..40: flags
  CentreCut = 39,
  ExportPdf = 40,
  OutputSettingsFirst = 41,  // 41..56: the sixteen output settings in order
};
}  // namespace templatecolumn

// A setting that no template column holds.
inline constexpr int kNoColumn = -1;

// How a setting is held in its column, and how its control shows it.
enum class StoredForm {
  Text,      // a number field's text as it stands
  SizeName,  // the size popup's entry text
  Index,     // a popup's row or the mode tab's page, as decimal text; "-1": no row
  Flag,      // "1" on, "0" off: a check box, a radio button or a toggle
  Opposite,  // stored nowhere: the radio button that is on exactly when the flag of its column is off
  Output,    // one of the sixteen output settings, as it stands (no control)
};

// One row of the table. store and load speak the stored form, which is also
// how the setting's control stands: a field's text, a popup's row or the
// tab's page as decimal text ("-1" for no row), "1" for a button that is on.
struct SettingBinding {
  int column = kNoColumn;         // the template column
  const char* item = nullptr;     // its item name in tmplist.xml
  StoredForm form = StoredForm::Text;
  const char* control = nullptr;  // the main window's control (object name); none for the output settings
  int choices = 0;                // Index: the popup's rows or the tabs' pages
  // The setting in its stored form.
  QString (*store)(const JobSettings&) = nullptr;
  // Takes the setting from its stored form:
  //  - Text, SizeName: the text as it stands (neither evaluated nor bounded);
  //  - Index: read by templateIndex; a row the popup lacks chooses none, a
  //    page the tabs lack leaves the tabs on theirs;
  //  - Flag of a check box or a fit toggle: on exactly for "1" (templateFlagOn);
  //  - Flag of a radio button: "1" chooses its button; any other text turns
  //    it off, which leaves its group with no button on when it was the one
  //    on. A group loaded in column order so ends with its last button that
  //    is on, or with none when its columns are all off (Opposite: loaded
  //    with its column's flag turned over, so the two-up sides always have
  //    one on);
  //  - the four multi-up toggles, loaded in column order from 垂直展開 on,
  //    end as a press of the first one on settles them (none on: no order);
  //  - Output: the text, only while the export flag (loaded before) is on.
  void (*load)(JobSettings&, const QString&) = nullptr;
};

// The rows, in column order; column 38 binds both two-up side buttons, and
// the contact sheets' cell frame has a control but no column. Column 0, the
// name, is no setting.
const std::vector<SettingBinding>& settingBindings();

// The item names of the 57 columns, as written into tmplist.xml.
const std::array<QString, Template::kColumnCount>& templateItemNames();

// A stored flag is on exactly when its text is "1" ("true", " 1" and the
// empty text are off).
bool templateFlagOn(const QString& text);

// A stored index: the number the text begins with, truncated toward zero; 0
// when it begins with no number ("2.9" is 2, "-1" is -1, "x" is 0). Numbers
// beyond the range of int come out as -1 (no selection).
int templateIndex(const QString& text);

}  // namespace plakato
