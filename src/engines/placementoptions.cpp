/*
 * Turns the job's page and placement fields into the numbers a paste run passes to its scripts:
 * field text becomes a double, or NaN when it is not a plain number. Page geometry and options are
 * read once per run, and makePlacement copies them into each row's request. The usableNumbers
 * overloads then let an engine refuse any NaN or infinity among these before the document is made.
 */
#include "engines/placementoptions.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace plakato {

double readFieldNumber(const QString& fieldText) {
  // Any text that readPlainNumber rejects becomes NaN rather than 0, so usableNumbers later
  // refuses it.
  return readPlainNumber(fieldText).value_or(std::numeric_limits<double>::quiet_NaN());
}

PageGeometry readPageGeometry(const JobSettings& settings) {
  PageGeometry page;
  page.height = readFieldNumber(settings.pageHeightMm);
  page.width = readFieldNumber(settings.pageWidthMm);
  // The bleed field is read only while bleed is on; otherwise the page has no bleed.
  page.bleed = settings.bleedOn() ? readFieldNumber(settings.bleedMm) : 0.0;
  return page;
}

SinglePageDocumentRequest singlePageDocument(std::int64_t pages, const PageGeometry& page) {
  SinglePageDocumentRequest document;
  document.pages = pages;
  document.widthMm = page.width;
  document.heightMm = page.height;
  document.bleedMm = page.bleed;
  return document;
}

SpreadDocumentRequest spreadDocument(std::int64_t spreads, BindingSide binding,
                                     const PageGeometry& page) {
  SpreadDocumentRequest document;
  document.spreads = spreads;
  document.widthMm = page.width;
  document.heightMm = page.height;
  document.binding = binding;
  document.bleedMm = page.bleed;
  return document;
}

PlacementOptions readPlacementOptions(const JobSettings& settings, bool framed) {
  PlacementOptions o;
  o.transparent = settings.transparentBackground;
  // An unset crop choice becomes −1, not the struct's default of 3.
  o.crop = settings.pdfCrop ? int(*settings.pdfCrop) : -1;
  o.fit = FitMode::Scale;
  // With no fit button in effect, the fit stays Scale.
  if (const std::optional<FitButton> fit = settings.fitInEffect()) {
    switch (*fit) {
      case FitButton::Centre: o.fit = FitMode::ScaleAndCentre; break;
      case FitButton::Frame: o.fit = FitMode::FillFrame; break;
      case FitButton::Proportional: o.fit = FitMode::Proportional; break;
    }
  }
  // Disabled scale or offset fields keep the defaults of 100 % and 0 mm.
  if (settings.scaleFieldsApply()) {
    o.scaleX = readFieldNumber(settings.scaleWidthPercent);
    o.scaleY = readFieldNumber(settings.scaleHeightPercent);
  }
  if (settings.offsetFieldsApply()) {
    o.offsetX = readFieldNumber(settings.offsetHorizontalMm);
    o.offsetY = readFieldNumber(settings.offsetVerticalMm);
  }
  o.rotation = 0;
  o.stroke = framed;
  return o;
}

PlacementRequest makePlacement(const PlacementOptions& options, std::int64_t target,
                               const FileListRow& row, const FrameEdges& frame, PlaceOn placeOn) {
  PlacementRequest r;
  r.target = target;
  r.placeOn = placeOn;
  r.file = row.path;
  // The row's page text is read as a whole number, so "2.9" places page 2.
  r.sourcePage = readInteger(row.page);
  r.transparent = options.transparent;
  r.crop = options.crop;
  r.fit = options.fit;
  r.frame = frame;
  r.scaleX = options.scaleX;
  r.scaleY = options.scaleY;
  r.offsetX = options.offsetX;
  r.offsetY = options.offsetY;
  r.rotation = options.rotation;
  r.stroke = options.stroke;
  return r;
}

bool usableNumbers(std::initializer_list<double> values) {
  for (double value : values) {
    // An empty list counts as usable.
    if (!std::isfinite(value)) return false;
  }
  return true;
}

bool usableNumbers(const PageGeometry& page, const PlacementOptions& options) {
  return usableNumbers({page.width, page.height, page.bleed, options.scaleX, options.scaleY,
                        options.offsetX, options.offsetY, options.rotation});
}

bool usableNumbers(const FrameEdges& frame) {
  return usableNumbers({frame.left, frame.top, frame.right, frame.bottom});
}

bool isWholeAtLeastOne(double value) {
  // The isfinite test rules out NaN and infinity first; 2.5 then fails the floor test and 0 fails
  // the lower bound.
  return std::isfinite(value) && value >= 1 && std::floor(value) == value;
}

QString unusableNumberMessage() {
  return QStringLiteral(
      "貼り込みに使えない数値があります。\n"
      "用紙サイズ、塗足し、拡大率、位置の値を見直してください。");
}

}  // namespace plakato
