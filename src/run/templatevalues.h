#pragma once
// How a template's 57 texts are read when a template is loaded into the main
// window: which column holds what, and the readings of flags and indexes.

#include <QString>

#include "common/jobsettings.h"

namespace plakato {

// The columns of a template (templateItemNames() gives their item names).
namespace templatecolumn {
enum : int {
  Name = 0,
  PageHeight = 1,            // 1..12: the number fields, in field order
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
  PaperSizeName = 13,
  PdfCrop = 14,              // 14..18: popup indexes
  CaptionPosition = 15,
  SpreadBinding = 16,
  BookletKind = 17,
  BookletBinding = 18,
  BleedOff = 19,             // 19..23: radio buttons
  BleedOn = 20,
  SinglePage = 21,
  ContactSheet = 22,
  SpreadPages = 23,
  ModeTab = 24,
  TransparentBackground = 25,
  FitCentre = 26,
  FitFrame = 27,
  FitProportional = 28,
  FlowVertical = 29,
  FlowHorizontal = 30,
  CutAndStack = 31,
  StepRepeat = 32,
  MultiUpOneSided = 33,
  MultiUpTwoSided = 34,
  TwoUpKind = 35,
  HeadDirection = 36,
  TwoUpGap = 37,
  TwoUpOneSided = 38,
  CentreCut = 39,
  ExportPdf = 40,
  OutputSettingsFirst = 41,  // 41..56: the sixteen output settings in order
};
}  // namespace templatecolumn

// A stored flag is on exactly when its text is "1".
inline bool templateFlagOn(const QString& text) { return text == QLatin1String("1"); }

// A stored index: the number the text begins with, truncated toward zero; 0
// when it begins with no number ("2.9" is 2, "-1" is -1, "x" is 0). Numbers
// beyond the range of int come out as -1 (no selection).
int templateIndex(const QString& text);

// The multi-up order label for a template's flags: "垂直展開", "水平展開",
// "串刺し" or "リピート" after the first of columns 29 to 32 that is on,
// followed by "片面" when column 33 is on, else "両面"; empty when none of the
// four is on.
QString multiUpOrderLabelFor(const Template& t);

// The sixteen output settings of a template (columns 41 to 56).
OutputSettings templateOutputSettings(const Template& t);

}  // namespace plakato
