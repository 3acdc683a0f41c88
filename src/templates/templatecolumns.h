#pragma once
// The 57 columns of a template: which setting each holds and the item name
// under which tmplist.xml stores it. The template file and the conversion
// between a template and the job (templateconversion.h) both follow this one
// table.

#include <QString>
#include <array>

#include "common/jobsettings.h"

namespace plakato {

// The columns of a template, in file order. Forms: text columns hold a
// field's text as it stood, the size column the size popup's entry text,
// index columns a popup row or tab page as decimal text, flag columns "1" for
// on and "0" for off, and the output settings their own texts.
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

// The item names of the 57 columns, as written into tmplist.xml.
const std::array<QString, Template::kColumnCount>& templateItemNames();

}  // namespace plakato
