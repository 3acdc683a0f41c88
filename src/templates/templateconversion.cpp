#include "templates/templateconversion.h"

#include <limits>

#include "common/numbers.h"
#include "common/settingrules.h"

namespace plakato {

bool templateFlagOn(const QString& text) { return text == QLatin1String("1"); }

int templateIndex(const QString& text) {
  const std::int64_t value = readInteger(text);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
  return int(value);
}

namespace {

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

JobSettings jobSettingsFromTemplate(const Template& t, const JobSettings& current) {
  using namespace templatecolumn;
  const auto text = [&t](int column) -> const QString& { return t.columns[size_t(column)]; };
  const auto flag = [&t](int column) { return templateFlagOn(t.columns[size_t(column)]); };
  const auto index = [&t](int column) { return templateIndex(t.columns[size_t(column)]); };

  JobSettings s = current;
  s.pageHeightMm = text(PageHeight);
  s.pageWidthMm = text(PageWidth);
  s.scaleWidthPercent = text(ScaleWidth);
  s.scaleHeightPercent = text(ScaleHeight);
  s.offsetVerticalMm = text(OffsetVertical);
  s.offsetHorizontalMm = text(OffsetHorizontal);
  s.bleedMm = text(Bleed);
  s.contactRows = text(ContactRows);
  s.contactColumns = text(ContactColumns);
  s.gutterMm = text(Gutter);
  s.multiUpRows = text(MultiUpRows);
  s.multiUpColumns = text(MultiUpColumns);
  s.paperSizeName = text(PaperSizeName);
  s.pdfCrop = index(PdfCrop);
  s.captionPosition = index(CaptionPosition);
  s.spreadBinding = index(SpreadBinding);
  s.bookletKind = index(BookletKind);
  s.bookletBinding = index(BookletBinding);
  s.bleedOff = flag(BleedOff);
  s.bleedOn = flag(BleedOn);
  s.singlePage = flag(SinglePage);
  s.contactSheet = flag(ContactSheet);
  s.spreadPages = flag(SpreadPages);
  s.modeTab = index(ModeTab);
  s.transparentBackground = flag(TransparentBackground);
  s.fitCentre = flag(FitCentre);
  s.fitFrame = flag(FitFrame);
  s.fitProportional = flag(FitProportional);
  s.flowVertical = flag(FlowVertical);
  s.flowHorizontal = flag(FlowHorizontal);
  s.cutAndStack = flag(CutAndStack);
  s.stepRepeat = flag(StepRepeat);
  s.multiUpOneSided = flag(MultiUpOneSided);
  s.multiUpTwoSided = flag(MultiUpTwoSided);
  s.twoUpKind = index(TwoUpKind);
  s.headDirection = index(HeadDirection);
  s.twoUpGapMm = text(TwoUpGap);
  s.twoUpOneSided = flag(TwoUpOneSided);
  s.twoUpTwoSided = !s.twoUpOneSided;
  s.centreCut = flag(CentreCut);
  s.exportPdf = flag(ExportPdf);
  if (s.exportPdf) {
    QStringList fields;
    for (int k = 0; k < OutputSettings::kFieldCount; ++k) fields << text(OutputSettingsFirst + k);
    s.outputSettings = OutputSettings::fromList(fields);
  }

  const FitOutcome fit = applyFitToggles(FitToggles{s.fitCentre, s.fitFrame, s.fitProportional}, std::nullopt);
  s.scaleFieldsEnabled = fit.scaleFieldsEnabled;
  s.offsetFieldsEnabled = fit.offsetFieldsEnabled;
  return s;
}

Template templateFromJob(const QString& name, const JobSettings& s) {
  using namespace templatecolumn;
  Template t;
  auto set = [&t](int column, const QString& value) { t.columns[size_t(column)] = value; };
  set(Name, name);
  set(PageHeight, s.pageHeightMm);
  set(PageWidth, s.pageWidthMm);
  set(ScaleWidth, s.scaleWidthPercent);
  set(ScaleHeight, s.scaleHeightPercent);
  set(OffsetVertical, s.offsetVerticalMm);
  set(OffsetHorizontal, s.offsetHorizontalMm);
  set(Bleed, s.bleedMm);
  set(ContactRows, s.contactRows);
  set(ContactColumns, s.contactColumns);
  set(Gutter, s.gutterMm);
  set(MultiUpRows, s.multiUpRows);
  set(MultiUpColumns, s.multiUpColumns);
  set(PaperSizeName, s.paperSizeName);
  set(PdfCrop, QString::number(s.pdfCrop));
  set(CaptionPosition, QString::number(s.captionPosition));
  set(SpreadBinding, QString::number(s.spreadBinding));
  set(BookletKind, QString::number(s.bookletKind));
  set(BookletBinding, QString::number(s.bookletBinding));
  set(BleedOff, flagText(s.bleedOff));
  set(BleedOn, flagText(s.bleedOn));
  set(SinglePage, flagText(s.singlePage));
  set(ContactSheet, flagText(s.contactSheet));
  set(SpreadPages, flagText(s.spreadPages));
  set(ModeTab, QString::number(s.modeTab));
  set(TransparentBackground, flagText(s.transparentBackground));
  set(FitCentre, flagText(s.fitCentre));
  set(FitFrame, flagText(s.fitFrame));
  set(FitProportional, flagText(s.fitProportional));
  set(FlowVertical, flagText(s.flowVertical));
  set(FlowHorizontal, flagText(s.flowHorizontal));
  set(CutAndStack, flagText(s.cutAndStack));
  set(StepRepeat, flagText(s.stepRepeat));
  set(MultiUpOneSided, flagText(s.multiUpOneSided));
  set(MultiUpTwoSided, flagText(s.multiUpTwoSided));
  set(TwoUpKind, QString::number(s.twoUpKind));
  set(HeadDirection, QString::number(s.headDirection));
  set(TwoUpGap, s.twoUpGapMm);
  set(TwoUpOneSided, flagText(s.twoUpOneSided));
  set(CentreCut, flagText(s.centreCut));
  set(ExportPdf, flagText(s.exportPdf));
  const QStringList fields = s.outputSettings.toList();
  for (int k = 0; k < OutputSettings::kFieldCount; ++k) set(OutputSettingsFirst + k, fields[k]);
  return t;
}

}  // namespace plakato
