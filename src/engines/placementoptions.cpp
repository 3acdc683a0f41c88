#include "engines/placementoptions.h"

#include "common/numbers.h"

namespace plakato {

namespace {
QString normalised(const QString& fieldText) { return formatNumber(readNumber(fieldText)); }
}  // namespace

QString PageGeometry::widthText() const { return formatNumber(width); }
QString PageGeometry::heightText() const { return formatNumber(height); }
QString PageGeometry::bleedText() const { return formatNumber(bleed); }

PageGeometry readPageGeometry(const JobSettings& settings) {
  PageGeometry page;
  page.height = readNumber(settings.pageHeightMm);
  page.width = readNumber(settings.pageWidthMm);
  page.bleed = settings.bleedOn ? readNumber(settings.bleedMm) : 0.0;
  return page;
}

PlacementOptions readPlacementOptions(const JobSettings& settings, bool framed) {
  PlacementOptions o;
  o.transparent = settings.transparentBackground ? QStringLiteral("1") : QStringLiteral("0");
  o.crop = countText(settings.pdfCrop);
  if (settings.fitCentre) {
    o.fit = QStringLiteral("1");
  } else if (settings.fitFrame) {
    o.fit = QStringLiteral("2");
  } else if (settings.fitProportional) {
    o.fit = QStringLiteral("3");
  } else {
    o.fit = QStringLiteral("0");
  }
  if (settings.scaleFieldsEnabled) {
    o.scaleX = normalised(settings.scaleWidthPercent);
    o.scaleY = normalised(settings.scaleHeightPercent);
  } else {
    o.scaleX = o.scaleY = QStringLiteral("100");
  }
  if (settings.offsetFieldsEnabled) {
    o.offsetX = normalised(settings.offsetHorizontalMm);
    o.offsetY = normalised(settings.offsetVerticalMm);
  } else {
    o.offsetX = o.offsetY = QStringLiteral("0");
  }
  o.rotation = QStringLiteral("0");
  o.stroke = framed ? QStringLiteral("1") : QStringLiteral("0");
  return o;
}

PlacementRequest makePlacement(const PlacementOptions& options, std::int64_t target,
                               const FileListRow& row, const FrameEdges& frame,
                               std::int64_t pageMode) {
  PlacementRequest r;
  r.page = countText(target);
  r.file = row.path;
  r.sourcePage = countText(readInteger(row.page));
  r.transparent = options.transparent;
  r.crop = options.crop;
  r.fit = options.fit;
  r.left = formatNumber(frame.left);
  r.top = formatNumber(frame.top);
  r.right = formatNumber(frame.right);
  r.bottom = formatNumber(frame.bottom);
  r.scaleX = options.scaleX;
  r.scaleY = options.scaleY;
  r.offsetX = options.offsetX;
  r.offsetY = options.offsetY;
  r.rotation = options.rotation;
  r.stroke = options.stroke;
  r.pageMode = pageMode;
  return r;
}

bool usableNumbers(const PageGeometry& page, const PlacementOptions& options) {
  for (const QString& text : {page.widthText(), page.heightText(), page.bleedText(), options.scaleX,
                              options.scaleY, options.offsetX, options.offsetY}) {
    if (!isPlainDecimal(text)) return false;
  }
  return true;
}

bool usableNumbers(const FrameEdges& frame) {
  for (double edge : {frame.left, frame.top, frame.right, frame.bottom}) {
    if (!isPlainDecimal(formatNumber(edge))) return false;
  }
  return true;
}

QString unusableNumberMessage() {
  return QStringLiteral(
      "貼り込みに使えない数値があります。\n"
      "用紙サイズ、塗足し、拡大率、位置の値を見直してください。");
}

QString countText(std::int64_t value) { return formatNumber(double(value)); }

}  // namespace plakato
